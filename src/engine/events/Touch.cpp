/*
 * Starts a touch with its three locations equal, then shifts the current one into the previous at
 * each move.
 */
#include "engine/events/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    return makeAutoreleased<Touch>(id, location);
}

bool Touch::init(int id, const Vec2& location) {
    m_id = id;
    m_startLocation = location;
    m_previousLocation = location;
    m_location = location;
    return true;
}

void Touch::moveTo(const Vec2& location) {
    // Saved before the overwrite; in the other order getDelta() would be zero.
    m_previousLocation = m_location;
    m_location = location;
}

}  // namespace engine
