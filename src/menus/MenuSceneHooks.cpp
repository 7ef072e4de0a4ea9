/*
 * Lets menu code use the scene's hooks without testing them first: a wrapper runs its hook when
 * one is set and otherwise does nothing, answers portrait, or works the engine's own input switch.
 */
#include "menus/MenuSceneHooks.h"

#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"

namespace {

// With no director there is nothing to switch, and the lookup does not create one just for this.
void setEngineInput(bool enabled) {
    if (engine::Director* director = engine::Director::getInstanceIfExists())
        director->getEventDispatcher()->setEnabled(enabled);
}

}  // namespace

void MenuSceneHooks::callShowNativeBanner() const {
    if (showNativeBanner)
        showNativeBanner();
}

void MenuSceneHooks::callHideNativeBanner() const {
    if (hideNativeBanner)
        hideNativeBanner();
}

GAME::GameOrientation MenuSceneHooks::callGetGameOrientation() const {
    return getGameOrientation ? getGameOrientation() : GAME::GO_PORTRAIT;
}

GAME::GameOrientation MenuSceneHooks::callGetRealGameOrientation() const {
    return getRealGameOrientation ? getRealGameOrientation() : GAME::GO_PORTRAIT;
}

void MenuSceneHooks::callSetOrientation(GAME::GameOrientation orientation) const {
    if (setOrientation)
        setOrientation(orientation);
}

void MenuSceneHooks::callUpdateOrientation() const {
    if (updateOrientation)
        updateOrientation();
}

// A set hook replaces the dispatcher switch, it does not add to it. Set this hook and
// enableTouches as a pair, or one will not undo the other.
void MenuSceneHooks::callDisableTouches() const {
    if (disableTouches)
        disableTouches();
    else
        setEngineInput(false);
}

void MenuSceneHooks::callEnableTouches() const {
    if (enableTouches)
        enableTouches();
    else
        setEngineInput(true);
}
