#include "engine/runtime/FramePacer.h"

#include <algorithm>

namespace engine {

double FramePacer::intervalForRefreshRate(int hertz) {
    if (hertz < kMinRefreshRate || hertz > kMaxRefreshRate)
        hertz = kDefaultRefreshRate;
    return 1.0 / static_cast<double>(hertz);
}

void FramePacer::frameStarted(double now) {
    if (m_nextFrame < 0.0 || now > m_nextFrame + m_interval) {
        // The first frame, or one after a stall or an idle wait: the beat starts here.
        m_nextFrame = now + m_interval;
        return;
    }
    // On the beat, or a little late: the next one keeps the beat, so the rate holds on average.
    m_nextFrame += m_interval;
}

double FramePacer::secondsToWait(double now) {
    if (m_nextFrame < 0.0)
        return 0.0;
    return std::max(0.0, m_nextFrame - now);
}

}  // namespace engine
