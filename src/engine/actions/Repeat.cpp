/*
 * Maps overall progress to a run number and the progress within that run. update finishes the runs
 * that time has passed, then starts the next if needed and advances it.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // as for interval actions
}  // namespace

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr || times == 0)
        return false;
    m_inner = action;
    m_times = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finishedRuns = 0;
    m_innerRunning = true;
    m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_innerRunning) {
        // Cleared first, so a nested stop does not stop the inner action twice.
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::finishRun() {
    if (!m_innerRunning) {
        m_innerRunning = true;
        m_inner->startWithTarget(m_target);
    }
    m_inner->update(1.f);
    // Stopping clears the target, and stop() has then ended the inner action already.
    if (m_target == nullptr)
        return;  // the run stopped this repeat
    m_innerRunning = false;
    m_inner->stop();
    ++m_finishedRuns;
}

void Repeat::update(float t) {
    const double runDuration = m_inner->getDuration();
    // The end finishes the remaining runs without relying on rounded times; a zero duration comes
    // here too, avoiding a division by zero.
    if (t >= 1.f || runDuration <= 0.0) {
        while (m_target != nullptr && m_finishedRuns < m_times)
            finishRun();
        return;
    }
    // With three runs of 0.5 s, t = 0.5 is 0.75 s: one run finishes and the second gets progress
    // 0.5.
    const double time = static_cast<double>(t) * m_duration;
    while (m_target != nullptr && m_finishedRuns < m_times &&
           time + kTimeEpsilon >= (m_finishedRuns + 1) * runDuration) {
        finishRun();
    }
    if (m_target == nullptr || m_finishedRuns >= m_times)
        return;
    if (!m_innerRunning) {
        m_innerRunning = true;
        m_inner->startWithTarget(m_target);
    }
    m_inner->update(
        static_cast<float>(std::clamp((time - m_finishedRuns * runDuration) / runDuration, 0.0, 1.0)));
}

}  // namespace engine
