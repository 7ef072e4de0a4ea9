// Sequences, spawns and repeats: order, exact ends, instant actions exactly once, nesting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunningSceneFixture.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"

namespace engine {
namespace {

// Runs actions on a scene node one main loop step at a time and logs each callback as name@frame,
// so a single comparison checks order, timing and number of runs. At the default delta 0.1 s is 6
// frames, which is how the expected frame numbers are worked out.
class ActionCompositeTest : public testing::RunningSceneFixture {
protected:
    // A callback that logs its name with the frame it ran in.
    CallFunc* mark(const std::string& name) {
        // The name is captured by value because the parameter is gone when the callback runs. The
        // frame is read through `this` at that moment, so callbacks run in one step share a
        // number.
        return CallFunc::create([this, name] { log.push_back(name + "@" + std::to_string(frame)); });
    }
    // The delta applies to each step, not to the whole call: step(5, 10.f) advances 50 s. The
    // counter goes up before the loop runs, so callbacks of the first step log frame 1.
    void step(int count, float dt = testing::kFrame) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            director->mainLoop(dt);
        }
    }

    int frame = 0;
    std::vector<std::string> log;
};

TEST_F(ActionCompositeTest, SequenceRunsItsPartsInOrderAtTheirTimes) {
    node->runAction(Sequence::create(mark("a"), DelayTime::create(0.1f), mark("b"),
                                     MoveBy::create(0.2f, Vec2(6, 0)), mark("c"), DelayTime::create(0.05f),
                                     mark("d")));
    // The sequence is over at frame 21; the 19 steps left would show a callback that ran twice.
    step(40);
    // 0.1 s = 6 frames, 0.2 s = 12, 0.05 s = 3; the first step is frame 1.
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@6", "c@18", "d@21"}));
    EXPECT_EQ(node->getPosition(), Vec2(6, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, CallbackAtTheEndRunsInTheFinishingStepAndSeesTheFinalValue) {
    Vec2 seen{-1, -1};
    node->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(50.5f, 7.25f)),
                                     CallFunc::create([&] { seen = node->getPosition(); })));
    // The move takes 12 frames, so after 11 the callback must not have run and `seen` still holds
    // its starting value.
    step(11);
    EXPECT_EQ(seen, Vec2(-1, -1));
    step(1);
    EXPECT_EQ(seen, Vec2(50.5f, 7.25f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, OneHugeDeltaFinishesEveryPartOnceInOrder) {
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), mark("a"), Hide::create(),
                                     DelayTime::create(0.3f), mark("b"), Show::create(),
                                     MoveBy::create(0.1f, Vec2(0, 5)), mark("c")));
    // The parts last 0.5 s together, so one step of 10 s passes them all. Hide must still come
    // before Show, or the node would end up hidden.
    step(1, 10.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "c@1"}));
    EXPECT_EQ(node->getPosition(), Vec2(10, 5));
    EXPECT_TRUE(node->isVisible());
    step(5, 10.f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ActionCompositeTest, DeltaSkippingPastACallbackMidSequenceRunsItOnce) {
    node->runAction(Sequence::create(DelayTime::create(0.1f), mark("a"), DelayTime::create(0.3f), mark("b")));
    // The callbacks are due at 0.1 s and 0.4 s. The steps reach 0.15, 0.25 and 0.45 s, so neither
    // time is hit exactly, and the second step must not run "a" again.
    step(1, 0.15f);  // past a
    step(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1"}));
    step(1, 0.2f);  // past the end
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@3"}));
}

TEST_F(ActionCompositeTest, NestedCompositesKeepOrderAndEndExactly) {
    node->runAction(Sequence::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), mark("inner")),
        Spawn::create(Sequence::create(DelayTime::create(0.05f), mark("spawned")),
                      MoveBy::create(0.2f, Vec2(0, 2)), FadeTo::create(0.1f, 0)),
        Repeat::create(Sequence::create(RotateBy::create(0.05f, 10.f), mark("turn")), 2), mark("end")));
    // The spawn starts in frame 6 as the inner sequence ends; its fade takes frames 7..12.
    step(11);
    // The inner sequence ends at frame 6 and the spawned delay of 3 frames at frame 9. Frame 11 is
    // one short of the end of the fade.
    EXPECT_EQ(log, (std::vector<std::string>{"inner@6", "spawned@9"}));
    EXPECT_NE(node->getOpacity(), 0);
    step(1);
    EXPECT_EQ(node->getOpacity(), 0);  // the short part of the spawn has ended exactly
    // The spawn's move takes 12 frames, 7 to 18, so at frame 12 it is only half done.
    EXPECT_NE(node->getPosition(), Vec2(1, 2));
    step(12);
    // After the spawn ends at frame 18, each turn takes 3 frames and logs at 21 and 24. "end"
    // takes no time, so it runs in the same step as the last turn.
    EXPECT_EQ(log, (std::vector<std::string>{"inner@6", "spawned@9", "turn@21", "turn@24", "end@24"}));
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
    EXPECT_EQ(node->getRotation(), 20.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, SpawnLastsAsLongAsItsLongestPart) {
    Spawn* spawn =
        Spawn::create({MoveTo::create(0.1f, Vec2(3, 0)), RotateBy::create(0.3f, 90.f), mark("now")});
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.3f);
    node->runAction(spawn);
    // The move ends at frame 6 while the rotation goes on to frame 18. The instant part runs at
    // the start and must not run again while the spawn lasts.
    step(6);
    EXPECT_EQ(node->getPosition(), Vec2(3, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"now@1"}));
    step(11);
    EXPECT_NE(node->getRotation(), 90.f);
    step(1);
    EXPECT_EQ(node->getRotation(), 90.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, RepeatRestartsItsActionEachTime) {
    Repeat* repeat = Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), mark("run")), 3);
    ASSERT_NE(repeat, nullptr);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.3f);
    node->runAction(repeat);
    // Three runs of 6 frames end at frame 18, so frame 17 is one step short. Each run moves on
    // from where the last one ended, giving 3 x 10 = 30.
    step(17);
    EXPECT_EQ(log, (std::vector<std::string>{"run@6", "run@12"}));
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"run@6", "run@12", "run@18"}));
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, RepeatFinishesEveryRunAHugeDeltaSkips) {
    node->runAction(Repeat::create(Sequence::create(mark("start"), MoveBy::create(0.1f, Vec2(1, 0))), 4));
    // The step covers all four runs of 0.1 s. Each must start afresh, logging "start" and adding
    // its own move of 1, though no frame falls inside a run.
    step(1, 100.f);
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "start@1", "start@1", "start@1"}));
    EXPECT_EQ(node->getPosition(), Vec2(4, 0));
}

