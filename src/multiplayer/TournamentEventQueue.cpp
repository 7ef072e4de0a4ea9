/*
 * Holds events in a mutex-guarded deque between the pushing threads and the delivering one. The
 * lock covers only the deque operations, so sinks and object destructors can call back into the
 * queue without deadlock.
 */
#include "multiplayer/TournamentEventQueue.h"

namespace nextpeer {

void TournamentEventQueue::push(std::string name, engine::RefPtr<engine::Ref> object) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back({std::move(name), std::move(object)});
}

std::size_t TournamentEventQueue::deliver(const Sink& sink) {
    std::size_t count = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Fixed up front, so a sink that pushes on every call cannot keep the loop running.
        count = m_events.size();
    }
    std::size_t delivered = 0;
    for (; delivered < count; ++delivered) {
        Event event;
        {
            // Popped one at a time so that the lock is never held while observers run.
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_events.empty())
                break;  // cleared meanwhile
            event = std::move(m_events.front());
            m_events.pop_front();
        }
        if (event.object) {
            // The pool later gives up one reference, so one is added for it; the RefPtr in event
            // still drops its own.
            event.object->retain();
            event.object->autorelease();
        }
        // With an empty sink the events are still popped and counted.
        if (sink)
            sink(event.name, event.object.get());
    }
    return delivered;
}

std::size_t TournamentEventQueue::size() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}

void TournamentEventQueue::clear() {
    std::deque<Event> dropped;  // released outside the lock
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_events);
    }
}

}  // namespace nextpeer
