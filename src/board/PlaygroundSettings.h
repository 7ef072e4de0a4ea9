#pragma once
// What the board reads from the player's preferences: slide duration, swipe threshold and the
// sounds switch. The board asks its source at creation, on updateSettings() and (for the sounds
// switch) at every move, so tests can hand the board fixed values instead of the global settings.

#include <functional>

struct PlaygroundSettings final {
    float moveDuration = 0.13f;  // seconds per slide
    float swipeLength = 54.f;    // points a drag must exceed along one axis
    bool soundsEnabled = false;

    using Source = std::function<PlaygroundSettings()>;
    // Reads GlobalSettings::getInstance(): the animation value, the swipe value and the sounds flag.
    static PlaygroundSettings fromGlobalSettings();
};
