#pragma once
// Hands the queued tournament events to the notification centre once a frame, on the game thread,
// from the engine's scheduler.

#include <cstddef>

#include "multiplayer/TournamentEventQueue.h"

namespace engine {
class Scheduler;
}

namespace nextpeer {

class NextpeerNotifier final {
public:
    static constexpr const char* kScheduleKey = "nextpeer_notifier";

    // `queue` is weak and must outlive the notifier.
    explicit NextpeerNotifier(TournamentEventQueue* queue) : m_queue(queue) {}
    ~NextpeerNotifier();
    NextpeerNotifier(const NextpeerNotifier&) = delete;
    NextpeerNotifier& operator=(const NextpeerNotifier&) = delete;

    // Runs `notify` every frame on `scheduler` (the director's when null) until `stop`. A scheduler
    // given here must outlive the notifier.
    void start(engine::Scheduler* scheduler = nullptr);
    void stop();
    bool isRunning() const { return isSchedulerAlive(); }

    // Posts what was queued when the call began, oldest first; returns how many were posted.
    std::size_t notify();

private:
    bool isSchedulerAlive() const;

    TournamentEventQueue* m_queue = nullptr;   // weak
    engine::Scheduler* m_scheduler = nullptr;  // weak; null while stopped
    bool m_onDirectorScheduler = false;        // m_scheduler is the director's
};

}  // namespace nextpeer
