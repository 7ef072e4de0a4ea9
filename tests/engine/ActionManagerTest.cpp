// The action manager: tags, pausing with the node, and nodes removed or destroyed while their
// actions run (the manager keeps target and action alive through the step).

#include <gtest/gtest.h>

#include "RunningSceneFixture.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/ActionManager.h"

namespace engine {
namespace {

using testing::TrackedNode;

// The timings in these tests rest on frames of 1/60 s: an action of 0.2 s ends in its twelfth
// frame, one of 0.1 s in its sixth. Many tests therefore check one frame before the end and again
// one frame later.
class ActionManagerTest : public testing::RunningSceneFixture {
protected:
    // Hands back the action it was given, so a call can be nested in runAction(), which returns
    // the same pointer for later comparison.
    static Action* tagged(Action* action, int tag) {
        action->setTag(tag);
        return action;
    }
    // An action that counts the frames it steps in, forever.
    static Action* counter(int* steps) { return RepeatForever::create(CallFuncEveryFrame(steps)); }
    // The callback copies the pointer, not the count, so the int behind it must outlive the
    // action.
    static FiniteTimeAction* CallFuncEveryFrame(int* steps) {
        // Period of one frame: one run per frame step.
        return Sequence::create(DelayTime::create(testing::kFrame), CallFunc::create([steps] { ++*steps; }));
    }
};

// Four actions run side by side: two tagged 5, one tagged 9 and one never tagged, so every count
// below can be told apart.
TEST_F(ActionManagerTest, TagsFindCountAndStopActions) {
    Action* first = node->runAction(tagged(DelayTime::create(1.f), 5));
    node->runAction(tagged(DelayTime::create(1.f), 5));
    Action* other = node->runAction(tagged(DelayTime::create(1.f), 9));
    node->runAction(DelayTime::create(1.f));
    EXPECT_EQ(node->getActionByTag(5), first);
    EXPECT_EQ(node->getActionByTag(9), other);
    EXPECT_EQ(node->getActionByTag(42), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 2u);
    // An action without a tag is counted under INVALID_TAG, which is why the plain delay shows up
    // here.
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(Action::INVALID_TAG), 1u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);

    node->stopActionByTag(5);  // the first with the tag only
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 1u);
    EXPECT_NE(node->getActionByTag(5), first);
    node->runAction(tagged(DelayTime::create(1.f), 5));
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(5), 0u);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    // What is left is the action tagged 9 and the untagged one.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);

    // Each call stops the holder of tag 9 before starting the new delay, so two calls in a row
    // still leave a single action with that tag.
    node->runActionReplacingTag(DelayTime::create(1.f), 9);
    node->runActionReplacingTag(DelayTime::create(1.f), 9);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(9), 1u);
    // Sixty frames make up the full second of the delays, and ended actions must leave both the
    // node's count and the manager's.
    frames(60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StoppedActionDoesNotStepAgain) {
    Action* move = node->runAction(MoveBy::create(0.2f, Vec2(12, 0)));
    frames(6);
    // Six of twelve frames have passed, so the node is near (6, 0). Stopping must leave it there,
    // neither jumping to the end nor going back to the start.
    const Vec2 halfway = node->getPosition();
    node->stopAction(move);
    frames(12);
    EXPECT_EQ(node->getPosition(), halfway);
}

TEST_F(ActionManagerTest, PausingTheNodeFreezesItsActionsAndResumeContinues) {
    node->runAction(MoveTo::create(0.2f, Vec2(120, 0)));
    frames(6);
    const Vec2 halfway = node->getPosition();
    // Thirty frames are far more than the six the move still needs, so any time counted during the
    // pause would finish it.
    node->pause();
    frames(30);
    EXPECT_EQ(node->getPosition(), halfway);
    node->resume();
    // Six frames before the pause and five after make eleven of twelve, so the move must still be
    // short of its goal. The next frame completes it.
    frames(5);
    EXPECT_NE(node->getPosition(), Vec2(120, 0)) << "resume continues where it was, not from the start";
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(120, 0));
}

// The pause comes before the node has any action, so the manager has to take the paused state from
// the node when the first one is added.
TEST_F(ActionManagerTest, APausedNodeWithNoActionsStartsNewOnesPaused) {
    node->pause();
    node->runAction(MoveTo::create(0.2f, Vec2(120, 0)));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2()) << "a node paused on purpose must not animate";
    node->resume();
    // No time passed for the move while paused, so it still needs its full twelve frames.
    frames(12);
    EXPECT_EQ(node->getPosition(), Vec2(120, 0));
}

