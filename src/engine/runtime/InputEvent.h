#pragma once
// One input happening as the runtimes see it, before it reaches the event dispatcher: the SDL
// backend and the driver both produce these, so their mapping can be tested without either.

#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

enum class InputKey { Back, Menu, Left, Right, Up, Down };

struct InputEvent {
    enum class Type { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };
    Type type = Type::TouchBegan;
    int touchId = 0;                // touches only
    Vec2 location;                  // touches only: points of the frame, origin bottom-left
    InputKey key = InputKey::Back;  // keys only

    static InputEvent touch(Type type, int id, Vec2 location) { return {type, id, location, InputKey::Back}; }
    static InputEvent keyEvent(InputKey key, bool pressed) {
        return {pressed ? Type::KeyPressed : Type::KeyReleased, 0, {}, key};
    }
    bool isTouch() const { return type != Type::KeyPressed && type != Type::KeyReleased; }
    bool operator==(const InputEvent&) const = default;
};

// "back", "menu", "left", ... (the driver's names); false for anything else.
bool inputKeyFromName(const std::string& name, InputKey& key);
const char* inputKeyName(InputKey key);

}  // namespace engine