TEST_F(ActionCompositeTest, RepeatOfAnInstantActionRunsItTheGivenNumberOfTimes) {
    node->runAction(Repeat::create(mark("x"), 3));
    // The repeated action has no duration, so all three runs fall in the first step; the second
    // step shows that none follow.
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x@1", "x@1", "x@1"}));
}

TEST_F(ActionCompositeTest, RepeatForeverKeepsItsPeriodUntilStopped) {
    Action* forever = RepeatForever::create(Sequence::create(DelayTime::create(0.1f), mark("tick")));
    ASSERT_NE(forever, nullptr);
    forever->setTag(7);
    node->runAction(forever);
    // 60 frames are 1 s, or ten periods of 6 frames.
    step(60);
    EXPECT_EQ(log.size(), 10u);
    EXPECT_EQ(log.front(), "tick@6");
    EXPECT_EQ(log.back(), "tick@60");
    // Uneven deltas: time left over carries into the next run.
    log.clear();
    // 0.25 s holds two periods of 0.1 s and leaves 0.05 s, which the next step completes.
    step(1, 0.25f);
    EXPECT_EQ(log.size(), 2u);
    step(1, 0.05f);
    EXPECT_EQ(log.size(), 3u);  // 0.25 + 0.05 = 0.3 s: the third tick lands exactly
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopActionByTag(7);
    // Half a second would bring five more ticks if the action were still running.
    step(30);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, RepeatForeverOfAMoveByMovesOnFromEachEnd) {
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    step(30);
    // 30 frames make five runs of 1 unit each. The comparison allows for rounding, since a repeat
    // without end has no final step to land on an exact value.
    EXPECT_NEAR(node->getPositionX(), 5.f, 1e-4f);
}

TEST_F(ActionCompositeTest, EasedSequenceStillRunsEveryPartAndEndsExactly) {
    node->runAction(EaseInOut::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), mark("mid"), MoveBy::create(0.1f, Vec2(0, 10))),
        2.f));
    // The whole takes 12 frames, so the middle is due at frame 6 and nothing may be logged after
    // 5.
    step(5);
    EXPECT_TRUE(log.empty());
    step(1);  // eased 0.5 is 0.5: the middle comes at the same time
    EXPECT_EQ(log, (std::vector<std::string>{"mid@6"}));
    step(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(ActionCompositeTest, CallbackThatStopsItsNodesActionsEndsTheRestOfTheSequence) {
    // The callback stops the very sequence that is running it. "b" has no delay before it and
    // would run in the same step, so the sequence has to notice the stop between two parts, not
    // just at the next frame.
    node->runAction(Sequence::create(mark("a"), CallFunc::create([this] { node->stopAllActions(); }),
                                     mark("b"), MoveBy::create(0.1f, Vec2(5, 5))));
    step(20);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1"}));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, VariadicListAndVectorFormsBuildTheSameSequence) {
    Sequence* a = Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.2f));
    Sequence* b = Sequence::create({DelayTime::create(0.1f), DelayTime::create(0.2f)});
    Sequence* c =
        Sequence::create(std::vector<FiniteTimeAction*>{DelayTime::create(0.1f), DelayTime::create(0.2f)});
    // A sequence of one part is allowed too and lasts as long as that part.
    Sequence* single = Sequence::create(DelayTime::create(0.4f));
    for (Sequence* s : {a, b, c}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->getDuration(), 0.3f);
        EXPECT_EQ(s->size(), 2u);
    }
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 0.4f);
}

}  // namespace
}  // namespace engine
