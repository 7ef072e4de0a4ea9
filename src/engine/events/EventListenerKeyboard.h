#pragma once
// Receives keys going down and up (the back and menu keys, arrows).

#include <functional>

#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

namespace engine {

class Event;

class EventListenerKeyboard final : public EventListener {
public:
    using KeyCallback = std::function<void(KeyCode, Event*)>;

    static EventListenerKeyboard* create();
    bool init() { return true; }
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;
};

}  // namespace engine
