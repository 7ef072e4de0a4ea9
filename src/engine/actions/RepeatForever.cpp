/*
 * Accumulates frame time itself, finishing and restarting the inner action whenever a full run has
 * passed, then showing the remainder as progress.
 */
#include "engine/actions/RepeatForever.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // as for interval actions
}  // namespace

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return makeAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    // Written as a negation so that NaN is refused too.
    if (action == nullptr || !(action->getDuration() > 0.f))
        return false;
    m_inner = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_target != nullptr)
        m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (m_target == nullptr)
        return;
    const double runDuration = m_inner->getDuration();
    m_elapsed += std::max(0.f, dt);
    // With runs of 0.5 s, 0.4 s elapsed and a delta of 0.7 s, two runs end and 0.1 s remains, so
    // progress is 0.2.
    while (m_elapsed + kTimeEpsilon >= runDuration) {
        m_inner->update(1.f);
        if (m_target == nullptr)
            return;  // the run stopped this action
        m_inner->stop();
        // The tolerance can end a run slightly early, which would leave a negative remainder.
        m_elapsed = std::max(0.0, m_elapsed - runDuration);
        m_inner->startWithTarget(m_target);
    }
    m_inner->update(static_cast<float>(m_elapsed / runDuration));
}

}  // namespace engine