TEST_F(ActionManagerTest, LeavingTheSceneFreezesActionsUntilTheNodeReturns) {
    RefPtr<Node> keep = node;
    node->runAction(MoveTo::create(0.2f, Vec2(120, 0)));
    frames(6);
    const Vec2 halfway = node->getPosition();
    // Without cleanup the actions stay listed and are only paused. With cleanup they would be
    // stopped and nothing could continue later.
    node->removeFromParentAndCleanup(false);
    EXPECT_FALSE(node->isRunning());
    frames(30);
    EXPECT_EQ(node->getPosition(), halfway);
    EXPECT_FALSE(director->needsNextFrame()) << "a paused node's actions must not keep the loop awake";
    // Entering the scene again resumes the actions by itself, with no call to resume(). The count
    // goes on from six frames, so five more fall just short.
    scene->addChild(node);
    frames(5);
    EXPECT_NE(node->getPosition(), Vec2(120, 0));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(120, 0));
}

TEST_F(ActionManagerTest, ActionOnANodeOutsideTheSceneWaitsForItToEnter) {
    // The RefPtr keeps the node alive across frames, since no parent holds it yet.
    RefPtr<Node> outside = Node::create();
    outside->runAction(MoveTo::create(0.1f, Vec2(5, 5)));
    frames(20);
    EXPECT_EQ(outside->getPosition(), Vec2(0, 0));
    scene->addChild(outside.get());
    frames(6);
    EXPECT_EQ(outside->getPosition(), Vec2(5, 5));
}

TEST_F(ActionManagerTest, RemoveSelfRemovesAndDestroysTheNodeAtTheEnd) {
    bool destroyed = false;
    TrackedNode* tracked = TrackedNode::create(&destroyed);
    scene->addChild(tracked);
    tracked->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create()));
    tracked->runAction(MoveBy::create(1.f, Vec2(100, 0)));  // stopped by the removal's cleanup
    // The fade takes six frames. After five the node must still be in the scene, and RemoveSelf
    // follows in the same frame in which the fade ends.
    frames(5);
    EXPECT_EQ(tracked->getParent(), scene);
    EXPECT_FALSE(destroyed);
    frames(1);
    // From here on the pointer dangles, so only the flag may be read.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the fixture's node
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
    // The second move had most of its second left. These frames would step it on the destroyed
    // node if it were still listed.
    frames(60);
}

TEST_F(ActionManagerTest, NodeHeldOnlyByItsActionLivesUntilTheActionEnds) {
    bool destroyed = false;
    TrackedNode* tracked = TrackedNode::create(&destroyed);
    scene->addChild(tracked);
    tracked->runAction(
        Sequence::create(CallFunc::create([tracked] { tracked->removeFromParentAndCleanup(false); }),
                         MoveBy::create(0.1f, Vec2(1, 0))));
    // The callback takes no time, so the node leaves the scene in this first frame, with the move
    // of the sequence still to come.
    frames(1);
    // Removed without cleanup: the node is paused and its action holds it; stopping it frees it.
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(tracked->getNumberOfRunningActions(), 1u);
    // This drops the last hold on the node, so the pointer must not be used after the next frame.
    tracked->stopAllActions();
    frames(1);
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionManagerTest, CallbackRemovingItsOwnNodeStopsItsOtherActionsInTheSameFrame) {
    bool destroyed = false;
    int later = 0;
    TrackedNode* tracked = TrackedNode::create(&destroyed);
    scene->addChild(tracked);
    // Actions of one node step in the order they were added. The removal cleans up the node's
    // actions, so the second callback is stopped before its turn, while the manager keeps the node
    // alive until the step is over.
    tracked->runAction(CallFunc::create([tracked] { tracked->removeFromParent(); }));
    tracked->runAction(CallFunc::create([&later] { ++later; }));
    frames(1);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(destroyed);
    frames(3);
}

TEST_F(ActionManagerTest, CallbackRemovingAnotherAnimatedNodeStopsItAndFreesIt) {
    bool destroyed = false;
    int victimSteps = 0;
    // Targets step in the order their first action started: the killer first, then the victim,
    // so the victim's action comes after the removal in the same frame and must not run.
    Node* killer = Node::create();
    scene->addChild(killer);
    TrackedNode* victim = TrackedNode::create(&destroyed);
    scene->addChild(victim);
    killer->runAction(Sequence::create(DelayTime::create(3 * testing::kFrame),
                                       CallFunc::create([victim] { victim->removeFromParent(); })));
    victim->runAction(counter(&victimSteps));
    // The counter runs once a frame, giving 2 here. The killer's delay ends in the third frame,
    // before the victim's turn, so the count stays at 2.
    frames(2);
    EXPECT_EQ(victimSteps, 2);
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_EQ(victimSteps, 2);
    EXPECT_TRUE(destroyed);
    frames(10);
}

TEST_F(ActionManagerTest, RunningTheSameActionTwiceIsIgnored) {
    RefPtr<Action> move = MoveBy::create(0.1f, Vec2(10, 0));  // reused after the pool drains
    node->runAction(move.get());
    node->runAction(move.get());
    Node* other = Node::create();
    scene->addChild(other);
    // The action already has a run on the first node, so a second target is refused as well.
    other->runAction(move.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    frames(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0)) << "stepped once per frame";
    // Once it has ended it may run again.
    other->runAction(move.get());
    frames(6);
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
}

