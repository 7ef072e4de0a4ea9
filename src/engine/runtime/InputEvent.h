#pragma once
// One input happening as the runtimes see it, before it reaches the event dispatcher: the SDL
// backend and the driver both produce these, so their mapping can be tested without either.

#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

// The keys the runtimes report. Enter, Space and Tab / BackTab (Shift+Tab) drive focus; Undo is the
// desktop's edit undo (Ctrl+Z); the letters A..Z are contiguous so they map arithmetically.
enum class InputKey {
    Back,
    Menu,
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Tab,
    BackTab,
    Undo,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    // The digit keys of the main block, contiguous like the letters.
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

struct InputEvent {
    // PointerMoved: the mouse moved with no button down (no touch; it tells that the mouse is in use).
    // Wheel: the mouse wheel turned `steps` notches at `location` (positive: towards the player,
    // which scrolls onwards).
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        PointerMoved,
        Wheel,
    };
    Type type = Type::TouchBegan;
    int touchId = 0;                // touches only
    Vec2 location;                  // touches and wheels: points of the frame, origin bottom-left
    InputKey key = InputKey::Back;  // keys only
    int steps = 0;                  // wheels only

    static InputEvent touch(Type type, int id, Vec2 location) { return {type, id, location, InputKey::Back}; }
    static InputEvent keyEvent(InputKey key, bool pressed) {
        return {pressed ? Type::KeyPressed : Type::KeyReleased, 0, {}, key};
    }
    static InputEvent pointerMoved(Vec2 location) {
        return {Type::PointerMoved, 0, location, InputKey::Back};
    }
    static InputEvent wheel(Vec2 location, int steps) {
        return {Type::Wheel, 0, location, InputKey::Back, steps};
    }
    bool isTouch() const {
        return type != Type::KeyPressed && type != Type::KeyReleased && type != Type::PointerMoved &&
               type != Type::Wheel;
    }
    bool operator==(const InputEvent&) const = default;
};

// "back", "menu", "left", ..., "enter", "spacebar", "tab", "backtab", "undo", "a".."z" (the
// driver's names);
// false for anything else.
bool inputKeyFromName(const std::string& name, InputKey& key);
const char* inputKeyName(InputKey key);

}  // namespace engine
