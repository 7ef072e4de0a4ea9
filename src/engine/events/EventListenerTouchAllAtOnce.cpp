/*
 * Creates multi-touch listeners through makeAutoreleased, starting with all four handlers unset.
 */
#include "engine/events/EventListenerTouchAllAtOnce.h"

namespace engine {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return makeAutoreleased<EventListenerTouchAllAtOnce>();
}

}  // namespace engine
