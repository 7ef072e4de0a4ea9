// Every action type ends exactly on its target after duration/dt frames, and not a frame earlier.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RunningSceneFixture.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/base/RefPtr.h"

namespace engine {
namespace {

using testing::kFrame;

// None of these decimals has an exact binary form. A move that merely added up small steps would
// end slightly off, and the cases compare the end position with ==.
const Vec2 kStartPosition{10.1f, 20.2f};
const Vec2 kDelta{0.1f, -33.3f};
const Vec2 kTarget{100.3f, -7.7f};
const Color3B kStartColor{255, 250, 240};
const Color3B kTargetColor{10, 200, 77};

// One row of the table. The builder makes a new action for each run, with the given duration as
// its total, and the check must be false until the last frame, so it has to test something that
// becomes true only there.
struct TimedCase {
    std::string name;
    std::function<FiniteTimeAction*(float duration)> make;
    std::function<bool(const Node&)> atTarget;
};

// The expected values build on the start state the test sets: scale 2, rotation 30, position
// kStartPosition. ScaleBy 0.3 thus ends at 0.6 and RotateBy -180 at -150. DelayTime changes
// nothing on the node, so its check looks at the number of running actions. In the Spawn case the
// fade is done after a third of the time, but the move completes the condition only at the end.
std::vector<TimedCase> timedCases() {
    return {
        {"MoveTo", [](float d) { return MoveTo::create(d, kTarget); },
         [](const Node& n) { return n.getPosition() == kTarget; }},
        {"MoveBy", [](float d) { return MoveBy::create(d, kDelta); },
         [](const Node& n) { return n.getPosition() == kStartPosition + kDelta; }},
        {"ScaleTo", [](float d) { return ScaleTo::create(d, 1.7f, 0.3f); },
         [](const Node& n) { return n.getScaleX() == 1.7f && n.getScaleY() == 0.3f; }},
        {"ScaleBy", [](float d) { return ScaleBy::create(d, 0.3f); },
         [](const Node& n) { return n.getScaleX() == 2.f * 0.3f && n.getScaleY() == 2.f * 0.3f; }},
        {"RotateTo", [](float d) { return RotateTo::create(d, 90.f); },
         [](const Node& n) { return n.getRotation() == 90.f; }},
        {"RotateBy", [](float d) { return RotateBy::create(d, -180.f); },
         [](const Node& n) { return n.getRotation() == 30.f - 180.f; }},
        {"TintTo", [](float d) { return TintTo::create(d, kTargetColor); },
         [](const Node& n) { return n.getColor() == kTargetColor; }},
        {"FadeTo", [](float d) { return FadeTo::create(d, 128); },
         [](const Node& n) { return n.getOpacity() == 128; }},
        {"FadeOut", [](float d) { return FadeOut::create(d); },
         [](const Node& n) { return n.getOpacity() == 0; }},
        {"DelayTime", [](float d) { return DelayTime::create(d); },
         [](const Node& n) { return n.getNumberOfRunningActions() == 0; }},
        {"EaseIn", [](float d) { return EaseIn::create(MoveTo::create(d, kTarget), 2.5f); },
         [](const Node& n) { return n.getPosition() == kTarget; }},
        {"EaseOut", [](float d) { return EaseOut::create(ScaleTo::create(d, 1.7f), 3.f); },
         [](const Node& n) { return n.getScaleX() == 1.7f; }},
        {"EaseInOut", [](float d) { return EaseInOut::create(RotateTo::create(d, 90.f), 2.f); },
         [](const Node& n) { return n.getRotation() == 90.f; }},
        {"Sequence of halves",
         [](float d) {
             // The second move starts from the rounded end of the first, so the expected position
             // is written as two separate additions; start plus twice the delta could differ in
             // the last bit. The Repeat case adds its four deltas for the same reason.
             return Sequence::create(MoveBy::create(d / 2, kDelta), MoveBy::create(d / 2, kDelta));
         },
         [](const Node& n) { return n.getPosition() == kStartPosition + kDelta + kDelta; }},
        {"Sequence ending in Hide",
         [](float d) { return Sequence::create(MoveTo::create(d, kTarget), Hide::create()); },
         [](const Node& n) { return n.getPosition() == kTarget && !n.isVisible(); }},
        {"Spawn",
         [](float d) { return Spawn::create(MoveTo::create(d, kTarget), FadeTo::create(d / 3, 128)); },
         [](const Node& n) { return n.getPosition() == kTarget && n.getOpacity() == 128; }},
        {"Repeat", [](float d) { return Repeat::create(MoveBy::create(d / 4, kDelta), 4); },
         [](const Node& n) { return n.getPosition() == kStartPosition + kDelta + kDelta + kDelta + kDelta; }},
    };
}

// The frame count is stated as a whole number, so the expected end does not depend on how a float
// division such as 0.3 / 0.1 rounds.
struct Clock {
    float duration;
    float dt;
    int frames;  // duration / dt
};

class ActionTimingTest : public testing::RunningSceneFixture {
protected:
    // The base must run first, since it provides the node that is configured here. No value is a
    // default-like zero or one, so an action that ignored its start state would end elsewhere.
    void SetUp() override {
        RunningSceneFixture::SetUp();
        node->setPosition(kStartPosition);
        node->setScale(2.f);
        node->setRotation(30.f);
        node->setColor(kStartColor);
    }
};

TEST_F(ActionTimingTest, EachActionEndsOnItsTargetAfterItsDurationAndNotAFrameEarlier) {
    // The same duration appears with different steps, 0.2 s as 12 or 6 frames, and up to 60 steps
    // are added up. Such float sums need not hit the duration exactly, yet the action may end
    // neither a frame early nor a frame late.
    const Clock clocks[] = {{0.2f, kFrame, 12}, {0.2f, 1.f / 30.f, 6}, {0.5f, kFrame, 30},
                            {1.f, kFrame, 60},  {0.3f, 0.1f, 3},       {0.25f, kFrame, 15}};
    for (const TimedCase& c : timedCases()) {
        for (const Clock& clock : clocks) {
            SCOPED_TRACE(c.name + " over " + std::to_string(clock.duration) + " s in steps of " +
                         std::to_string(clock.dt));
            // Each combination gets its own node, since the fixture's node would carry over the
            // end state of the run before.
            Node* target = Node::create();
            target->setPosition(kStartPosition);
            target->setScale(2.f);
            target->setRotation(30.f);
            target->setColor(kStartColor);
            scene->addChild(target);
            FiniteTimeAction* action = c.make(clock.duration);
            ASSERT_NE(action, nullptr);
            // Composite actions have to report their total: the sum for Sequence, the longest
            // child for Spawn, the child's time multiplied by the count for Repeat. Halves and
            // quarters may round, hence the tolerant comparison.
            EXPECT_FLOAT_EQ(action->getDuration(), clock.duration);
            target->runAction(action);

            // Stops one frame short, for example after 11 of 12. The target must not be reached
            // and the action must still be listed.
            frames(clock.frames - 1, clock.dt);
            EXPECT_FALSE(c.atTarget(*target)) << "ended a frame early";
            EXPECT_EQ(target->getNumberOfRunningActions(), 1u);
            frames(1, clock.dt);
            EXPECT_TRUE(c.atTarget(*target));
            // The action leaves the count in the very frame that reaches the target, not in the
            // next one.
            EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
            target->removeFromParent();
        }
    }
}

TEST_F(ActionTimingTest, FadeInEndsFullyOpaqueFromTransparent) {
    node->setOpacity(0);
    node->runAction(FadeIn::create(0.2f));
    // After 11 of 12 frames the opacity is near 234, so it has to lie strictly between the two
    // ends.
    frames(11);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_LT(node->getOpacity(), 255);
    frames(1);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTimingTest, InstantActionsHappenOnTheFirstStep) {
    node->setVisible(false);
    int calls = 0;
    node->runAction(Show::create());
    node->runAction(CallFunc::create([&] { ++calls; }));
    EXPECT_FALSE(node->isVisible()) << "instant actions wait for the next frame";
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(calls, 1);
    node->runAction(Hide::create());
    // Hide takes effect in the first of these frames. The other two show that an instant action
    // which has ended, such as the earlier callback, is not run again.
    frames(3);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, MiddleOfAMoveIsProportional) {
    // 120 units over 12 frames are 10 per frame, so 60 are covered after six frames and 90 after
    // nine. Only the x coordinate moves.
    node->runAction(MoveTo::create(0.2f, Vec2(kStartPosition.x + 120.f, kStartPosition.y)));
    frames(6);
    EXPECT_NEAR(node->getPositionX(), kStartPosition.x + 60.f, 1e-3f);
    frames(3);
    EXPECT_NEAR(node->getPositionX(), kStartPosition.x + 90.f, 1e-3f);
}

TEST_F(ActionTimingTest, ActionsStartedDuringAFrameTakeTheirFirstStepInTheNext) {
    // Started by another action's callback during frame 1: its 12 frames are 2..13.
    node->runAction(CallFunc::create([this] { node->runAction(MoveTo::create(0.2f, kTarget)); }));
    frames(12);
    EXPECT_NE(node->getPosition(), kTarget);
    frames(1);
    EXPECT_EQ(node->getPosition(), kTarget);

    // Started by a timer during a frame (the scheduler runs before the actions).
    node->setPosition(kStartPosition);
    // A delay of zero makes the timer fire in the next frame. The move is then listed before that
    // frame's actions are stepped, yet it must wait, so it does not lose a frame to a delta that
    // began before it existed.
    node->scheduleOnce([this](float) { node->runAction(MoveTo::create(0.2f, kTarget)); }, 0.f, "start");
    frames(1);  // the timer fires; the move has not stepped
    EXPECT_EQ(node->getPosition(), kStartPosition);
    // With the timer's frame not counted, these are steps 1 to 11 of the move, and the next one
    // ends it.
    frames(11);
    EXPECT_NE(node->getPosition(), kTarget);
    frames(1);
    EXPECT_EQ(node->getPosition(), kTarget);
}

// Without a positive duration there is no fraction of elapsed time to interpolate by. Both actions
// go directly to their end value on the first step and finish there; the negative duration is
// handled like zero.
TEST_F(ActionTimingTest, ZeroAndNegativeDurationsFinishOnTheFirstStep) {
    node->runAction(MoveTo::create(0.f, kTarget));
    node->runAction(RotateTo::create(-1.f, 45.f));
    frames(1);
    EXPECT_EQ(node->getPosition(), kTarget);
    EXPECT_EQ(node->getRotation(), 45.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, RotateToGoesStraightToTheNamedAngleWithoutWrapping) {
    node->setRotation(270.f);
    node->runAction(RotateTo::create(0.2f, 0.f));
    // Turning the short way would pass through 315 at this point, 45 degrees on from 270 towards
    // 360.
    frames(6);
    EXPECT_NEAR(node->getRotation(), 135.f, 1e-3f);  // half of the 270 degrees back, not 45 forward
    frames(6);
    EXPECT_EQ(node->getRotation(), 0.f);
}

// --- easing ----------------------------------------------------------------------------------------

struct EaseCase {
    const char* name;
    // Returns the common base type, so the curve can be called directly without a node or any
    // frames.
    std::function<ActionEase*(float rate)> make;
    // The reference value, worked out in double so that its own rounding stays far below the
    // tolerance.
    std::function<double(double t, double rate)> curve;
};

TEST(EaseCurveTest, CurvesStartAtZeroEndAtOneAndFollowTheirFormulaInTheMiddle) {
    const EaseCase cases[] = {
        {"EaseIn", [](float r) { return EaseIn::create(DelayTime::create(1.f), r); },
         [](double t, double r) { return std::pow(t, r); }},
        {"EaseOut", [](float r) { return EaseOut::create(DelayTime::create(1.f), r); },
         [](double t, double r) { return std::pow(t, 1.0 / r); }},
        {"EaseInOut", [](float r) { return EaseInOut::create(DelayTime::create(1.f), r); },
         [](double t, double r) {
             // Each half of the time gets its own branch. With rate 2, t = 0.25 doubles to 0.5 and
             // gives 0.5 * 0.25 = 0.125; t = 0.75 doubles to 1.5 and gives 1 - 0.5 * 0.25 = 0.875.
             // At t = 0.5 the branches meet at 0.5 for every rate.
             t *= 2.0;
             return t < 1.0 ? 0.5 * std::pow(t, r) : 1.0 - 0.5 * std::pow(2.0 - t, r);
         }},
    };
    for (const EaseCase& c : cases) {
        // Rate 1 makes each curve a straight line, and a rate below 1 swaps the characters: EaseIn
        // with 0.5 is the square root, the same curve as EaseOut with 2.
        for (float rate : {0.5f, 1.f, 2.f, 3.f, 4.5f}) {
            SCOPED_TRACE(std::string(c.name) + " rate " + std::to_string(rate));
            ActionEase* ease = c.make(rate);
            ASSERT_NE(ease, nullptr);
            // The ends are compared exactly, because an eased action reaches its precise target
            // only if the curve gives exactly 1 there. The points between allow for float
            // rounding.
            EXPECT_EQ(ease->ease(0.f), 0.f);
            EXPECT_EQ(ease->ease(1.f), 1.f);
            for (float t : {0.25f, 0.5f, 0.75f}) {
                EXPECT_NEAR(ease->ease(t), c.curve(t, rate), 1e-6) << "t = " << t;
            }
        }
    }
    // Quick checks of the curves' shape, independent of the formula above.
    EXPECT_FLOAT_EQ(EaseIn::create(DelayTime::create(1.f), 2.f)->ease(0.5f), 0.25f);
    // The square root of 0.25 is 0.5: a quarter of the time already covers half of the way.
    EXPECT_FLOAT_EQ(EaseOut::create(DelayTime::create(1.f), 2.f)->ease(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(EaseInOut::create(DelayTime::create(1.f), 3.f)->ease(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EaseInOut::create(DelayTime::create(1.f), 2.f)->ease(0.25f), 0.125f);
}

class EaseOnNodeTest : public testing::RunningSceneFixture {};

TEST_F(EaseOnNodeTest, EasedMoveIsBehindTheLinearOneHalfwayAndEndsOnTheTarget) {
    node->runAction(EaseIn::create(MoveTo::create(0.2f, Vec2(100.f, 0.f)), 2.f));
    frames(6);
    // Half of the time squared is 0.25, so 25 of the 100 units are covered where an unescorted
    // linear move would have 50.
    EXPECT_NEAR(node->getPositionX(), 25.f, 1e-3f);
    frames(6);
    EXPECT_EQ(node->getPositionX(), 100.f);
}

// --- bad arguments and copies ------------------------------------------------------------------

TEST(ActionCreateTest, BadArgumentsGiveNull) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Creation reports bad arguments by returning null instead of a partly built action. A null
    // child or an empty list is refused, and a single null among valid children refuses the whole
    // group.
    EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
    EXPECT_EQ(EaseOut::create(DelayTime::create(1.f), 0.f), nullptr);
    EXPECT_EQ(EaseInOut::create(DelayTime::create(1.f), -2.f), nullptr);
    // Each ordered comparison with NaN is false, so a plain check for rate <= 0 would let it
    // through; it needs to be caught on purpose.
    EXPECT_EQ(EaseIn::create(DelayTime::create(1.f), nan), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Sequence::create({DelayTime::create(1.f), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(Repeat::create(DelayTime::create(1.f), 0), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(Show::create()), nullptr) << "would loop forever within one frame";
    EXPECT_EQ(RepeatForever::create(DelayTime::create(0.f)), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    // Unlike a bad rate, a NaN duration still yields an action, so the result can be used directly
    // here; it simply has no length.
    EXPECT_EQ(MoveTo::create(nan, kTarget)->getDuration(), 0.f) << "a NaN duration is no duration";
}

class ActionCloneTest : public testing::RunningSceneFixture {};

TEST_F(ActionCloneTest, ClonesRunIndependentlyOfTheOriginal) {
    int calls = 0;
    // Nests the composites so that the clone has to copy the whole tree: a sequence holding a
    // move, a callback, a repeated eased turn and a spawn. All of them keep progress while
    // running, which two runs must not share.
    Action* original =
        Sequence::create(MoveBy::create(0.1f, Vec2(10.f, 0.f)), CallFunc::create([&] { ++calls; }),
                         Repeat::create(EaseIn::create(RotateBy::create(0.05f, 90.f), 2.f), 2),
                         Spawn::create(FadeOut::create(0.1f), ScaleTo::create(0.05f, 3.f)));
    RefPtr<Action> copy = original->clone();  // the pool drains every frame
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(original);
    frames(3);  // the copy starts later: shared inner state would show here
    other->runAction(copy.get());
    // The sequence lasts 0.1 + 2 * 0.05 + 0.1 = 0.3 s, or 18 frames, so 30 are enough for the copy
    // that starts three frames late. Two turns of 90 degrees give the 180 checked below.
    frames(30);
    for (Node* n : {node, other}) {
        EXPECT_EQ(n->getPosition(), Vec2(10.f, 0.f));
        EXPECT_EQ(n->getRotation(), 180.f);
        EXPECT_EQ(n->getOpacity(), 0);
        EXPECT_EQ(n->getScaleX(), 3.f);
    }
    // The cloned callback refers to the same counter, so one call from each run makes 2.
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
