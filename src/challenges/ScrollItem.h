#pragma once
// One row of the challenge list: the level's numbered title as a button and three stars for its
// best mark. A disabled row is dimmed, its stars dimmed, and cannot be pressed.

#include <array>
#include <functional>
#include <string>

#include "engine/nodes/Node.h"
#include "modes/ScrollItemStar.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "widgets/LabelButton.h"

class ScrollItem final : public engine::Node {
public:
    using Callback = std::function<void(int)>;  // the level's HIGHSCORE_NAME value
    static constexpr int kStarCount = 3;
    // The least room between a title and the leftmost star, in star widths.
    static constexpr float kTitleGapInStars = 0.3f;

    static ScrollItem* createItem(engine::Size size, LOCALITYC::StringName title, int index,
                                  Callback callback);
    bool initItem(engine::Size size, LOCALITYC::StringName title, int index, Callback callback);
    bool init(engine::Size size, LOCALITYC::StringName title, int index, Callback callback) {
        return initItem(size, title, index, std::move(callback));
    }

    void setButtonString(const std::string& text);
    // Clamped to 0 ... 3; collected stars fill from the left.
    void setMark(int mark);
    void enabledItem();
    void disableItem();
    void setOpacity(std::uint8_t opacity) override;
    void updateStyle() override;
    void clicked(engine::Ref* sender);

    virtual bool getIsEnabled() const { return m_isEnabled; }
    virtual int getChallengesNameIndex() const { return m_challengesNameIndex; }
    virtual LOCALITYC::StringName getTitle() const { return m_title; }

    LabelButton* getButton() const { return m_button; }
    ScrollItemStar* getStar(int i) const { return m_stars[static_cast<std::size_t>(i)]; }
    // The number of collected stars shown.

    const char* getDescription() const override { return "ScrollItem"; }

private:
    void placeStars();
    void readFactor(LABELS::LabelName style);

    Callback m_callback;
    int m_challengesNameIndex = 0;
    LOCALITYC::StringName m_title = LOCALITYC::LEVEL_STAND_UP;
    LABELS::LabelName m_enabledStyle = LABELS::CHALLENGE_ITEM_TITLE;
    LABELS::LabelName m_disabledStyle = LABELS::CHALLENGE_ITEM_TITLE_DIMMED;
    LabelButton* m_button = nullptr;  // weak: child, z-order 1
    float m_opacityFactor = 1.f;      // the current row style's opacity / 255
    // Star 0 is the rightmost. Weak: children, z-order i + 2.
    std::array<ScrollItemStar*, kStarCount> m_stars{};
    bool m_isEnabled = false;
};
