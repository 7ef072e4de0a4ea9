#pragma once
// The keys the main scene answers, as a table from key code to its operation: back, menu and the
// arrows, then the shortcuts (WASD moves like the arrows; U and the edit undo press the undo
// button as a tap does, so they do nothing where it is disabled or absent).

#include "engine/events/KeyCode.h"

class MainScene;

class ShellKeys final {
public:
    // Runs the operation of `code` on `scene`; false for a key it does not answer.
    static bool press(MainScene& scene, engine::KeyCode code);
    // The same among the shortcuts alone.
    static bool pressShortcut(MainScene& scene, engine::KeyCode code);
};
