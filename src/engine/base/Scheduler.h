#pragma once
// Runs per-frame updates and keyed timers for targets, on the game thread, from the frame clock.
// Timers and updates added during frame N (anywhere in it, input and actions included) start with
// frame N + 1; removed ones stop at once. The director marks frame boundaries with `beginFrame`;
// without it every `update` is its own frame. `performFunctionInGameThread` is the one thread-safe
// entry: other threads queue work there.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float)>;

class Scheduler final {
public:
    // A timer's run count that never ends.
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` every `interval` seconds (0 = every frame), `runs` times in all
    // (kRepeatForever = until unscheduled; 1 = once). The first run comes `delay` seconds after the
    // frame that scheduled it when delay > 0, else `interval` seconds after. The callback receives
    // the seconds since its previous run. Scheduling a key the target already has only updates the
    // interval: re-scheduling a running timer does not restart it.
    void schedule(SchedulerFunc callback, const void* target, float interval, unsigned runs, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Every frame, lower priority first; one update per target.
    void scheduleUpdate(SchedulerFunc callback, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: the function runs on the game thread at the start of the next update.
    void performFunctionInGameThread(std::function<void()> function);

    // Starts a new frame: what is scheduled from now on first runs in the next frame's update.
    void beginFrame();
    void update(float dt);

    // For the idle loop: true when something must run on the next frame (an update callback, a
    // timer with interval 0, queued functions); otherwise `secondsUntilNextTimer` tells how long
    // the loop may sleep (infinity when no timer runs).
    bool needsEveryFrame() const;
    double secondsUntilNextTimer() const;

private:
    struct Timer {
        SchedulerFunc callback;
        std::string key;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned runsLeft = kRepeatForever;
        std::uint64_t addedFrame = 0;  // counting starts on the frame after this one
        bool delayPending = false;
        bool cancelled = false;
    };
    struct UpdateEntry {
        SchedulerFunc callback;
        const void* target = nullptr;
        int priority = 0;
        std::uint64_t order = 0;
        std::uint64_t addedFrame = 0;
        bool cancelled = false;
    };
    struct TargetEntry {
        bool paused = false;
        std::vector<std::shared_ptr<Timer>> timers;
        std::shared_ptr<UpdateEntry> update;
    };

    TargetEntry& entryFor(const void* target, bool paused);
    void collectGarbage();

    std::unordered_map<const void*, TargetEntry> m_targets;
    std::vector<const void*> m_targetOrder;  // targets in the order they first scheduled, for stable runs
    std::uint64_t m_updateOrder = 0;
    // The current frame: what is stamped with it waits for the next one.
    std::uint64_t m_frame = 0;
    bool m_frameBegun = false;  // beginFrame ran since the last update

    mutable std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queuedFunctions;
};

}  // namespace engine
