// The scheduler: run counts, delays and intervals on the frame clock, pausing, unscheduling from
// inside callbacks, things scheduled during a frame starting with the next, and the idle queries.

#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "RunningSceneFixture.h"

namespace engine {
namespace {

using testing::kFrame;

class SchedulerTest : public ::testing::Test {
protected:
    // One frame as the director runs it: the boundary, then the update.
    void frame(float dt = kFrame) {
        // Counted before the update, so callbacks see the first frame as 1.
        ++frameNumber;
        scheduler.beginFrame();
        scheduler.update(dt);
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            frame(dt);
    }
    // The returned callback keeps the pointer and reads the frame number when it runs, so the
    // vector must outlive every frame in which the timer is still scheduled.
    SchedulerFunc record(std::vector<int>* runs) {
        return [this, runs](float) { runs->push_back(frameNumber); };
    }

    Scheduler scheduler;
    int frameNumber = 0;
    int a = 0, b = 0, c = 0;  // addresses used as targets
};

// One timer set-up with the frame length to drive it; runs is the total number of calls, not the
// repeats after the first.
struct TimerCase {
    const char* name;
    float interval;
    unsigned runs;
    float delay;
    float dt;
    int frames;
    std::vector<int> expected;  // frames in which the callback runs
};

TEST_F(SchedulerTest, RunCountsDelaysAndIntervalsFollowTheFrameClock) {
    const unsigned forever = Scheduler::kRepeatForever;
    // At 60 frames a second 0.1 s is 6 frames. A delay takes the place of the first interval: 0.5
    // s gives frame 30, and the next run follows 6 frames later at 36, not at 42. In the last case
    // two intervals fit in each frame, yet the timer runs once per frame and spreads its three
    // runs over three frames.
    const TimerCase cases[] = {
        {"every frame", 0.f, forever, 0.f, kFrame, 5, {1, 2, 3, 4, 5}},
        {"every frame, three runs", 0.f, 3, 0.f, kFrame, 6, {1, 2, 3}},
        {"0.1 s, three runs", 0.1f, 3, 0.f, kFrame, 30, {6, 12, 18}},
        {"0.1 s after a 0.5 s delay, two runs", 0.1f, 2, 0.5f, kFrame, 60, {30, 36}},
        {"once after 0.25 s", 0.f, 1, 0.25f, kFrame, 30, {15}},
        {"every frame after 0.1 s, two runs", 0.f, 2, 0.1f, kFrame, 20, {6, 7}},
        {"every second", 1.f, forever, 0.f, kFrame, 130, {60, 120}},
        {"0.05 s on 0.1 s frames: one run per frame at most", 0.05f, 3, 0.f, 0.1f, 5, {1, 2, 3}},
    };
    for (const TimerCase& t : cases) {
        SCOPED_TRACE(t.name);
        // A new scheduler for each case keeps earlier timers out; they would otherwise share the
        // same target and key.
        Scheduler fresh;
        std::vector<int> runs;
        int number = 0;
        fresh.schedule([&](float) { runs.push_back(number); }, &a, t.interval, t.runs, t.delay, false, "k");
        for (int i = 0; i < t.frames; ++i) {
            ++number;
            fresh.beginFrame();
            fresh.update(t.dt);
        }
        EXPECT_EQ(runs, t.expected);
        // Each finite case has enough frames to use up its runs, after which the timer must have
        // removed itself.
        EXPECT_EQ(fresh.isScheduled("k", &a), t.runs == forever);
    }
}

TEST_F(SchedulerTest, CallbackReceivesTheTimeSinceItsPreviousRun) {
    std::vector<float> deltas;
    // The runs fall on frames 30, 36 and 42. The first delta is the whole delay, because the time
    // is then counted from scheduling.
    scheduler.schedule([&](float dt) { deltas.push_back(dt); }, &a, 0.1f, 3, 0.5f, false, "k");
    frames(60);
    ASSERT_EQ(deltas.size(), 3u);
    EXPECT_NEAR(deltas[0], 0.5f, 1e-5f);
    EXPECT_NEAR(deltas[1], 0.1f, 1e-5f);
    EXPECT_NEAR(deltas[2], 0.1f, 1e-5f);
}

TEST_F(SchedulerTest, ZeroRunsOrNoCallbackSchedulesNothing) {
    // The callback fails the test if it runs at all, which is why frames are still run after the
    // queries.
    scheduler.schedule([](float) { FAIL(); }, &a, 0.f, 0, 0.f, false, "none");
    scheduler.schedule(SchedulerFunc(), &a, 0.f, false, "empty");
    scheduler.scheduleUpdate(SchedulerFunc(), &b, 0, false);
    EXPECT_FALSE(scheduler.isScheduled("none", &a));
    EXPECT_FALSE(scheduler.isScheduled("empty", &a));
    EXPECT_FALSE(scheduler.needsEveryFrame());
    frames(3);
}

TEST_F(SchedulerTest, PausedTargetKeepsItsElapsedTimeAndResumeContinues) {
    std::vector<int> runs;
    scheduler.schedule(record(&runs), &a, 0.1f, false, "k");
    frames(3);
    // Three frames have gathered 0.05 s, half the interval. The 30 paused frames add nothing, so
    // three more complete it at frame 36; losing the elapsed time would move the run to 39.
    scheduler.pauseTarget(&a);
    EXPECT_TRUE(scheduler.isTargetPaused(&a));
    frames(30);
    EXPECT_TRUE(runs.empty());
    scheduler.resumeTarget(&a);
    frames(3);
    EXPECT_EQ(runs, (std::vector<int>{36}));
}

TEST_F(SchedulerTest, TargetPausedBeforeSchedulingStaysPaused) {
    std::vector<int> runs;
    // The pause belongs to the target, so it holds before the target has anything scheduled and
    // covers both the timer and the update added afterwards.
    scheduler.pauseTarget(&a);
    scheduler.schedule(record(&runs), &a, 0.f, false, "k");
    scheduler.scheduleUpdate(record(&runs), &a, 0, false);
    frames(3);
    EXPECT_TRUE(runs.empty());
    scheduler.resumeTarget(&a);
    frames(1);
    // Both run once on frame 4; the three paused frames are not made up.
    EXPECT_EQ(runs, (std::vector<int>{4, 4}));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthers) {
    int selfRuns = 0, laterRuns = 0, otherTargetRuns = 0;
    // Timers of one target run in the order they were added, so this one can still stop the later
    // one within the same frame.
    scheduler.schedule(
        [&](float) {
            ++selfRuns;
            scheduler.unschedule("self", &a);
            scheduler.unschedule("later", &a);  // scheduled after this one: must not run this frame
            scheduler.unscheduleAllForTarget(&b);
            // The removal shows at once, while the removed callback is still running.
            EXPECT_FALSE(scheduler.isScheduled("self", &a));
        },
        &a, 0.f, false, "self");
    scheduler.schedule([&](float) { ++laterRuns; }, &a, 0.f, false, "later");
    scheduler.schedule([&](float) { ++otherTargetRuns; }, &b, 0.f, false, "k");
    scheduler.scheduleUpdate([&](float) { ++otherTargetRuns; }, &b, 0, false);
    frames(1);
    // b's update ran before the timers; its timer did not.
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(otherTargetRuns, 1);
    // Further frames show that the removals last and did not merely skip one frame.
    frames(5);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(otherTargetRuns, 1);
}

TEST_F(SchedulerTest, UnscheduleAndRescheduleInsideTheCallbackStartsAFreshTimerNextFrame) {
    std::vector<int> runs;
    scheduler.schedule(
        [&](float) {
            runs.push_back(frameNumber);
            if (runs.size() > 1)
                return;
            // The callback goes on using its captures after removing its own timer, so the
            // scheduler has to keep the running function alive until it returns.
            scheduler.unschedule("k", &a);
            scheduler.schedule(record(&runs), &a, 0.05f, 1, 0.f, false, "k");
        },
        &a, 0.f, false, "k");
    frames(10);
    // 0.05 s is three frames: 2, 3 and 4.
    EXPECT_EQ(runs, (std::vector<int>{1, 4}));  // the new 0.05 s timer counts from frame 2
    EXPECT_FALSE(scheduler.isScheduled("k", &a));
}

TEST_F(SchedulerTest, SchedulingDuringAFrameStartsWithTheNextFrame) {
    std::vector<int> timerRuns, updateRuns;
    // A single run is enough; the timer and the update it adds then live on by themselves.
    scheduler.schedule(
        [&](float) {
            scheduler.schedule(record(&timerRuns), &b, 0.f, false, "every frame");
            scheduler.scheduleUpdate(record(&updateRuns), &c, 0, false);
        },
        &a, 0.f, 1, 0.f, false, "starter");
    frames(1);
    EXPECT_TRUE(timerRuns.empty());
    EXPECT_TRUE(updateRuns.empty());
    frames(2);
    EXPECT_EQ(timerRuns, (std::vector<int>{2, 3}));
    EXPECT_EQ(updateRuns, (std::vector<int>{2, 3}));

    // Scheduled in a frame before the scheduler's update (input runs first): next frame too.
    std::vector<int> early;
    // The steps of a frame are done by hand here to schedule between the boundary and the update.
    // It is the boundary that decides: this is frame 4, already begun, so the first run is on 5.
    scheduler.beginFrame();
    ++frameNumber;
    scheduler.schedule(record(&early), &a, 0.f, false, "early");
    scheduler.update(kFrame);
    EXPECT_TRUE(early.empty());
    frames(1);
    EXPECT_EQ(early, (std::vector<int>{5}));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainChangesTheIntervalWithoutRestarting) {
    std::vector<int> runs;
    scheduler.schedule(record(&runs), &a, 0.1f, false, "k");
    frames(3);
    // At this point 0.05 s has passed. The new interval keeps it, so the run comes at frame 12;
    // starting over would put it at 15.
    scheduler.schedule(record(&runs), &a, 0.2f, false, "k");
    frames(12);
    EXPECT_EQ(runs, (std::vector<int>{12}));  // 0.2 s from the start, not from the second call
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderAndSkipTargetsPausedMeanwhile) {
    std::vector<std::string> order;
    // Added first but given the highest number, so it runs last: lower priorities go first.
    scheduler.scheduleUpdate([&](float) { order.push_back("a5"); }, &a, 5, false);
    scheduler.scheduleUpdate(
        [&](float) {
            // In the second frame this entry is the fourth, so the target a is paused before its
            // turn comes and its update is skipped in that same frame.
            order.push_back("b-1");
            if (order.size() > 3)
                scheduler.pauseTarget(&a);
        },
        &b, -1, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("c0"); }, &c, 0, false);
    // The second call for the same target leaves the first callback in place, so "twice" never
    // appears.
    scheduler.scheduleUpdate([&](float) { order.push_back("twice"); }, &c, 0, false);  // one per target
    frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "c0", "a5", "b-1", "c0"}));
    scheduler.unscheduleUpdate(&c);
    scheduler.resumeTarget(&a);
    // Emptying the list also resets the size check in b's callback, which would otherwise pause a
    // again.
    order.clear();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a5"}));
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnTheGameThreadInOrder) {
    std::vector<int> values;
    std::vector<std::thread::id> threads;
    // The worker only queues functions. The vectors are touched solely by the queued functions and
    // this thread, so they need no lock.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            scheduler.performFunctionInGameThread([&values, &threads, i] {
                values.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // Joining first means all 100 functions are queued before the frame that runs them.
    worker.join();
    EXPECT_TRUE(values.empty()) << "nothing runs before the game thread's update";
    // Waiting functions count as work for every frame; otherwise an idle loop could sleep and
    // leave them in the queue.
    EXPECT_TRUE(scheduler.needsEveryFrame());
    frames(1);
    ASSERT_EQ(values.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(values[static_cast<std::size_t>(i)], i);
    for (const auto& id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(scheduler.needsEveryFrame());
}

TEST_F(SchedulerTest, IdleQueriesTellWhetherAndWhenTheNextRunIsDue) {
    // Infinity is the answer when no timer is due, so a caller can take a minimum without a
    // special case.
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(scheduler.needsEveryFrame());
    EXPECT_EQ(scheduler.secondsUntilNextTimer(), infinity);

    scheduler.schedule([](float) {}, &a, 2.f, false, "slow");
    EXPECT_FALSE(scheduler.needsEveryFrame());
    EXPECT_NEAR(scheduler.secondsUntilNextTimer(), 2.0, 1e-6);
    frames(30);
    // 30 frames are 0.5 s, which leaves 1.5 of the 2 s. The wider tolerance allows for the
    // rounding of 30 added frame times.
    EXPECT_NEAR(scheduler.secondsUntilNextTimer(), 1.5, 1e-5);

    scheduler.schedule([](float) {}, &b, 0.f, 1, 1.f, false, "delayed");
    EXPECT_FALSE(scheduler.needsEveryFrame()) << "an every-frame timer waiting for its delay";
    // The nearer of the two timers counts: 1.0 s against the 1.5 s left on the slow one.
    EXPECT_NEAR(scheduler.secondsUntilNextTimer(), 1.0, 1e-6);

    scheduler.pauseTarget(&a);
    scheduler.pauseTarget(&b);
    EXPECT_EQ(scheduler.secondsUntilNextTimer(), infinity) << "paused timers are not due";

    scheduler.schedule([](float) {}, &c, 0.f, false, "every frame");
    EXPECT_TRUE(scheduler.needsEveryFrame());
    scheduler.unschedule("every frame", &c);
    EXPECT_FALSE(scheduler.needsEveryFrame());
    scheduler.scheduleUpdate([](float) {}, &c, 0, false);
    EXPECT_TRUE(scheduler.needsEveryFrame());
    scheduler.unscheduleAll();
    frames(1);
    // Checked after one more frame, so clearing everything also holds once the scheduler has gone
    // through an update.
    EXPECT_FALSE(scheduler.needsEveryFrame());
    EXPECT_EQ(scheduler.secondsUntilNextTimer(), infinity);
}

// --- through nodes -----------------------------------------------------------------------------

class NodeSchedulerTest : public testing::RunningSceneFixture {};

TEST_F(NodeSchedulerTest, NodeTimersPauseWithTheNodeAndEndWithIt) {
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.f, "tick");
    frames(2);
    EXPECT_EQ(runs, 2);
    node->pause();
    frames(2);
    EXPECT_EQ(runs, 2);
    node->resume();
    frames(1);
    EXPECT_EQ(runs, 3);

    bool destroyed = false;
    int trackedRuns = 0;
    auto* tracked = testing::TrackedNode::create(&destroyed);
    // The scene keeps the node from here on; the frames run below drain the autorelease reference
    // left by its creation.
    scene->addChild(tracked);
    tracked->scheduleOnce([&](float) { ++trackedRuns; }, 0.1f, "once");
    EXPECT_TRUE(tracked->isScheduled("once"));
    tracked->schedule([&](float) { ++trackedRuns; }, 0.5f, "slow");
    // Six frames reach 0.1 s: the single run happens and its key is freed, while the slow timer is
    // still 0.4 s away.
    frames(6);
    EXPECT_EQ(trackedRuns, 1);
    EXPECT_FALSE(tracked->isScheduled("once"));
    // The scene held the last reference, so the node is destroyed inside this call and the pointer
    // must not be used afterwards.
    tracked->removeFromParent();  // with cleanup: the slow timer goes too
    EXPECT_TRUE(destroyed);
    // A full second would fit two runs of the slow timer, had it survived its node.
    frames(60);
    EXPECT_EQ(trackedRuns, 1);
}

}  // namespace
}  // namespace engine
