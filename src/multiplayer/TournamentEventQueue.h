#pragma once
// The tournament events waiting for the game thread: (notification name, data object) pairs in
// arrival order. Backends push from any thread; the notifier pops on the game thread once a frame.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace nextpeer {

class TournamentEventQueue final {
public:
    using Sink = std::function<void(const std::string& name, engine::Ref* object)>;

    // Any thread. The queue keeps `object` (may be null) alive until it is popped; the pusher
    // must not change it afterwards.
    void push(std::string name, engine::RefPtr<engine::Ref> object = nullptr);

    // Game thread: pops as many pairs as were queued when the call began and hands each to
    // `sink`, oldest first. Pairs pushed meanwhile (also by the sink) wait for the next call.
    // Each object goes to the autorelease pool before the sink sees it, so observers may keep
    // using it until the end of the frame. Returns how many pairs were handed on.
    std::size_t deliver(const Sink& sink);

    std::size_t size() const;
    // Drops everything queued (tests, shutdown).
    void clear();

private:
    struct Event {
        std::string name;
        engine::RefPtr<engine::Ref> object;
    };

    mutable std::mutex m_mutex;
    std::deque<Event> m_events;  // guarded by m_mutex; front = oldest
};

}  // namespace nextpeer
