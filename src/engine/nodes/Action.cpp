/*
 * Turns frame time into progress: interval actions add up deltas and pass update() a fraction from
 * 0 to 1, instant ones pass 1 on their first step. startWithTarget() resets both kinds, so a
 * finished action can run again.
 */
#include "engine/nodes/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Deltas are floats: twelve 1/60 s frames must finish a 0.2 s action, not leave it at 0.19999.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) {
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(0.f, duration);
    m_elapsed = 0.0;
    m_done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_done = false;
}

void ActionInterval::step(float dt) {
    if (m_done)
        return;
    m_elapsed += std::max(0.f, dt);
    float t = 1.f;
    // A zero duration skips the division and finishes on the first step; with 2 s, 0.5 s elapsed
    // gives t = 0.25.
    if (m_duration > 0.f && m_elapsed + kTimeEpsilon < m_duration) {
        t = static_cast<float>(m_elapsed / m_duration);
    } else {
        m_done = true;
    }
    update(std::clamp(t, 0.f, 1.f));
}

bool ActionInterval::isDone() const {
    return m_done;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    if (m_done)
        return;
    // Set before update(), so a step() made from inside it does nothing.
    m_done = true;
    update(1.f);
}

}  // namespace engine
