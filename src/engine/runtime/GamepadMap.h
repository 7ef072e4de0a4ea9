#pragma once
// What a gamepad's buttons mean, as keyboard keys, so a game reads one set of keys whichever the
// player holds: the D-pad is the arrows (a swipe on a board), A presses (Enter), B is back, Start
// the menu, X undo, the shoulders move the focus (Shift+Tab / Tab). The SDL backend and the
// driver's `pad` command both map through here.

#include <optional>
#include <string>

#include "engine/runtime/InputEvent.h"

namespace engine {

enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right };

class GamepadMap final {
public:
    // The key a button stands for; none for the buttons that mean nothing (Y, Back).
    static std::optional<InputKey> keyFor(PadButton button);
    // "a", "b", "x", "y", "back", "start", "lb", "rb", "up", "down", "left", "right".
    static bool buttonFromName(const std::string& name, PadButton& button);
};

}  // namespace engine
