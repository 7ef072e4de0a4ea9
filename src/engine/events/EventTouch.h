#pragma once
// A touch event: which phase (began, moved, ended, cancelled) and the touches it concerns.

#include <vector>

#include "engine/events/Event.h"

namespace engine {

class Touch;

class EventTouch final : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    // The touches are weak: the dispatcher keeps them alive while the event is handled.
    EventTouch(EventCode code, std::vector<Touch*> touches);

    EventCode getEventCode() const { return m_code; }

private:
    EventCode m_code;
    std::vector<Touch*> m_touches;
};

}  // namespace engine
