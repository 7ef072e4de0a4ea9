/*
 * Blends the target's colour towards a fixed one: init stores the end colour and startWithTarget
 * reads the start colour.
 */
#include "engine/actions/TintTo.h"

#include "engine/actions/Lerp.h"
#include "engine/nodes/Node.h"

namespace engine {

TintTo* TintTo::create(float duration, const Color3B& color) {
    return makeAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

bool TintTo::init(float duration, const Color3B& color) {
    m_end = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const {
    return create(m_duration, m_end);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr)
        m_start = target->getColor();
}

// Each step blends from the stored start colour, not from the colour the target has now, so the
// rounding of one step does not carry into the next.
void TintTo::update(float t) {
    if (m_target != nullptr)
        m_target->setColor(actionlerp::lerp(m_start, m_end, t));
}

}  // namespace engine
