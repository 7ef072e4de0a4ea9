/*
 * Turns an offset into fixed end points at the start, then interpolates between them.
 */
#include "engine/actions/MoveBy.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    m_start = target->getPosition();
    // With a delta of 5, a start at 10 ends at 15, and a repeat from there ends at 20.
    m_end = m_start + m_delta;
}

void MoveBy::update(float t) {
    if (m_target != nullptr)
        m_target->setPosition(actionlerp::lerp(m_start, m_end, t));
}

}  // namespace engine
