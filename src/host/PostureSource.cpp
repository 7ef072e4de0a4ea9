/*
 * Keeps the current posture and passes changes to the listener once reporting has started.
 */
#include "host/PostureSource.h"

namespace host {

void PostureSource::start() {
    if (m_started)
        return;
    m_started = true;
    if (m_listener)
        m_listener(m_posture);
}

bool PostureSource::setPosture(int posture) {
    if (posture < 0 || posture > 3)
        return false;
    if (posture == m_posture)
        return true;
    // Stored even before start, so that start reports the latest posture.
    m_posture = posture;
    if (m_started && m_listener)
        m_listener(m_posture);
    return true;
}

void PostureSource::turnClockwise() {
    // Upright portrait, landscape, portrait turned over, landscape turned over, in turning order.
    static constexpr int kNext[4] = {3, 2, 0, 1};
    // From 0 the steps go 3, 1, 2 and back to 0.
    setPosture(kNext[m_posture]);
}

int PostureSource::postureForWindowSize(float width, float height) {
    return width > height ? 3 : 0;
}

}  // namespace host
