#pragma once
// A key going down or up.

#include "engine/events/Event.h"
#include "engine/events/KeyCode.h"

namespace engine {

class EventKeyboard final : public Event {
public:
    EventKeyboard(KeyCode keyCode, bool pressed);

    KeyCode getKeyCode() const { return m_keyCode; }
    // True for the key going down, false for its release.
    bool isPressed() const { return m_pressed; }

private:
    KeyCode m_keyCode;
    bool m_pressed;
};

}  // namespace engine
