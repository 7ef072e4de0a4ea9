// The director's frame step: input → scheduler → actions → queued notifications → draw (and the
// listener told of it) → autorelease drain, what starts during a frame, and the idle loop's queries.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "RunningSceneFixture.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Action.h"
#include "engine/nodes/ActionManager.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/RenderQueue.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Logs each step and asks for a redraw, as a running animation does.
class LoggingAction final : public Action {
public:
    static LoggingAction* create(Log* log) {
        LoggingAction* action = makeAutoreleased<LoggingAction>();
        if (action != nullptr)
            action->m_log = log;
        return action;
    }
    // Trivial, but makeAutoreleased has an init to call and a false return would mean no object,
    // hence the null check in create.
    bool init() { return true; }
    LoggingAction* clone() const override { return create(m_log); }
    // Never done, so the action steps in each frame until stopAllActions removes it; a finite
    // action would let the log run dry.
    bool isDone() const override { return false; }
    void step(float) override {
        m_log->push_back("actions");
        // Without this request the second frame would have nothing new to show, and its "draw" and
        // "drawn 2" entries would be missing.
        Director::getInstance()->setNeedsRedraw();
    }

private:
    Log* m_log = nullptr;
};

class LoggingNode final : public Node {
public:
    static LoggingNode* create(Log* log) {
        LoggingNode* node = makeAutoreleased<LoggingNode>();
        if (node != nullptr)
            node->m_log = log;
        return node;
    }
    void draw(RenderQueue&, const AffineTransform&) override { m_log->push_back("draw"); }

private:
    Log* m_log = nullptr;
};

// Makes the pool drain visible: once autoreleased, it has no other owner, so its destructor runs,
// and logs, when the pool lets go of it. The log must outlive it.
class LoggingRef final : public Ref {
public:
    explicit LoggingRef(Log* log) : m_log(log) {}
    ~LoggingRef() override { m_log->push_back("drain"); }

private:
    Log* m_log;
};

class FrameStepTest : public testing::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        director->setRenderBackend(&backend);
    }
    void TearDown() override {
        // The pump, the listener and the "queued" observer capture locals of a test body by
        // reference, and the backend is a member of this fixture. All are detached here so that no
        // later frame can reach them once they are gone.
        NotificationCenter::getInstance()->reset();
        director->setRenderBackend(nullptr);
        director->setInputPump(nullptr);
        director->setFrameDrawnListener(nullptr);
        RunningSceneFixture::TearDown();
    }
    // Runs frames until the director has nothing left to do (the last one drawn).
    void settle() {
        // The limit of ten frames turns an animation that never ends into a failed assertion
        // instead of a hang.
        for (int i = 0; i < 10 && director->needsNextFrame(); ++i)
            frames(1);
        // A failed ASSERT leaves only settle(), not the test that called it; the test carries on
        // with the failure recorded.
        ASSERT_FALSE(director->needsNextFrame());
    }

    NullRenderBackend backend;
};

TEST_F(FrameStepTest, StepRunsInputSchedulerActionsNotificationsDrawThenDrain) {
    Log log;
    scene->addChild(LoggingNode::create(&log));
    NotificationCenter::getInstance()->addObserver(this, "queued",
                                                   [&](Ref*) { log.push_back("notifications"); });
    node->schedule([&](float) { log.push_back("scheduler"); }, 0.f, "tick");
    node->runAction(LoggingAction::create(&log));
    // Runs first in the frame, so what it leaves behind shows where later steps come: the
    // autoreleased object is destroyed at the drain, and the queued notification waits until after
    // the actions.
    director->setInputPump([&] {
        log.push_back("input");
        (new LoggingRef(&log))->autorelease();
        NotificationCenter::getInstance()->postNotificationQueued("queued");
    });
    director->setFrameDrawnListener([&] {
        log.push_back("drawn " + std::to_string(backend.frames()));  // after the backend drew it
    });
    frames(1);  // the timer and the action started before this frame: they run in it
    Log oneFrame{"input", "scheduler", "actions", "notifications", "draw", "drawn 1", "drain"};
    EXPECT_EQ(log, oneFrame);
    log.clear();
    frames(1);
    // Entry 5 is the listener's, the only one that differs between frames because it carries the
    // backend's frame count.
    oneFrame[5] = "drawn 2";
    EXPECT_EQ(log, oneFrame);
    EXPECT_GE(backend.frames(), 2);
    // A step that draws nothing tells nobody.
    node->stopAllActions();
    // With the action and the timer gone nothing asks for frames, so settle() can finish. The pump
    // goes too, as it would log "input" even in a frame that draws nothing.
    node->unschedule("tick");
    director->setInputPump(nullptr);
    settle();
    // Cleared after settle(), whose own frames may still have drawn and logged. The logging node
    // stays in the scene, so a needless draw in the next frame would show up.
    log.clear();
    frames(1);
    EXPECT_EQ(log, Log{});
}

