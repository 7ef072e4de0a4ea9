/*
 * Turns the target to an absolute angle. init stores the end, startWithTarget reads the start from
 * the target, and update blends the two.
 */
#include "engine/actions/RotateTo.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    m_end = degrees;
    return initWithDuration(duration);
}

// The copy takes only the duration and the end angle, as m_start is read from the target when the
// copy itself starts.
RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr)
        m_start = target->getRotation();
}

void RotateTo::update(float t) {
    if (m_target != nullptr)
        m_target->setRotation(actionlerp::lerp(m_start, m_end, t));
}

}  // namespace engine
