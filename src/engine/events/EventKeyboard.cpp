/*
 * Tags the event as KEYBOARD and fixes its key and direction for good.
 */
#include "engine/events/EventKeyboard.h"

namespace engine {

EventKeyboard::EventKeyboard(KeyCode keyCode, bool pressed)
    : Event(Type::KEYBOARD), m_keyCode(keyCode), m_pressed(pressed) {}

}  // namespace engine
