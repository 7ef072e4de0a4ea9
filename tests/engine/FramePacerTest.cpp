// The window's frame pacing, driven by a fake clock: frames keep to the display's rate whatever the
// renderer, an unknown or absurd rate means 60 Hz, and a stall restarts the beat instead of rushing.

#include <gtest/gtest.h>

#include "engine/runtime/FramePacer.h"

namespace {

using engine::FramePacer;

TEST(FramePacerTest, IntervalFollowsTheDisplayAndFallsBackTo60Hz) {
    struct Case {
        int hertz;
        double interval;
    };
    const Case cases[] = {{60, 1.0 / 60}, {144, 1.0 / 144}, {75, 1.0 / 75},    {0, 1.0 / 60},
                          {-1, 1.0 / 60}, {5, 1.0 / 60},    {100000, 1.0 / 60}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FramePacer::intervalForRefreshRate(c.hertz), c.interval) << c.hertz << " Hz";
        FramePacer pacer;
        pacer.setRefreshRate(c.hertz);
        EXPECT_DOUBLE_EQ(pacer.getInterval(), c.interval) << c.hertz << " Hz";
    }
}

// A loop as the window runs it: start a frame, draw for `drawSeconds` (a renderer that never waits
// for the screen), then wait as told. Returns the frames begun in one second of the fake clock.
int framesInOneSecond(int hertz, double drawSeconds) {
    FramePacer pacer;
    pacer.setRefreshRate(hertz);
    double clock = 0.0;
    int frames = 0;
    while (clock < 1.0) {
        pacer.frameStarted(clock);
        ++frames;
        clock += drawSeconds;
        clock += pacer.secondsToWait(clock);
    }
    return frames;
}

TEST(FramePacerTest, AFastRendererIsHeldToTheDisplayRate) {
    struct Case {
        int hertz;
        double drawSeconds;
        int frames;
    };
    // Uncapped, a 0.5 ms software frame would run at 2000 a second.
    const Case cases[] = {{60, 0.0005, 60}, {0, 0.0005, 60}, {144, 0.001, 144}, {60, 0.0, 60}};
    for (const Case& c : cases)
        EXPECT_NEAR(framesInOneSecond(c.hertz, c.drawSeconds), c.frames, 1) << c.hertz << " Hz";
}

TEST(FramePacerTest, SlowFramesAreNotDelayedFurther) {
    // Drawing takes longer than the display's frame: no wait at all, as many frames as fit.
    EXPECT_NEAR(framesInOneSecond(60, 0.025), 40, 1);
    FramePacer pacer;
    pacer.frameStarted(0.0);
    EXPECT_DOUBLE_EQ(pacer.secondsToWait(0.5), 0.0);
}

TEST(FramePacerTest, KeepsTheBeatAndRestartsItAfterAStall) {
    FramePacer pacer;
    pacer.setRefreshRate(50);                         // 20 ms
    EXPECT_DOUBLE_EQ(pacer.secondsToWait(0.0), 0.0);  // nothing to wait for before the first frame
    pacer.frameStarted(1.0);
    EXPECT_NEAR(pacer.secondsToWait(1.005), 0.015, 1e-9);
    // A frame begun a little late keeps the beat: the next is due at 1.040, not 1.043.
    pacer.frameStarted(1.023);
    EXPECT_NEAR(pacer.secondsToWait(1.030), 0.010, 1e-9);
    // After a stall (a debugger, a long idle wait) the beat starts again from the new frame.
    pacer.frameStarted(3.0);
    EXPECT_NEAR(pacer.secondsToWait(3.001), 0.019, 1e-9);
}

}  // namespace
