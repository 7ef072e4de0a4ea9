/*
 * Reads the opacity at the start, then sets an interpolated value on each update.
 */
#include "engine/actions/FadeTo.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    m_end = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_end);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read again at each start, so a clone or a repeat needs no start value.
    if (target != nullptr)
        m_start = target->getOpacity();
}

// Halfway from 255 to 0 is 127.5, which rounds to 128.
void FadeTo::update(float t) {
    if (m_target != nullptr)
        m_target->setOpacity(actionlerp::lerp(m_start, m_end, t));
}

}  // namespace engine
