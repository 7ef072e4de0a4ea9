#pragma once
// What the menu pages ask of the main scene: the banner, the screen posture and the whole-engine
// input switch. The main scene fills these in; an unset member falls back to the documented
// default (no banner, portrait posture, the engine's event dispatcher for input).

#include <functional>

#include "modes/GameOrientation.h"

struct MenuSceneHooks {
    std::function<void()> showNativeBanner;
    std::function<void()> hideNativeBanner;
    // The posture applied to the screen (0 when unset).
    std::function<GAME::GameOrientation()> getGameOrientation;
    // The posture the device last reported (0 when unset).
    std::function<GAME::GameOrientation()> getRealGameOrientation;
    std::function<void(GAME::GameOrientation)> setOrientation;
    // Follow the device's posture again.
    std::function<void()> updateOrientation;
    std::function<void()> disableTouches;
    std::function<void()> enableTouches;
    // Starts the challenge level with this HIGHSCORE_NAME value (nothing when unset).
    std::function<void(int)> startHighscoreChallengeGame;

    // The calls with their defaults.
    void callShowNativeBanner() const;
    void callHideNativeBanner() const;
    GAME::GameOrientation callGetGameOrientation() const;
    GAME::GameOrientation callGetRealGameOrientation() const;
    void callSetOrientation(GAME::GameOrientation orientation) const;
    void callUpdateOrientation() const;
    void callDisableTouches() const;
    void callEnableTouches() const;
};
