/*
 * Runs per-frame updates and timers for targets identified by address. update first runs the
 * functions queued by performFunctionInGameThread, then update callbacks by priority, then timers
 * in the order their targets were registered, and finally collectGarbage. Callbacks can schedule,
 * pause or cancel while this goes on, because update walks copies, cancelling only sets a flag,
 * and entries are removed only at the end of the step. Frame numbers keep newly added work from
 * running in the frame that added it.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame times are sums of floats: a 1 s timer fed sixty 1/60 s frames must fire on the sixtieth.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// paused applies only to a target that has no entry yet; a known target keeps its state.
Scheduler::TargetEntry& Scheduler::entryFor(const void* target, bool paused) {
    auto [it, inserted] = m_targets.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        m_targetOrder.push_back(target);
    }
    return it->second;
}

void Scheduler::schedule(SchedulerFunc callback, const void* target, float interval, unsigned runs,
                         float delay, bool paused, const std::string& key) {
    if (!callback || runs == 0)
        return;
    TargetEntry& entry = entryFor(target, paused);
    for (auto& timer : entry.timers) {
        if (!timer->cancelled && timer->key == key) {
            // A live timer with this key only gets the new interval; its callback, delay,
            // remaining runs and elapsed time stay. A cancelled one is passed over, so
            // unscheduling and scheduling again in one frame makes a fresh timer.
            timer->interval = std::max(0.f, interval);
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->key = key;
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->delayPending = delay > 0.f;
    timer->runsLeft = runs;
    timer->addedFrame = m_frame;
    entry.timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    for (auto& timer : it->second.timers) {
        // Marked, not erased: update may hold this timer in its copied list and checks the flag
        // before running it.
        if (timer->key == key)
            timer->cancelled = true;
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return false;
    return std::any_of(it->second.timers.begin(), it->second.timers.end(),
                       [&](const auto& timer) { return !timer->cancelled && timer->key == key; });
}

void Scheduler::scheduleUpdate(SchedulerFunc callback, const void* target, int priority, bool paused) {
    if (!callback)
        return;
    TargetEntry& entry = entryFor(target, paused);
    // A live update wins: the new callback and priority are ignored.
    if (entry.update && !entry.update->cancelled)
        return;
    auto update = std::make_shared<UpdateEntry>();
    update->callback = std::move(callback);
    update->target = target;
    update->priority = priority;
    update->order = m_updateOrder++;
    update->addedFrame = m_frame;
    entry.update = std::move(update);
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end() && it->second.update) {
        it->second.update->cancelled = true;
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    for (auto& timer : it->second.timers)
        timer->cancelled = true;
    if (it->second.update)
        it->second.update->cancelled = true;
    // Forgetting the paused state too, so a later object at the same address starts clean.
    it->second.paused = false;
}

void Scheduler::unscheduleAll() {
    for (const void* target : m_targetOrder)
        unscheduleAllForTarget(target);
}

void Scheduler::pauseTarget(const void* target) {
    // Creates an entry even when nothing is scheduled yet, so work added later starts out paused
    // whatever its own paused argument says.
    entryFor(target, true).paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end())
        it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

void Scheduler::performFunctionInGameThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queuedFunctions.push_back(std::move(function));
}

void Scheduler::beginFrame() {
    ++m_frame;
    // Tells update that the frame number has already moved. Work scheduled between the two calls
    // carries this number and waits: a timer added by input in frame 7 is skipped by that frame's
    // update and starts counting in frame 8.
    m_frameBegun = true;
}

void Scheduler::update(float dt) {
    if (!m_frameBegun)
        ++m_frame;
    m_frameBegun = false;
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Taken out under the lock but run outside it, so a function may queue another, which then
        // waits for the next update.
        queued.swap(m_queuedFunctions);
    }
    for (auto& function : queued)
        function();

    const std::uint64_t frame = m_frame;

    std::vector<std::shared_ptr<UpdateEntry>> updates;
    for (auto& [target, entry] : m_targets) {
        if (!entry.paused && entry.update && !entry.update->cancelled && entry.update->addedFrame != frame) {
            // Shared ownership keeps the entry alive if a callback cancels it and schedules a
            // replacement for the same target.
            updates.push_back(entry.update);
        }
    }
    std::sort(updates.begin(), updates.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    for (auto& update : updates) {
        // An earlier callback may have cancelled or paused this one.
        if (update->cancelled || isTargetPaused(update->target))
            continue;
        update->callback(dt);
    }

    const std::vector<const void*> targets = m_targetOrder;
    for (const void* target : targets) {
        auto it = m_targets.find(target);
        if (it == m_targets.end() || it->second.paused)
            continue;
        const std::vector<std::shared_ptr<Timer>> timers = it->second.timers;
        for (const auto& timer : timers) {
            if (timer->cancelled || timer->addedFrame == frame)
                continue;
            // A callback may pause its own target: the rest of its timers wait.
            auto current = m_targets.find(target);
            if (current == m_targets.end() || current->second.paused)
                break;
            timer->elapsed += dt;
            const double threshold = timer->delayPending ? timer->delay : timer->interval;
            if (timer->elapsed + kTimeEpsilon < threshold)
                continue;
            const double sinceLastRun = timer->elapsed;
            // With interval 0.5, elapsed 0.4 and dt 0.25, the timer runs with 0.65 and keeps 0.15
            // towards the next run. The cap stops a long frame from causing a burst: after dt 2.0
            // from zero, 0.5 is kept instead of 1.5, so one catch-up run follows in the next step.
            timer->elapsed = std::min(timer->elapsed - threshold, timer->interval);
            // kTimeEpsilon can let a timer run slightly early, leaving a tiny negative rest; it is
            // rounded to zero.
            if (timer->elapsed < kTimeEpsilon)
                timer->elapsed = 0.0;
            timer->delayPending = false;
            // Cancelled before the callback runs, so on its last run the callback can schedule the
            // same key again and get a new timer.
            if (timer->runsLeft != kRepeatForever && --timer->runsLeft == 0)
                timer->cancelled = true;
            SchedulerFunc callback = timer->callback;  // the callback may unschedule (and free) it
            callback(static_cast<float>(sinceLastRun));
        }
    }

    collectGarbage();
}

void Scheduler::collectGarbage() {
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        TargetEntry& entry = it->second;
        std::erase_if(entry.timers, [](const auto& timer) { return timer->cancelled; });
        if (entry.update && entry.update->cancelled)
            entry.update.reset();
        // A paused target keeps its entry so that its paused state survives until it resumes.
        if (entry.timers.empty() && !entry.update && !entry.paused) {
            // Both containers must list the same targets; this one goes first, while the iterator
            // still gives the key.
            std::erase(m_targetOrder, it->first);
            it = m_targets.erase(it);
        } else {
            ++it;
        }
    }
}

bool Scheduler::needsEveryFrame() const {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_queuedFunctions.empty())
            return true;
    }
    for (const auto& [target, entry] : m_targets) {
        if (entry.paused)
            continue;
        if (entry.update && !entry.update->cancelled)
            return true;
        for (const auto& timer : entry.timers) {
            // A zero-interval timer still in its delay does not count; secondsUntilNextTimer
            // covers that wait, letting the loop sleep.
            if (!timer->cancelled && !timer->delayPending && timer->interval <= 0.0)
                return true;
        }
    }
    return false;
}

double Scheduler::secondsUntilNextTimer() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& [target, entry] : m_targets) {
        if (entry.paused)
            continue;
        for (const auto& timer : entry.timers) {
            if (timer->cancelled)
                continue;
            const double threshold = timer->delayPending ? timer->delay : timer->interval;
            // A delay of 3 with 1.25 elapsed leaves 1.75; a timer already due gives 0.
            next = std::min(next, std::max(0.0, threshold - timer->elapsed));
        }
    }
    return next;
}

}  // namespace engine
