/*
 * Tags the event as TOUCH and moves the pointer list in, owning no touch.
 */
#include "engine/events/EventTouch.h"

#include <utility>

namespace engine {

EventTouch::EventTouch(EventCode code, std::vector<Touch*> touches)
    : Event(Type::TOUCH), m_code(code), m_touches(std::move(touches)) {}

}  // namespace engine
