/*
 * Reads the start position when started and interpolates from it to the stored end.
 */
#include "engine/actions/MoveTo.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    m_end = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeat that begins at the end position stays there.
    if (target != nullptr)
        m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target != nullptr)
        m_target->setPosition(actionlerp::lerp(m_start, m_end, t));
}

}  // namespace engine
