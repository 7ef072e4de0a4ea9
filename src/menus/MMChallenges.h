#pragma once
// The Challenges page of the main menu: the title and the scrolling list of the fifteen levels,
// their best marks and which of them are open. Pressing an open row starts that level through
// the callback the main menu gives it. Every opening reads marks and open levels afresh.

#include <functional>
#include <vector>

#include "challenges/ScrollLayer.h"
#include "engine/base/RefPtr.h"
#include "menus/MMLayer.h"
#include "widgets/LabelWithBackSprite.h"

class MMChallenges final : public MMLayer {
public:
    using StartCallback = std::function<void(int)>;  // the level's HIGHSCORE_NAME value

    static MMChallenges* createMenuLayer(const engine::Size& size);
    using MMLayer::init;
    bool init(const engine::Size& size) { return initMenuLayer(size); }

    void show() override;
    void hide() override;
    void updateLayer(bool visible);
    void switchLayer() { updateLayer(true); }
    // The menu sound, then the start callback.
    void startHighscoreChallenge(int index);
    void setStartCallback(StartCallback callback) { m_startCallback = std::move(callback); }
    void onExit() override;

    ScrollLayer* getScrollLayer() const { return m_scrollLayer; }
    LabelWithBackSprite* getTitle() const { return m_title; }

    const char* getDescription() const override { return "MMChallenges"; }

protected:
    bool initMenuLayer(const engine::Size& size) override;

private:
    StartCallback m_startCallback;
    LabelWithBackSprite* m_title = nullptr;  // weak: child, z-order 1
    ScrollLayer* m_scrollLayer = nullptr;    // weak: child, z-order 2
    // The widgets switched on and off with the page (the list); retained while listed.
    std::vector<engine::RefPtr<ScrollLayer>> m_widgets;
};
