/*
 * Raises progress to the power of the rate.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return makeAutoreleased<EaseIn>(inner, rate);
}

EaseIn* EaseIn::clone() const {
    return create(m_inner->clone(), m_rate);
}

// At rate 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const {
    return std::pow(t, m_rate);
}

}  // namespace engine
