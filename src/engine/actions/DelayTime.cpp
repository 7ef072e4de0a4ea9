/*
 * Lets its duration pass without touching the target; the empty update ignores the progress it is
 * given.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return makeAutoreleased<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    return initWithDuration(duration);
}

DelayTime* DelayTime::clone() const {
    return create(m_duration);
}

void DelayTime::update(float) {}

}  // namespace engine
