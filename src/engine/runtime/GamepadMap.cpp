/*
 * Turns a button name into a button by scanning a fixed table, and a button into a key by a
 * switch. The two steps are independent and keep no state, so a caller holding a name runs
 * buttonFromName first and passes the result to keyFor. Either step can come up empty: an unknown
 * name gives false, and a button without a meaning gives nullopt.
 */
#include "engine/runtime/GamepadMap.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// Matching is exact, case included. "back" names PadButton::Back, which has no key; InputKey::Back
// is reached through "b".
constexpr std::array<std::pair<PadButton, const char*>, 12> kNames{{{PadButton::A, "a"},
                                                                    {PadButton::B, "b"},
                                                                    {PadButton::X, "x"},
                                                                    {PadButton::Y, "y"},
                                                                    {PadButton::Back, "back"},
                                                                    {PadButton::Start, "start"},
                                                                    {PadButton::LeftShoulder, "lb"},
                                                                    {PadButton::RightShoulder, "rb"},
                                                                    {PadButton::Up, "up"},
                                                                    {PadButton::Down, "down"},
                                                                    {PadButton::Left, "left"},
                                                                    {PadButton::Right, "right"}}};
}  // namespace

std::optional<InputKey> GamepadMap::keyFor(PadButton button) {
    switch (button) {
        case PadButton::A:
            return InputKey::Enter;
        case PadButton::B:
            return InputKey::Back;
        case PadButton::X:
            return InputKey::Undo;
        case PadButton::Start:
            return InputKey::Menu;
        case PadButton::LeftShoulder:
            return InputKey::BackTab;
        case PadButton::RightShoulder:
            return InputKey::Tab;
        case PadButton::Up:
            return InputKey::Up;
        case PadButton::Down:
            return InputKey::Down;
        case PadButton::Left:
            return InputKey::Left;
        case PadButton::Right:
            return InputKey::Right;
        // Listed by name instead of under a default, so a compiler that checks switches over enums
        // can point out a newly added button.
        case PadButton::Y:
        case PadButton::Back:
            break;
    }
    return std::nullopt;
}

// `button` is written only on a match; after false it still holds what the caller put there.
bool GamepadMap::buttonFromName(const std::string& name, PadButton& button) {
    for (const auto& [b, n] : kNames) {
        if (name == n) {
            button = b;
            return true;
        }
    }
    return false;
}

}  // namespace engine
