/*
 * Copies the player's slide duration, swipe threshold and sounds switch into a fresh value, which
 * keeps the struct's defaults when no settings instance exists.
 */
#include "board/PlaygroundSettings.h"

#include "persistence/GlobalSettings.h"

PlaygroundSettings PlaygroundSettings::fromGlobalSettings() {
    PlaygroundSettings settings;
    const auto global = GlobalSettings::getInstance();
    if (!global)
        return settings;
    settings.moveDuration = global->getPlaygroundAnimationDurationValue();
    settings.swipeLength = global->getPlaygroundSwipeSensValue();
    settings.soundsEnabled = global->isSoundsEnabled();
    return settings;
}
