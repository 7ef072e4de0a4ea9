/*
 * Moves the added layer, the game screen and the menu with tagged actions. push and pop switch
 * input off first, work out the two off-screen ends from posture and direction, then start the
 * slides. The action closing one slide switches input on again: the added layer's in push, the
 * game screen's in pop. The tags let a later call stop or replace a running slide; its closing
 * action is then lost, so the code that stops it sets the final state itself.
 */
#include "shell/ScreenSlides.h"

#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "modes/RootGameLayer.h"

namespace {

engine::FiniteTimeAction* slideTo(const engine::Vec2& target) {
    return engine::EaseInOut::create(engine::MoveTo::create(ScreenSlides::kSlideSeconds, target),
                                     ScreenSlides::kSlideEaseRate);
}

// Where the arriving screen starts and where the screens it replaces go: portrait slides run
// sideways, landscape ones up and down.
struct Ends {
    engine::Vec2 arrivingFrom;
    engine::Vec2 leavingTo;
};

// For an area at (0, 0) of 640 by 960 with fromRight, portrait gives arrival from (640, 0) and
// departure to (-640, 0); landscape gives (0, -960) and (0, 960). The two ends lie on opposite
// sides, so the screens move in the same direction.
Ends endsOf(const ScreenSlides::Stage& stage, bool fromRight) {
    const float x = stage.area.origin.x;
    const float y = stage.area.origin.y;
    const float w = stage.area.size.width;
    const float h = stage.area.size.height;
    if (stage.portrait)
        return {engine::Vec2(fromRight ? x + w : x - w, y), engine::Vec2(fromRight ? x - w : x + w, y)};
    return {engine::Vec2(x, fromRight ? y - h : y + h), engine::Vec2(x, fromRight ? y + h : y - h)};
}

// The game screen (when there is one) shown on the main position, its slide ended.
void placeGameOnMainPosition(const ScreenSlides::Stage& stage) {
    if (stage.game == nullptr)
        return;
    // Stopping the slide drops the Hide that may close it, so visibility and position are set by
    // hand below.
    stage.game->stopActionByTag(ScreenSlides::kGameLayerSlideTag);
    stage.game->setVisible(true);
    stage.game->setPosition(stage.area.origin);
}

}  // namespace

void ScreenSlides::setInputEnabled(bool enabled) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(enabled);
}

bool ScreenSlides::isInputEnabled() {
    return engine::Director::getInstance()->getEventDispatcher()->isEnabled();
}

void ScreenSlides::push(const Stage& stage, RootGameLayer* layer, Callback done, bool fromRight) {
    if (layer == nullptr)
        return;
    setInputEnabled(false);
    const engine::Vec2 origin = stage.area.origin;
    // Brings the game screen back to the origin first, so that it leaves from there even when an
    // earlier slide was cut short.
    placeGameOnMainPosition(stage);
    stage.menu->stopActionByTag(kMenuSlideTag);

    const Ends ends = endsOf(stage, fromRight);
    layer->setPosition(ends.arrivingFrom);
    layer->runActionReplacingTag(engine::Sequence::create(slideTo(origin), engine::CallFunc::create([done] {
                                                              // Input goes on before done runs, so a done that
                                                              // starts another slide can switch it off again and
                                                              // have it stay off.
                                                              setInputEnabled(true);
                                                              if (done)
                                                                  done();
                                                          })),
                                 kAddedLayerSlideTag);
    if (stage.game != nullptr)
        stage.game->runActionReplacingTag(
            engine::Sequence::create(slideTo(ends.leavingTo), engine::Hide::create()), kGameLayerSlideTag);
    // Hidden once away, like the game screen: a visible menu would take the added screen's touches.
    stage.menu->runActionReplacingTag(
        engine::Sequence::create(slideTo(ends.leavingTo), engine::Hide::create()), kMenuSlideTag);
}

void ScreenSlides::pop(const Stage& stage, RootGameLayer* layer, Callback done, bool toRight,
                       bool menuVisible) {
    if (layer == nullptr)
        return;
    setInputEnabled(false);
    const engine::Vec2 origin = stage.area.origin;
    // The leaving screen goes the way an arriving one would come from; the game screen comes back
    // from where it went.
    const Ends ends = endsOf(stage, toRight);
    if (stage.game != nullptr)
        stage.game->setPosition(ends.leavingTo);
    stage.menu->setPosition(ends.leavingTo);

    // A slide still found under this tag means the layer has not arrived. Stopping it also cancels
    // the push's callback, which would have switched input on, so this branch does that itself.
    if (layer->getActionByTag(kAddedLayerSlideTag) != nullptr) {
        // Still sliding in: both slides end at once.
        layer->stopActionByTag(kAddedLayerSlideTag);
        layer->removeFromParent();
        placeGameOnMainPosition(stage);
        stage.menu->setVisible(menuVisible);
        stage.menu->stopActionByTag(kMenuSlideTag);
        stage.menu->setPosition(origin);
        setInputEnabled(true);
        return;
    }
    std::vector<engine::FiniteTimeAction*> leaving{slideTo(ends.arrivingFrom), engine::RemoveSelf::create()};
    if (done)
        leaving.push_back(engine::CallFunc::create(done));
    layer->runActionReplacingTag(engine::Sequence::create(leaving), kAddedLayerSlideTag);
    if (stage.game != nullptr) {
        stage.game->setVisible(true);
        // Input returns when the game screen arrives. Replacing by tag also discards a Hide still
        // pending from a push, which would otherwise hide the returning screen.
        stage.game->runActionReplacingTag(
            engine::Sequence::create(slideTo(origin),
                                     engine::CallFunc::create([] { setInputEnabled(true); })),
            kGameLayerSlideTag);
    } else {
        // With no game screen there is no slide to carry the callback, and without this line input
        // would stay off.
        setInputEnabled(true);
    }
    stage.menu->setVisible(menuVisible);
    // The menu moves back even when it stays hidden, so it is in place whenever it is shown later.
    stage.menu->runActionReplacingTag(slideTo(origin), kMenuSlideTag);
}

void ScreenSlides::settleOnMainPosition(const Stage& stage) {
    const engine::Vec2 origin = stage.area.origin;
    placeGameOnMainPosition(stage);
    stage.menu->stopActionByTag(kMenuSlideTag);
    stage.menu->setVisible(true);
    stage.menu->setPosition(stage.game != nullptr ? stage.game->getPosition() : origin);
}
