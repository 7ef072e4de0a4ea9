/*
 * Scales the target relative to the scale it has at the start. startWithTarget works out absolute
 * start and end scales once, so update is a plain blend and the factors do not compound from step
 * to step.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return makeAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    m_factorX = factorX;
    m_factorY = factorY;
    return initWithDuration(duration);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr)
        return;
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // A start of 2 with factor 1.5 ends at 3, while a start of 0 stays at 0 with any finite
    // factor.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

void ScaleBy::update(float t) {
    if (m_target == nullptr)
        return;
    m_target->setScale(actionlerp::lerp(m_startX, m_endX, t), actionlerp::lerp(m_startY, m_endY, t));
}

}  // namespace engine
