#pragma once
// Receives touches one at a time. Returning true from onTouchBegan claims the touch: only
// claimers receive its moves and its end. A swallowing claimer keeps the touch from every listener
// after it (including all-at-once listeners) for the rest of the touch.

#include "engine/events/EventListener.h"
#include "engine/events/ListenerCallback.h"

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne final : public EventListener {
public:
    // Set with any callable; a handler may replace or unset itself while it runs.
    using BeganCallback = ListenerCallback<bool(Touch*, Event*)>;
    using TouchCallback = ListenerCallback<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

    void setSwallowTouches(bool swallow) { m_swallowTouches = swallow; }
    bool isSwallowTouches() const { return m_swallowTouches; }

    BeganCallback onTouchBegan;  // unset: never claims
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

private:
    bool m_swallowTouches = false;
};

}  // namespace engine
