/*
 * Switches a game screen to the settings' next scale step and shows the button that belongs to the
 * current one. A zoom fetches the new scale, hands it to the animate callback, swaps the button
 * and turns input off; a tagged action on the screen then waits, restores input and calls the
 * settled callback. That running action is the only record that a zoom is in progress. The screen
 * has to be attached first: without it no buttons are made and a zoom is refused.
 */
#include "modes/GameScreenZoom.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "modes/GameOrientation.h"
#include "persistence/GlobalSettings.h"

void GameScreenZoom::attach(engine::Node* screen, AnimateCallback animate, SettledCallback settled) {
    m_screen = screen;
    m_animate = std::move(animate);
    m_settled = std::move(settled);
}

void GameScreenZoom::createButtons(float scale, SpriteButton::Callback press) {
    if (m_screen == nullptr)
        return;
    static constexpr TEXTURES::TextureName kTextures[] = {TEXTURES::ENLARGE_BUTTON, TEXTURES::SHRINK_BUTTON};
    int z = kFirstButtonZOrder;
    // The list order carries meaning: showCurrentStepButton uses the settings' scale index as the
    // place in m_buttons, so enlarge answers to index 0 and shrink to index 1.
    for (const TEXTURES::TextureName texture : kTextures) {
        SpriteButton* button = SpriteButton::createButton(texture, press);
        if (button == nullptr)
            continue;
        button->setScale(scale * 1.2f);
        // A small corner button is easy to miss: it answers half as far again around it.
        const engine::Size size = button->getContentSize();
        button->setTouchSize({size.width * 1.5f, size.height * 1.5f});
        m_screen->addChild(button, z++);
        button->setVisible(false);
        m_buttons.emplace_back(button);
    }
    showCurrentStepButton();
}

void GameScreenZoom::showCurrentStepButton() {
    const int index = GlobalSettings::getInstance()->getCurrentGameStaffScaleIndex();
    // Returns before anything is hidden, so an empty list, as forgetButtons leaves it, or an index
    // past its end changes no button.
    if (index < 0 || static_cast<std::size_t>(index) >= m_buttons.size())
        return;
    for (auto& button : m_buttons)
        button->setVisible(false);
    m_buttons[static_cast<std::size_t>(index)]->setVisible(true);
}

void GameScreenZoom::placeButtons(int orientation, const engine::Rect& visible) {
    if (m_buttons.empty() || orientation < GAME::GO_PORTRAIT || orientation > GAME::GO_LANDSCAPE)
        return;
    const engine::Vec2 origin = visible.origin;
    const float W = visible.size.width;
    // Dividing by 1.25 sets a button 0.8 of its own size in from the edge: one 100 wide and high
    // sits 80 from the side and 80 above the bottom.
    for (auto& button : m_buttons) {
        const engine::Size size = button->getContentSize();
        if (GAME::isLandscape(orientation))
            button->setPosition(size.width / 1.25f, origin.y + size.height / 1.25f);
        else
            button->setPosition(origin.x + W - size.width / 1.25f, origin.y + size.height / 1.25f);
    }
}

void GameScreenZoom::setButtonsEnabled(bool enabled) {
    for (auto& button : m_buttons)
        button->setButtonEnabled(enabled);
}

bool GameScreenZoom::isZooming() const {
    return m_screen != nullptr && m_screen->getActionByTag(kActionTag) != nullptr;
}

bool GameScreenZoom::zoom() {
    const auto settings = GlobalSettings::getInstance();
    // All refusals come before the next scale is fetched, so an ignored request leaves the
    // animation, the buttons and the input as they are.
    if (m_screen == nullptr || !settings->getIsCanResize() || isZooming())
        return false;
    const float next = settings->getNextGameStaffScale();
    if (m_animate)
        m_animate(kDuration, next);
    showCurrentStepButton();
    // No touch may land on parts that are still moving; input comes back only if it was on.
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(false);
    // Input returns before the settled callback runs, so a callback that turns it off again has
    // the last word.
    auto* done = engine::CallFunc::create([this, wasEnabled] {
        if (wasEnabled)
            engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        if (m_settled)
            m_settled();
    });
    // The wait is as long as the duration given to the animate callback, so the final layout does
    // not cut into moving parts.
    m_screen->runActionReplacingTag(engine::Sequence::create(engine::DelayTime::create(kDuration), done),
                                    kActionTag);
    return true;
}