// Input comes before the scheduler and the actions within a step, yet what it starts must wait: a
// timer with no delay, begun in frame 1, fires in frame 2. At the 60 steps a second implied here,
// 0.2 s is 12 frames, so after frame 12 the move has had 11 of them and frame 13 completes it.
TEST_F(FrameStepTest, WorkStartedByInputRunsFromTheNextFrame) {
    std::vector<int> timerFrames;
    int frameNumber = 0;
    bool started = false;
    director->setInputPump([&] {
        // The pump is called in every frame; without this flag each one would start another move
        // and timer.
        if (started)
            return;
        started = true;
        node->runAction(MoveTo::create(0.2f, Vec2(30, 0)));
        node->scheduleOnce([&](float) { timerFrames.push_back(frameNumber); }, 0.f, "once");
    });
    // The loop counts in the variable the timer captured by reference, so the timer records the
    // frame it really ran in.
    for (frameNumber = 1; frameNumber <= 12; ++frameNumber)
        frames(1);
    EXPECT_EQ(timerFrames, (std::vector<int>{2}));
    EXPECT_NE(node->getPosition(), Vec2(30, 0)) << "started in frame 1, the move's 12 frames are 2..13";
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
}

TEST_F(FrameStepTest, IdleDirectorNeitherDrawsNorAsksForFrames) {
    settle();
    const int drawn = backend.frames();
    frames(30);
    EXPECT_EQ(backend.frames(), drawn) << "nothing changed: nothing drawn";
    EXPECT_FALSE(director->needsNextFrame());
    // Infinity stands for no timer pending, so a loop may sleep until something else wakes it.
    EXPECT_EQ(director->secondsUntilNextTimer(), std::numeric_limits<double>::infinity());

    node->runAction(MoveTo::create(0.1f, Vec2(1, 1)));
    EXPECT_TRUE(director->needsNextFrame());
    // 0.1 s is 6 frames; the unchanged count after settle() then shows that the end of the move
    // costs no extra draw.
    frames(6);
    EXPECT_EQ(backend.frames(), drawn + 6) << "each frame of the animation is drawn";
    settle();
    EXPECT_EQ(backend.frames(), drawn + 6);

    node->scheduleOnce([](float) {}, 2.f, "later");
    EXPECT_FALSE(director->needsNextFrame()) << "a timer due later lets the loop sleep";
    EXPECT_NEAR(director->secondsUntilNextTimer(), 2.0, 1e-6);
    node->unschedule("later");
    // An update callback is due in every frame, unlike the timer above, so the loop may not sleep
    // while it is scheduled.
    node->scheduleUpdate();
    EXPECT_TRUE(director->needsNextFrame());
    node->unscheduleUpdate();
    frames(1);
    EXPECT_FALSE(director->needsNextFrame());
}

TEST_F(FrameStepTest, AStoppedAnimationKeepsTheLoopAsleepUntilItStartsAgain) {
    settle();
    // Sets up three separate reasons to wake, a running move, a timer and a redraw request, to
    // show that stopping the animation silences them all. No frame runs before the restart, so the
    // timer still has its full 0.5 s left.
    node->runAction(MoveTo::create(1.f, Vec2(1, 1)));
    node->scheduleOnce([](float) {}, 0.5f, "later");
    director->setNeedsRedraw();
    director->stopAnimation();  // the app went to the background
    EXPECT_FALSE(director->needsNextFrame()) << "nothing advances or draws, so nothing is due";
    EXPECT_EQ(director->secondsUntilNextTimer(), std::numeric_limits<double>::infinity());
    director->startAnimation();
    EXPECT_TRUE(director->needsNextFrame());
    EXPECT_NEAR(director->secondsUntilNextTimer(), 0.5, 1e-6);
}

TEST_F(FrameStepTest, PausedNodesActionsDoNotKeepTheLoopAwake) {
    settle();
    node->runAction(MoveTo::create(1.f, Vec2(1, 1)));
    node->pause();
    // Lets a frame pass so that a redraw still pending cannot be mistaken for the paused action.
    // The action stays registered, as the count of 1 shows, and resuming makes it due again.
    frames(1);
    EXPECT_FALSE(director->needsNextFrame());
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 1u);
    node->resume();
    EXPECT_TRUE(director->needsNextFrame());
}

TEST_F(FrameStepTest, FunctionFromAnotherThreadRunsInTheNextFrameStep) {
    settle();
    // A default id matches no running thread, so the last check also fails if the function never
    // runs.
    std::thread::id ranOn;
    std::thread worker([&] {
        director->getScheduler()->performFunctionInGameThread([&] { ranOn = std::this_thread::get_id(); });
    });
    // Joining first ensures the function is queued before the frame; the queued call alone must
    // then make the director want one.
    worker.join();
    EXPECT_TRUE(director->needsNextFrame());
    frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace engine
