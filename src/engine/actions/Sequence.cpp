/*
 * Plays its parts in order on one time line. init gives each part a start offset in seconds, and
 * update turns the overall progress back into seconds and walks the parts from the first. A part
 * goes from Waiting through Running to Finished, and startWithTarget resets them all so that the
 * sequence can run again.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

namespace engine {

namespace {
// The same tolerance as interval actions: float deltas that add up to an action's end finish it.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty())
        return false;
    if (std::any_of(actions.begin(), actions.end(), [](const FiniteTimeAction* a) { return a == nullptr; })) {
        return false;
    }
    // Each start is the sum of the durations before it: durations 1, 0 and 2 give starts 0, 1 and
    // 1 and a total of 3.
    double start = 0.0;
    m_actions.clear();
    for (FiniteTimeAction* action : actions) {
        m_actions.push_back({action, start, State::Waiting});
        start += action->getDuration();
    }
    return initWithDuration(static_cast<float>(start));
}

bool Sequence::retime() {
    // Refused while a target is set, because update measures the parts against these starts.
    if (m_target != nullptr)
        return false;
    double start = 0.0;
    for (Part& part : m_actions) {
        part.start = start;
        start += part.action->getDuration();
    }
    return initWithDuration(static_cast<float>(start));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const Part& part : m_actions)
        copies.push_back(part.action->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : m_actions)
        part.state = State::Waiting;
}

void Sequence::stop() {
    for (Part& part : m_actions) {
        if (part.state == State::Running) {
            // Marked before the call, so a stop that comes back in through the part does not stop
            // it twice. Waiting parts have not been started and need no stop.
            part.state = State::Finished;
            part.action->stop();
        }
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (m_target == nullptr)
        return;
    const double time = static_cast<double>(t) * m_duration;
    for (Part& part : m_actions) {
        if (part.state == State::Finished)
            continue;
        FiniteTimeAction* action = part.action.get();
        if (part.state == State::Waiting) {
            part.state = State::Running;
            // Started only when its turn comes, so the part reads the target as the earlier parts
            // left it.
            action->startWithTarget(m_target);
        }
        const double duration = action->getDuration();
        // With durations 1, 0 and 2, t 0.5 is time 1.5: the first two finish with local 1 and the
        // third gets 0.25. At t 1 the remaining parts finish whatever the rounding, and a zero
        // duration takes local 1 instead of a division by zero.
        const bool finishes = t >= 1.f || time + kTimeEpsilon >= part.start + duration;
        const float local = finishes || duration <= 0.0
                                ? 1.f
                                : static_cast<float>(std::clamp((time - part.start) / duration, 0.0, 1.0));
        action->update(local);
        // The step may have stopped this sequence (its parts are stopped with it).
        if (m_target == nullptr)
            return;
        if (!finishes)
            return;
        part.state = State::Finished;
        action->stop();
    }
}

}  // namespace engine
