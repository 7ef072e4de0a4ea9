#pragma once
// Spaces the window's frames to the display's refresh rate, whatever the renderer: a renderer that
// waits for the vertical blank already spent the frame's time presenting, and one that does not
// (the software renderer) is held back here, so animations never run faster than the screen shows
// them. It only does arithmetic on times it is given; the runtime owns the clock and the waiting.

namespace engine {

class FramePacer final {
public:
    // The rate taken when the display does not say.
    static constexpr int kDefaultRefreshRate = 60;
    // Refresh rates outside this range are a driver's nonsense, not a display.
    static constexpr int kMinRefreshRate = 24;
    static constexpr int kMaxRefreshRate = 500;

    // Seconds per frame for a display reporting `hertz`; 0 or an absurd value means unknown.
    static double intervalForRefreshRate(int hertz);

    void setRefreshRate(int hertz) { m_interval = intervalForRefreshRate(hertz); }
    double getInterval() const { return m_interval; }

    // A frame began at `now` (seconds on the runtime's clock).
    void frameStarted(double now);
    // The frame that began last has ended at `now`: how long to wait before the next one may
    // begin (0 when it is already due). Frames keep to a steady beat from the first one; after a
    // stall longer than a frame the beat starts again instead of rushing to catch up.
    double secondsToWait(double now);

private:
    double m_interval = 1.0 / kDefaultRefreshRate;
    double m_nextFrame = -1.0;  // when the next frame is due; -1 before the first frame
};

}  // namespace engine
