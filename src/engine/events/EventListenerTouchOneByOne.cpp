/*
 * Creates listeners through makeAutoreleased that claim no touch until onTouchBegan is set.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased<EventListenerTouchOneByOne>();
}

}  // namespace engine
