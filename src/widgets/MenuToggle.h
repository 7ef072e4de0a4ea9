#pragma once
// A settings row: a title on the left of the origin and, right of it, a button showing the
// selected option; pressing it cycles to the next option and calls back. Given the card it sits
// on, the title and the options are drawn smaller where they would leave it, and a style's pill
// behind the row (its knob after the widest option) is cut to the row's length.

#include <functional>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

class MenuToggle : public engine::Node {
public:
    using Callback = std::function<void(engine::Ref* sender)>;  // sender: the toggle

    static MenuToggle* createToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle,
                                                Callback callback, LOCALITYC::StringName title,
                                                std::vector<LOCALITYC::StringName> options);
    bool initToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle, Callback callback,
                                LOCALITYC::StringName title, std::vector<LOCALITYC::StringName> options);
    bool init(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle, Callback callback,
              LOCALITYC::StringName title, std::vector<LOCALITYC::StringName> options) {
        return initToggleWithCallback(titleStyle, itemStyle, std::move(callback), title, std::move(options));
    }

    // The next option (cycling), then the callback.
    void switchItem(engine::Ref* sender);
    // An index outside the options becomes 0; only the selected option's button is shown.
    void updateButtons();
    int getSelecteedIndex() const { return m_selectedIndex; }
    // No callback.
    void setSelectedIdex(int index);
    int getItemsCount() const { return static_cast<int>(m_buttons.size()); }
    // Negative or out-of-range indexes do nothing.
    void setStyleForItem(int index, LABELS::LabelName style);
    engine::Size getToggleSize() const;
    void setIntentForLabels(float indent);
    void setIntent(float indent);
    void setLabelOnPositions();
    void defineBiggestSize();
    void tryToCreateBackSprite();
    // The card's left and right edges in the toggle's own x (its origin is the title's end).
    void setCardSpan(float left, float right);
    // Where the pill would start and end for this row alone (0, 0 without a pill).
    std::pair<float, float> getNaturalBackSpan() const;
    // A span several rows share, so their pills line up; (0, 0): the row's own.
    void setBackSpan(float left, float right);
    // Gives rows at the same x one pill length: from the leftmost start to the rightmost end.
    static void lineUpBacks(const std::vector<MenuToggle*>& rows);
    void updateStyle() override;
    void onExit() override;

    ColorLabel* getTitle() const { return m_title; }
    LabelButton* getButton(int index) const;
    engine::Sprite* getBackSprite() const { return m_backSprite; }
    engine::Sprite* getBackKnob() const { return m_backKnob; }

    const char* getDescription() const override { return "MenuToggle"; }

private:
    Callback m_callback;
    LABELS::LabelName m_titleStyle = LABELS::FALLBACK;
    LABELS::LabelName m_itemStyle = LABELS::FALLBACK;
    std::vector<LOCALITYC::StringName> m_options;
    ColorLabel* m_title = nullptr;                       // weak: child, z-order 3
    std::vector<engine::RefPtr<LabelButton>> m_buttons;  // children at z-order 2, also retained here
    int m_selectedIndex = 0;
    float m_indentForLabels = 0.f;
    float m_indent = 0.f;
    engine::Size m_biggestSize;
    engine::Sprite* m_backSprite = nullptr;  // weak: child, z-order 1; the pill's body
    engine::Sprite* m_backKnob = nullptr;    // weak: child, z-order 1; the pill's end with the knob
    float m_cardLeft = 0.f;                  // both 0: no card given, nothing is shrunk
    float m_cardRight = 0.f;
    float m_backLeft = 0.f;  // both 0: the pill spans the row's own length
    float m_backRight = 0.f;
    // The pill's height over its picture's height: the same on every row of a style.
    float backScale() const;
    void layoutBack();
};
