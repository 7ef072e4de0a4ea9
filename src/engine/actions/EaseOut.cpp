/*
 * Raises progress to the inverse of the rate.
 */
#include "engine/actions/EaseOut.h"

#include <cmath>

namespace engine {

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return makeAutoreleased<EaseOut>(inner, rate);
}

EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

// At rate 2, t = 0.25 gives 0.5.
float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / m_rate);
}

}  // namespace engine
