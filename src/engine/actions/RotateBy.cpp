/*
 * Turns the target by a relative angle. startWithTarget converts the stored delta into absolute
 * start and end rotations, and update only interpolates between those two.
 */
#include "engine/actions/RotateBy.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return makeAutoreleased<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
    m_delta = deltaDegrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_delta);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    // Read again on each start, so a rerun turns on from the rotation the target has by then; a
    // start of 350 with delta 90 gives an end of 440, not 80.
    m_start = target->getRotation();
    m_end = m_start + m_delta;
}

void RotateBy::update(float t) {
    if (m_target != nullptr)
        m_target->setRotation(actionlerp::lerp(m_start, m_end, t));
}

}  // namespace engine
