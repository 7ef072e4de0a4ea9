/*
 * Runs a power curve over each half of the progress.
 */
#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return makeAutoreleased<EaseInOut>(inner, rate);
}

EaseInOut* EaseInOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

// At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f)
        return 0.5f * std::pow(t, m_rate);
    return 1.f - 0.5f * std::pow(2.f - t, m_rate);
}

}  // namespace engine
