/*
 * Runs its parts on one shared clock. init takes the longest duration as its own, startWithTarget
 * starts all the parts, and update gives each unfinished part its own progress and stops it once
 * its duration has passed. The finished flag keeps a part from being updated or stopped again
 * before the next start.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // as for interval actions
}  // namespace

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty())
        return false;
    if (std::any_of(actions.begin(), actions.end(), [](const FiniteTimeAction* a) { return a == nullptr; })) {
        return false;
    }
    float duration = 0.f;
    m_actions.clear();
    for (FiniteTimeAction* action : actions) {
        m_actions.push_back({action, false});
        duration = std::max(duration, action->getDuration());
    }
    return initWithDuration(duration);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const Part& part : m_actions)
        copies.push_back(part.action->clone());
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : m_actions) {
        part.finished = false;
        part.action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (Part& part : m_actions) {
        if (part.finished)
            continue;
        // Set before the call, so a stop that comes back in through the part skips it.
        part.finished = true;
        part.action->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (m_target == nullptr)
        return;
    const double time = static_cast<double>(t) * m_duration;
    for (Part& part : m_actions) {
        if (part.finished)
            continue;
        const double duration = part.action->getDuration();
        // With parts of 1 and 4 seconds, t 0.5 is time 2: the first gets 1 and is stopped, the
        // second gets 0.5. A part of zero duration finishes from t 0 on, so the division below is
        // not reached with zero.
        const bool finishes = t >= 1.f || time + kTimeEpsilon >= duration;
        const float local = finishes ? 1.f : static_cast<float>(std::clamp(time / duration, 0.0, 1.0));
        part.action->update(local);
        if (m_target == nullptr)
            return;  // the step stopped this spawn
        if (finishes) {
            part.finished = true;
            part.action->stop();
        }
    }
}

}  // namespace engine
