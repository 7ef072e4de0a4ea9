// Touch routing: claiming, swallowing, several fingers, the global switch, and listeners or nodes
// that change while a touch is being dispatched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventTestScene.h"
#include "engine/events/EventTouch.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Adds all-at-once loggers to the scene fixture, so both kinds of listener write into the same
// m_log. One list comparison then checks who heard a touch and in which order. Each takeLog()
// result is compared with what was logged since the previous takeLog(), so a test can check a
// dispatch in stages.
class TouchDispatchTest : public testing::EventTestScene {
protected:
    // An all-at-once listener logging "<name>:<phase>[ids]".
    EventListenerTouchAllAtOnce* addMultiLogger(const std::string& name, Node* node) {
        // logger(phase) builds the handler for one phase. The handlers run long after this method
        // has returned, so they hold their own copy of name; phase can stay a pointer because it
        // points at a string literal.
        auto* listener = EventListenerTouchAllAtOnce::create();
        auto logger = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                // The ids are joined without a separator: touches 0 and 2 in one report would read
                // "multi:began[02]". This stays readable while tests use one-digit ids.
                std::string entry = name + ":" + phase + "[";
                for (const Touch* touch : touches)
                    entry += std::to_string(touch->getId());
                m_log.push_back(entry + "]");
            };
        };
        listener->onTouchesBegan = logger("began");
        listener->onTouchesMoved = logger("moved");
        listener->onTouchesEnded = logger("ended");
        listener->onTouchesCancelled = logger("cancelled");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method has to return the listener.
        EXPECT_TRUE(dispatcher()->addEventListenerWithSceneGraphPriority(listener, node));
        return listener;
    }
};

// --- claiming and swallowing ---------------------------------------------------------------------

struct ClaimCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters and digits.
    std::string label;
    bool frontClaims;
    bool frontSwallows;
    bool backClaims;
    Log expected;  // for down, move, up of one touch; "multi" is an all-at-once listener behind
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one the fixture already has.
class ClaimTest : public TouchDispatchTest, public ::testing::WithParamInterface<ClaimCase> {};

// The listeners are added from back to front, yet the higher node is asked first, so the order
// comes from the scene and not from registration. A one-by-one listener whose began returns false
// hears nothing more of that touch, while "multi" goes on hearing it unless somebody swallowed it.
TEST_P(ClaimTest, ClaimersAloneFollowTheTouch) {
    const ClaimCase& c = GetParam();
    addMultiLogger("multi", addNode(nullptr, 0));
    addTouchLogger("back", addNode(nullptr, 1), c.backClaims);
    addTouchLogger("front", addNode(nullptr, 2), c.frontClaims, c.frontSwallows);
    touchDown(0);
    touchMove(0, {5.f, 0.f});
    touchUp(0, {5.f, 0.f});
    EXPECT_EQ(takeLog(), c.expected);
    // The lift ends the touch's bookkeeping in every case, whether it was claimed, swallowed or
    // wanted by nobody.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

// In "FrontClaims", back is asked once, declines, and is missing from the move and the lift. In
// "FrontSwallows", back would have claimed, but it is not even asked, and "multi" gets no entry at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimTest,
    ::testing::Values(
        ClaimCase{"NobodyClaims",
                  false,
                  false,
                  false,
                  {"front:began", "back:began", "multi:began[0]", "multi:moved[0]", "multi:ended[0]"}},
        ClaimCase{"FrontClaims",
                  true,
                  false,
                  false,
                  {"front:began", "back:began", "multi:began[0]", "front:moved", "multi:moved[0]",
                   "front:ended", "multi:ended[0]"}},
        ClaimCase{"BothClaim",
                  true,
                  false,
                  true,
                  {"front:began", "back:began", "multi:began[0]", "front:moved", "back:moved",
                   "multi:moved[0]", "front:ended", "back:ended", "multi:ended[0]"}},
        ClaimCase{"FrontSwallows", true, true, true, {"front:began", "front:moved", "front:ended"}},
        // Swallowing only applies to touches the listener claims.
        ClaimCase{"SwallowerDeclines",
                  false,
                  true,
                  true,
                  {"front:began", "back:began", "multi:began[0]", "back:moved", "multi:moved[0]",
                   "back:ended", "multi:ended[0]"}}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return info.param.label; });