TEST_F(ActionManagerTest, ActionStoppedAndRunAgainInOneFrameRunsOnceAndStopsByPointer) {
    // Kept and run again, as boards do with their tiles' slides: no new action per run.
    RefPtr<Action> move = MoveBy::create(0.1f, Vec2(10, 0));
    node->runAction(move.get());
    // Two of six frames move the node by about 3.33 of its 10 units, so the restart begins from
    // there and not from zero.
    frames(2);
    node->stopAction(move.get());
    node->runAction(move.get());  // the stopped run is still listed until the frame cleans up
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    const Vec2 restart = node->getPosition();
    node->stopAction(move.get());  // must stop the live run, not the stopped one again
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(6);
    EXPECT_EQ(node->getPosition(), restart);
    node->runAction(move.get());
    frames(6);
    // MoveBy takes its start anew with each run, so the node ends near 13.33.
    EXPECT_EQ(node->getPosition(), restart + Vec2(10, 0)) << "a full run after the restart";
}

// Targets whose actions all ended give their place to new ones: nothing of the old target (its
// pause, its actions) reaches the next.
TEST_F(ActionManagerTest, EndedTargetsLeaveNothingToTheNext) {
    // Several rounds make the manager take on new targets after old ones have ended, again and
    // again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Node* a = Node::create();
        scene->addChild(a);
        a->runAction(MoveBy::create(0.05f, Vec2(5, 0)));
        // The pause and resume give the first target a paused state that could leak into the next
        // one. The move itself lasts three frames, so six are ample.
        a->pause();
        a->resume();
        frames(6);
        EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
        a->removeFromParent();
        Node* b = Node::create();
        scene->addChild(b);
        // If a pause were left over from the earlier target, this move would not advance.
        b->runAction(MoveBy::create(0.05f, Vec2(0, 5)));
        EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
        frames(6);
        EXPECT_EQ(b->getPosition(), Vec2(0, 5));
        EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionManagerTest, ActionsAddedWhileSteppingStartNextFrame) {
    int started = 0;
    node->runAction(CallFunc::create([&] {
        for (int i = 0; i < 50; ++i) {  // enough to reallocate the node's action list mid-step
            node->runAction(
                Sequence::create(DelayTime::create(testing::kFrame), CallFunc::create([&] { ++started; })));
        }
    }));
    // The outer callback ends in this frame and is no longer counted, which leaves exactly the
    // fifty new actions, none of them stepped yet.
    frames(1);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 50u);
    // Each delay lasts one frame and its callback follows in the same step, so all fifty finish
    // together.
    frames(1);
    EXPECT_EQ(started, 50);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, RemovingEveryActionMidStepThenStartingOneIsSafe) {
    bool destroyed = false;
    int afterwards = 0;
    TrackedNode* tracked = TrackedNode::create(&destroyed);
    scene->addChild(tracked);
    tracked->runAction(MoveBy::create(1.f, Vec2(1, 0)));
    // The callback removes its own action too, then starts one action on another node and one on
    // the very node being stepped. Both must wait for the next frame.
    tracked->runAction(CallFunc::create([&] {
        director->getActionManager()->removeAllActions();  // stops everything mid-step
        node->runAction(CallFunc::create([&] { ++afterwards; }));
        tracked->runAction(CallFunc::create([&] { ++afterwards; }));
    }));
    // Adding 100 instead of 1 makes a wrong run of this action easy to tell from the two expected
    // ones.
    tracked->runAction(CallFunc::create([&] { afterwards += 100; }));  // removed before its turn
    frames(1);
    EXPECT_EQ(afterwards, 0);
    frames(1);
    EXPECT_EQ(afterwards, 2);
    // No action holds the node any more, so leaving the scene destroys it at once, without another
    // frame.
    tracked->removeFromParent();
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionManagerTest, RepeatForeverStoppedFromInsideEndsCleanly) {
    int runs = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                                               if (++runs == 2)
                                                                   node->stopAllActions();
                                                           }))));
    // One second holds twenty periods of 0.05 s, so without the stop the callback would run far
    // more than twice within this single step.
    frames(1, 1.f);  // one delta worth many runs: the stop must end the loop at once
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    frames(5);
    EXPECT_EQ(runs, 2);
}

// Two owners hold the node here, the scene and an action that never ends by itself, so the
// director has to let go of both.
TEST_F(ActionManagerTest, DestroyingTheDirectorReleasesAnimatedNodes) {
    bool destroyed = false;
    TrackedNode* tracked = TrackedNode::create(&destroyed);
    scene->addChild(tracked);
    tracked->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    frames(2);
    // The node pointers are no longer valid after this call, so the test looks only at the flag.
    Director::destroyInstance();
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace engine
