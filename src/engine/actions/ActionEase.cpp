/*
 * Passes start, stop and progress to one inner action, with progress first reshaped by the
 * subclass's curve.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {

bool ActionEase::init(ActionInterval* inner, float rate) {
    // NaN and infinity are refused as well; zero would make EaseOut divide by zero.
    if (inner == nullptr || !std::isfinite(rate) || rate <= 0.f)
        return false;
    m_inner = inner;
    m_rate = rate;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (m_target != nullptr)
        m_inner->update(ease(t));
}

}  // namespace engine