// Follows one touch through four reports. The previous location is that of the report before: the
// second move goes from (15,20) to (15,28), so its delta is (0,8), while the start stays at
// (10,20). The lift brings a location of its own, which gives a last delta of (1,2).
TEST_F(TouchDispatchTest, TouchCarriesStartPreviousAndCurrentLocation) {
    std::vector<std::vector<Vec2>> seen;  // start, previous, location, delta
    auto* listener = EventListenerTouchOneByOne::create();
    // Reads the four values during the call, so each row shows the touch as it was at that event
    // and not after later moves.
    auto record = [&seen](Touch* t, Event*) {
        seen.push_back({t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()});
    };
    // The began handler needs a wrapper because it must return whether it claims the touch.
    // Returning true brings the moves and the lift here; with false, only the first row would be
    // recorded.
    listener->onTouchBegan = [record](Touch* t, Event* e) {
        record(t, e);
        return true;
    };
    listener->onTouchMoved = record;
    listener->onTouchEnded = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, addNode(nullptr));
    touchDown(3, {10.f, 20.f});
    touchMove(3, {15.f, 20.f});
    touchMove(3, {15.f, 28.f});
    touchUp(3, {16.f, 30.f});
    const std::vector<std::vector<Vec2>> expected{
        {{10, 20}, {10, 20}, {10, 20}, {0, 0}},
        {{10, 20}, {10, 20}, {15, 20}, {5, 0}},
        {{10, 20}, {15, 20}, {15, 28}, {0, 8}},
        {{10, 20}, {15, 28}, {16, 30}, {1, 2}},
    };
    EXPECT_EQ(seen, expected);
}

