/*
 * Brings the target to absolute x and y scales. init stores the end scales, startWithTarget reads
 * the start scales from the target, and update blends each axis separately.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    // Only the start is read here, as init has fixed the end; started again on a target already at
    // the end scales, the action holds it there.
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (m_target == nullptr)
        return;
    m_target->setScale(actionlerp::lerp(m_startX, m_endX, t), actionlerp::lerp(m_startY, m_endY, t));
}

}  // namespace engine