// The front handler declines the touch but stops the event. "back", which would have claimed, is
// not asked and so holds no claim, and "multi" does not hear the began. The lift therefore has
// nobody to go to and adds nothing to the log.
TEST_F(TouchDispatchTest, StopPropagationEndsTheEvent) {
    addMultiLogger("multi", addNode(nullptr, 0));
    addTouchLogger("back", addNode(nullptr, 1), true);
    auto* front = EventListenerTouchOneByOne::create();
    front->onTouchBegan = [this](Touch*, Event* event) {
        m_log.push_back("front:began");
        event->stopPropagation();
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(front, addNode(nullptr, 2));
    touchDown(0);
    touchUp(0);
    EXPECT_EQ(takeLog(), (Log{"front:began"}));
}

TEST_F(TouchDispatchTest, ALiftStoppedByOneClaimerIsCancelledForTheClaimersAfterIt) {
    // A list that keeps its drag's end: what lies under the lift lets the touch go without
    // seeing a tap, and an all-at-once listener hears nothing of it.
    addMultiLogger("multi", addNode(nullptr, 0));
    addTouchLogger("back", addNode(nullptr, 1), true);
    auto* list = EventListenerTouchOneByOne::create();
    // The comma expression logs first and then yields true, the claim. The list does not ask to
    // swallow, so "back" can claim the same touch too.
    list->onTouchBegan = [this](Touch*, Event*) { return m_log.push_back("list:began"), true; };
    list->onTouchEnded = [this](Touch*, Event* event) {
        m_log.push_back("list:ended");
        event->stopPropagation();
    };
    // Fixed priority -1 puts the list ahead of the listeners sorted by scene graph, so it can stop
    // the lift before "back" hears it.
    dispatcher()->addEventListenerWithFixedPriority(list, -1);
    touchDown(0);
    touchUp(0, {40.f, 0.f});
    // "back" holds a claim that has to be closed, so it gets a cancel in place of the end. "multi"
    // gets neither, although it heard the began.
    EXPECT_EQ(takeLog(), (Log{"list:began", "back:began", "multi:began[0]", "list:ended", "back:cancelled"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
    // A stopped move is only stopped: the touch stays down for every claimer.
    list->onTouchMoved = [](Touch*, Event* event) { event->stopPropagation(); };
    // With no end handler, the list lets the lift pass. It still claims and stops the move, so
    // "back" and "multi" miss the move but both get a normal end, with no cancel.
    list->onTouchEnded = nullptr;
    touchDown(0);
    touchMove(0, {5.f, 0.f});
    touchUp(0, {5.f, 0.f});
    EXPECT_EQ(takeLog(), (Log{"list:began", "back:began", "multi:began[0]", "back:ended", "multi:ended[0]"}));
}

TEST_F(TouchDispatchTest, CurrentTargetIsTheListenersNode) {
    Node* node = addNode(nullptr);
    std::vector<Node*> targets;
    // One listener hangs on a node and the other has a fixed priority and no node. The cast gives
    // both list elements the same type, which the braces need for deduction.
    for (Node* attached : {node, static_cast<Node*>(nullptr)}) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&targets](Touch*, Event* event) {
            targets.push_back(event->getCurrentTarget());
            EXPECT_EQ(event->getType(), Event::Type::TOUCH);
            EXPECT_EQ(static_cast<EventTouch*>(event)->getEventCode(), EventTouch::EventCode::BEGAN);
            return false;
        };
        if (attached != nullptr) {
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, attached);
        } else {
            // A positive fixed priority comes after the scene graph listeners, so the null target
            // is recorded second.
            dispatcher()->addEventListenerWithFixedPriority(listener, 1);
        }
    }
    touchDown(0);
    // For the listener without a node the current target is null, not the node left over from the
    // listener before it.
    EXPECT_EQ(targets, (std::vector<Node*>{node, nullptr}));
}

// --- several fingers ---------------------------------------------------------------------------------

TEST_F(TouchDispatchTest, ClaimsAreKeptPerTouchId) {
    // The button claims only touches that begin on the right half.
    auto* button = EventListenerTouchOneByOne::create();
    // Swallowing works per touch as well: it hides touches 1 and 2 from "multi" and leaves touch 0
    // alone.
    button->setSwallowTouches(true);
    // Touch 0 begins at x = 10 and is declined; touch 1 at 150 and touch 2 at 200 are claimed. The
    // place of the began decides, and later moves do not ask again.
    button->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x > 100.f; };
    button->onTouchMoved = [this](Touch* t, Event*) {
        m_log.push_back("button:moved" + std::to_string(t->getId()));
    };
    button->onTouchEnded = [this](Touch* t, Event*) {
        m_log.push_back("button:ended" + std::to_string(t->getId()));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(button, addNode(nullptr, 1));
    addMultiLogger("multi", addNode(nullptr, 0));

    // Both fingers arrive in one report. The button takes touch 1 out of it, so "multi" gets a
    // list holding touch 0 alone.
    dispatcher()->handleTouchesBegin({{0, {10.f, 0.f}}, {1, {150.f, 0.f}}});
    dispatcher()->handleTouchesMove({{0, {12.f, 0.f}}, {1, {152.f, 0.f}}});
    // Touch 2 begins while 0 and 1 are down and is swallowed whole, so its began leaves no entry:
    // the button's began handler does not log.
    touchDown(2, {200.f, 0.f});
    touchUp(1);
    touchMove(2);
    // One report ends a claimed and an unclaimed touch. The log splits it into "button:ended2" and
    // "multi:ended[0]"; touch 1 was already lifted above.
    dispatcher()->handleTouchesEnd({{0, {}}, {2, {}}});
    EXPECT_EQ(takeLog(), (Log{"multi:began[0]", "button:moved1", "multi:moved[0]", "button:ended1",
                              "button:moved2", "button:ended2", "multi:ended[0]"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, UnknownOrRepeatedIdsAreHandledSafely) {
    addTouchLogger("a", addNode(nullptr), true);
    // No touch with id 7 has begun, so its move, lift and cancel must all pass without reaching
    // the listener.
    touchMove(7);
    touchUp(7);
    dispatcher()->handleTouchesCancel({{7, {}}});
    EXPECT_TRUE(takeLog().empty());

    // Ids repeated within one report count once.
    dispatcher()->handleTouchesBegin({{1, {1.f, 1.f}}, {1, {2.f, 2.f}}});
    EXPECT_EQ(takeLog(), (Log{"a:began"}));
    ASSERT_NE(dispatcher()->getActiveTouch(1), nullptr);
    // The first entry for a repeated id counts: the touch sits at (1,1), not at (2,2).
    EXPECT_EQ(dispatcher()->getActiveTouch(1)->getLocation(), Vec2(1.f, 1.f));
    dispatcher()->handleTouchesMove({{1, {3.f, 3.f}}, {1, {4.f, 4.f}}});
    EXPECT_EQ(takeLog(), (Log{"a:moved"}));

    // A began for a touch that is still down (its release got lost) cancels the old touch.
    touchDown(1, {9.f, 9.f});
    // The cancel comes before the new began, so the listener can close its old drag before it
    // starts another. The new touch has its own start, (9,9), and the count stays at one.
    EXPECT_EQ(takeLog(), (Log{"a:cancelled", "a:began"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1u);
    EXPECT_EQ(dispatcher()->getActiveTouch(1)->getStartLocation(), Vec2(9.f, 9.f));
    touchUp(1);
    // The first lift removed the touch, so the second is one for an unknown id.
    touchUp(1);
    EXPECT_EQ(takeLog(), (Log{"a:ended"}));
}

// --- the global switch ---------------------------------------------------------------------------

TEST_F(TouchDispatchTest, GlobalSwitchOffDeliversNothingAndKeepsBookkeeping) {
    addTouchLogger("a", addNode(nullptr), true);
    addMultiLogger("multi", addNode(nullptr, -1));

    // Begun while off: never delivered, even when it ends after the switch is back on.
    dispatcher()->setEnabled(false);
    touchDown(0);
    // The touch is counted although no listener was asked. Without this record, its later move and
    // lift could not be told from those of an unknown id.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1u);
    dispatcher()->setEnabled(true);
    touchMove(0);
    touchUp(0);
    EXPECT_TRUE(takeLog().empty());

    // Claimed before the switch went off: the claim survives the off period.
    touchDown(1);
    // Only the move falls into the off period, so "moved" is missing from the log while the claim
    // still brings "a:ended" once the switch is on again.
    dispatcher()->setEnabled(false);
    touchMove(1);
    dispatcher()->setEnabled(true);
    touchUp(1);
    EXPECT_EQ(takeLog(), (Log{"a:began", "multi:began[1]", "a:ended", "multi:ended[1]"}));

    // Ended while off: nothing delivered, and the touch is gone.
    touchDown(2);
    dispatcher()->setEnabled(false);
    touchUp(2);
    dispatcher()->setEnabled(true);
    // The lift while off already removed touch 2, so this move finds no touch, and the claimer
    // hears neither an end nor a cancel.
    touchMove(2);
    EXPECT_EQ(takeLog(), (Log{"a:began", "multi:began[2]"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

// The switch is turned off between two listeners of the same event. "back" is next in line but is
// not asked, so the switch has to hold within a running dispatch and not just at its start.
TEST_F(TouchDispatchTest, SwitchTurnedOffByAHandlerStopsTheRestOfTheEvent) {
    addTouchLogger("back", addNode(nullptr, 0), false);
    auto* front = EventListenerTouchOneByOne::create();
    front->onTouchBegan = [this](Touch*, Event*) {
        m_log.push_back("front:began");
        dispatcher()->setEnabled(false);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(front, addNode(nullptr, 1));
    touchDown(0);
    EXPECT_EQ(takeLog(), (Log{"front:began"}));
}

// --- changes during dispatch ---------------------------------------------------------------------

TEST_F(TouchDispatchTest, ListenerAddedDuringDispatchStartsWithTheNextEvent) {
    Node* node = addNode(nullptr, 0);
    auto* adder = EventListenerTouchOneByOne::create();
    adder->onTouchBegan = [this, node](Touch*, Event*) {
        m_log.push_back("adder:began");
        // Adds the second listener once. On the next touch the count is already 2, so the log does
        // not grow a third listener.
        if (dispatcher()->getEventListenerCount() == 1)
            addTouchLogger("added", node, false);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(adder, addNode(nullptr, 1));
    touchDown(0);
    // The new listener's node lies behind the adder's, just where the running dispatch would go
    // next, and still it has to wait for the next event.
    EXPECT_EQ(takeLog(), (Log{"adder:began"}));
    touchDown(1);
    EXPECT_EQ(takeLog(), (Log{"adder:began", "added:began"}));
}

// The victim would claim, but it is removed after the dispatch has started and before its turn. It
// gets no began, holds no claim, and so hears nothing of the lift either.
TEST_F(TouchDispatchTest, ListenerRemovedDuringDispatchGetsNothingMore) {
    EventListener* victim = addTouchLogger("victim", addNode(nullptr, 0), true);
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [this, victim](Touch*, Event*) {
        m_log.push_back("remover:began");
        dispatcher()->removeEventListener(victim);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, addNode(nullptr, 1));
    touchDown(0);
    touchUp(0);
    EXPECT_EQ(takeLog(), (Log{"remover:began"}));
}

TEST_F(TouchDispatchTest, ListenerRemovingItselfDoesNotClaim) {
    auto* self = EventListenerTouchOneByOne::create();
    self->onTouchBegan = [this, self](Touch*, Event*) {
        m_log.push_back("self:began");
        dispatcher()->removeEventListener(self);  // drops the dispatcher's reference mid-call
        // Returns a claim for a listener that is no longer registered. The claim is not kept: the
        // lift logs no "self:ended", and "back" is still asked for the began.
        return true;
    };
    self->onTouchEnded = [this](Touch*, Event*) { m_log.push_back("self:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(self, addNode(nullptr, 1));
    addTouchLogger("back", addNode(nullptr, 0), false);
    touchDown(0);
    touchUp(0);
    EXPECT_EQ(takeLog(), (Log{"self:began", "back:began"}));
}

TEST_F(TouchDispatchTest, NodeDestroyedDuringDispatchIsNeverReached) {
    // The front handler destroys the back node (and with it the back listener) mid-event.
    Node* back = addNode(nullptr, 0);
    addTouchLogger("back", back, true);
    Node* backChild = addNode(back);
    addTouchLogger("backChild", backChild, true);
    auto* front = EventListenerTouchOneByOne::create();
    front->onTouchBegan = [this, back](Touch*, Event*) {
        m_log.push_back("front:began");
        // Takes the child along with the back node, so two listeners that are still due in this
        // event vanish at once.
        back->removeFromParent();
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(front, addNode(nullptr, 1));
    // Releases the pool's references first, so the tree alone keeps the nodes alive and
    // removeFromParent() really destroys them in the middle of the dispatch.
    drainPool();
    touchDown(0);
    touchUp(0);
    EXPECT_EQ(takeLog(), (Log{"front:began"}));
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 1u);  // back's two went with its destruction
}

TEST_F(TouchDispatchTest, ClaimerDestroyedWhileTouchIsDown) {
    Node* node = addNode(nullptr);
    addTouchLogger("gone", node, true, true);
    addMultiLogger("multi", addNode(nullptr, -1));
    drainPool();
    touchDown(0);
    node->removeFromParent();
    // The one listener left is "multi"; the claimer's went with its node.
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 1u);
    touchMove(0);
    touchUp(0);
    // The touch stays swallowed for its whole life.
    EXPECT_EQ(takeLog(), (Log{"gone:began"}));
}

TEST_F(TouchDispatchTest, ClaimerEndingTheTouchInItsOwnHandler) {
    // A handler that reports another end for its own touch (re-entrant input) must not confuse
    // the running dispatch.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event*) {
        m_log.push_back("began");
        // Ends the touch before the claim below is returned. The nested lift finds no claimer yet,
        // and by the time true comes back the touch is gone, so "ended" is not logged. The outer
        // touchUp(0) then meets an unknown id.
        touchUp(t->getId());
        return true;
    };
    listener->onTouchEnded = [this](Touch*, Event*) { m_log.push_back("ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, addNode(nullptr));
    touchDown(0);
    touchUp(0);
    EXPECT_EQ(takeLog(), (Log{"began"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

// Being hidden skips deliveries but keeps the claim: the first move is lost and the second arrives
// once the node is visible again. Being paused at the lift loses the end for good, because the
// touch is removed all the same and the move after resume() finds nothing.
TEST_F(TouchDispatchTest, HiddenOrPausedClaimerMissesMovesAndLosesTheClaimAtTheEnd) {
    Node* node = addNode(nullptr);
    addTouchLogger("a", node, true);
    touchDown(0);
    node->setVisible(false);
    touchMove(0);
    node->setVisible(true);
    touchMove(0);
    node->pause();
    touchUp(0);
    node->resume();
    touchMove(0);
    EXPECT_EQ(takeLog(), (Log{"a:began", "a:moved"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

}  // namespace
}  // namespace engine
