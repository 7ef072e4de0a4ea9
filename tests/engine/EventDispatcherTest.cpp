// Registration, dispatch order, who may receive, and removal of listeners.
#include "engine/nodes/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EventTestScene.h"

namespace engine {
namespace {

using testing::EventTestScene;
using Log = std::vector<std::string>;

// --- order ---------------------------------------------------------------------------------------

struct NodeSpec {
    // Names the node in the test's map, so each name in a case must be unique: a second node of
    // the same name would take over the entry.
    std::string name;
    // Resolved with at(), which throws for an unknown name, so a parent must stand earlier in the
    // list than its children.
    std::string parent;  // "" = the scene, "@overlay" = the director's overlay node
    int z = 0;
};
// One logger to register. The name is what shows in the log, and the list order is the
// registration order, which decides between listeners that are otherwise equal.
struct ListenerSpec {
    std::string name;
    // When this is empty, fixedPriority must not be 0: the dispatcher refuses a fixed priority of
    // 0 and addTouchLogger expects the registration to succeed.
    std::string node;  // "" = fixed priority
    int fixedPriority = 0;
};
struct OrderCase {
    // Becomes the last part of the test's name, so googletest needs it unique in the suite and
    // made of letters, digits and underscores only.
    std::string label;
    std::vector<NodeSpec> nodes;
    std::vector<ListenerSpec> listeners;
    // Bare listener names; the test appends ":began" before it compares them with the log.
    Log expected;  // the order in which onTouchBegan runs
};

// Joins the running scene to a case parameter, so that each case gets a fresh director and scene
// from SetUp.
class DispatchOrderTest : public EventTestScene, public ::testing::WithParamInterface<OrderCase> {};

// Builds the case's tree, registers its loggers and sends a single touch. The log then holds one
// "began" per listener in the order of dispatch.
TEST_P(DispatchOrderTest, FrontMostFirstBetweenFixedPriorities) {
    const OrderCase& c = GetParam();
    std::map<std::string, Node*> nodes;
    Node* overlay = Node::create();
    Director::getInstance()->setOverlayNode(overlay);
    // Entered before the loop, so that a case can name the overlay as a parent or put a listener
    // on it like any other node.
    nodes["@overlay"] = overlay;
    for (const NodeSpec& spec : c.nodes) {
        Node* parent = spec.parent.empty() ? m_scene : nodes.at(spec.parent);
        nodes[spec.name] = addNode(parent, spec.z);
    }
    for (const ListenerSpec& spec : c.listeners) {
        // No logger claims or swallows the touch, so it travels on to the last listener and the
        // log shows the complete order.
        addTouchLogger(spec.name, spec.node.empty() ? nullptr : nodes.at(spec.node), false, false,
                       spec.fixedPriority);
    }
    touchDown(0);
    Log expected;
    for (const std::string& name : c.expected)
        expected.push_back(name + ":began");
    EXPECT_EQ(takeLog(), expected);
}

// Dispatch runs the drawing order backwards: a node's children at z 0 or more come before it, its
// negative ones after it. Siblings are compared first, so in SubtreeOfBackSiblingStaysBehind a1
// has z 100 but lies under a at 0, and b at 1 still goes before it. Fixed priorities wrap around
// the scene graph, negative ones before and positive ones after, each group ascending: -10, -1,
// the nodes, 1, 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchOrderTest,
    ::testing::Values(OrderCase{"HigherZFirst",
                                {{"a", "", 0}, {"b", "", 2}, {"c", "", -1}},
                                {{"a", "a"}, {"b", "b"}, {"c", "c"}},
                                {"b", "a", "c"}},
                      OrderCase{"EqualZLaterInsertedFirst",
                                {{"a", "", 1}, {"b", "", 1}, {"c", "", 1}},
                                {{"b", "b"}, {"a", "a"}, {"c", "c"}},
                                {"c", "b", "a"}},
                      OrderCase{"NegativeChildBehindParentPositiveInFront",
                                {{"p", "", 0}, {"back", "p", -1}, {"front", "p", 1}, {"zero", "p", 0}},
                                {{"p", "p"}, {"back", "back"}, {"front", "front"}, {"zero", "zero"}},
                                {"front", "zero", "p", "back"}},
                      OrderCase{"SubtreeOfBackSiblingStaysBehind",
                                {{"a", "", 0}, {"a1", "a", 100}, {"b", "", 1}},
                                {{"a1", "a1"}, {"a", "a"}, {"b", "b"}},
                                {"b", "a1", "a"}},
                      OrderCase{"OverlayAboveScene",
                                {{"s", "", 1000}, {"o", "@overlay", -5}},
                                {{"s", "s"}, {"o", "o"}, {"overlayRoot", "@overlay"}},
                                {"overlayRoot", "o", "s"}},
                      OrderCase{"ListenersOfOneNodeInRegistrationOrder",
                                {{"a", "", 0}},
                                {{"first", "a"}, {"second", "a"}, {"third", "a"}},
                                {"first", "second", "third"}},
                      OrderCase{"FixedPrioritiesAroundSceneGraph",
                                {{"a", "", 0}},
                                {{"p3", "", 3}, {"a", "a"}, {"m1", "", -1}, {"p1", "", 1}, {"m10", "", -10}},
                                {"m10", "m1", "a", "p1", "p3"}},
                      OrderCase{"EqualFixedPrioritiesInRegistrationOrder",
                                {},
                                {{"x", "", -2}, {"y", "", 5}, {"z", "", -2}, {"w", "", 5}},
                                {"x", "z", "y", "w"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.label; });

using EventDispatcherTest = EventTestScene;

// Starts with b at 1 in front of a at 0, then lifts a to 5 and later b to the same 5. Each new
// order has to show without a listener being registered again.
TEST_F(EventDispatcherTest, ReorderingTakesEffectAtTheNextEvent) {
    Node* a = addNode(nullptr, 0);
    Node* b = addNode(nullptr, 1);
    addTouchLogger("a", a, false);
    addTouchLogger("b", b, false);
    touchDown(0);
    EXPECT_EQ(takeLog(), (Log{"b:began", "a:began"}));
    a->setLocalZOrder(5);
    // A new id for each press, because the earlier touches are never lifted.
    touchDown(1);
    EXPECT_EQ(takeLog(), (Log{"a:began", "b:began"}));
    // Reordering to the same z moves a node in front of equals, as a new arrival would be.
    b->setLocalZOrder(5);
    touchDown(2);
    EXPECT_EQ(takeLog(), (Log{"b:began", "a:began"}));
}

// Registers 300 listeners at depth two, so the order must come from the z of each wrapper node and
// not from the listener's own node, which has z 0 throughout.
TEST_F(EventDispatcherTest, ManyListenersKeepFrontMostOrder) {
    constexpr int kCount = 300;
    std::vector<int> calls;
    for (int i = 0; i < kCount; ++i) {
        // Alternate z so draw order differs from insertion order.
        Node* node = addNode(addNode(nullptr, (i % 2 == 0) ? i : -i), 0);
        auto* listener = EventListenerTouchOneByOne::create();
        // The index is captured by value, as the loop variable is gone when the touch arrives. The
        // vector is captured by reference, so no touch may be sent after this test's body ends.
        listener->onTouchBegan = [&calls, i](Touch*, Event*) {
            calls.push_back(i);
            return false;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    touchDown(0);
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kCount));
    std::vector<int> expected;
    // Even wrappers sit at z = i, so the highest is the front-most: 298, 296, down to 0.
    for (int i = kCount - 1; i >= 0; i -= 1) {
        if (i % 2 == 0)
            expected.push_back(i);
    }
    // Odd wrappers sit at z = -i, behind every even one. The smallest i is nearest the front
    // there: 1 at z -1, then 3 at -3, up to 299.
    for (int i = 1; i < kCount; i += 2)
        expected.push_back(i);
    EXPECT_EQ(calls, expected);
}

// The order is cached between events: every change to the tree or the listeners made in a
// handler (or between events) must show in the next event, and none may disturb the one running.
struct OrderChangeCase {
    // Also the test's name suffix, under the same googletest rules as the label of an OrderCase.
    std::string label;
    // Runs inside the first event, from the front-most listener; a, b, c are the scene's
    // children at z 0, 1, 2 and each carries a logger; "inner" is a's child.
    std::function<void(EventTestScene& scene, Node* a, Node* b, Node* c, Node* inner)> change;
    // Differs from the unchanged order only where the change takes a listener away before its
    // turn; new positions and new listeners do not show here yet.
    Log during;  // the first event, after the change
    Log after;   // the next event
};

// The using-declarations make the fixture's protected helpers public. The changes are plain
// lambdas outside the class and could not call them otherwise.
class OrderChangeTest : public EventTestScene, public ::testing::WithParamInterface<OrderChangeCase> {
public:
    using EventTestScene::addNode;
    using EventTestScene::addTouchLogger;
};

// Sends two touches to an unchanged tree, a third during which the front-most listener makes the
// change, and a fourth that must see the result. The node that the changes receive as c is called
// front here, since c is the case itself.
TEST_P(OrderChangeTest, NextEventSeesTheChangedTree) {
    const OrderChangeCase& c = GetParam();
    Node* a = addNode(nullptr, 0);
    Node* b = addNode(nullptr, 1);
    Node* front = addNode(nullptr, 2);
    Node* inner = addNode(a, 0);
    addTouchLogger("a", a, false);
    addTouchLogger("b", b, false);
    addTouchLogger("inner", inner, false);
    // Takes the place of a logger on the front node. Being called first, it makes the change while
    // all the other listeners still have their turn ahead.
    auto* changer = EventListenerTouchOneByOne::create();
    bool armed = false;  // the change runs once, in the event that arms it
    // The flag and the case are captured by reference, so setting armed later in the test reaches
    // this handler. The nodes are copied as plain pointers.
    changer->onTouchBegan = [&, a, b, front, inner](Touch*, Event*) {
        m_log.push_back("c:began");
        // The flag is cleared before the change runs, not after it, so the change cannot start a
        // second time from within itself.
        if (std::exchange(armed, false))
            c.change(*this, a, b, front, inner);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(changer, front);
    // Twice unchanged first, so the order is cached before the change.
    touchDown(0);
    // The inner node is a's child at z 0, so it is drawn over a and comes before it, while both
    // stay behind b at z 1.
    EXPECT_EQ(takeLog(), (Log{"c:began", "b:began", "inner:began", "a:began"}));
    touchUp(0);
    touchDown(1);
    EXPECT_EQ(takeLog(), (Log{"c:began", "b:began", "inner:began", "a:began"}));
    touchUp(1);
    armed = true;
    // Id 1 is free again after its touchUp. This touch stays down, which is why the next one uses
    // id 2.
    touchDown(1);
    EXPECT_EQ(takeLog(), c.during);
    touchDown(2);
    EXPECT_EQ(takeLog(), c.after);
}

// The pairs of logs separate two rules. Removing or hiding b, or removing a's listeners, counts at
// once, so they are missing from the running event too. Reordering, moving and adding wait: with a
// lifted to z 9 the running event still goes c, b, inner, a, and the next goes inner, a, c, b.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderChangeTest,
    ::testing::Values(OrderChangeCase{"Unchanged",
                                      [](EventTestScene&, Node*, Node*, Node*, Node*) {},
                                      {"c:began", "b:began", "inner:began", "a:began"},
                                      {"c:began", "b:began", "inner:began", "a:began"}},
                      OrderChangeCase{
                          "ReorderedToTheFront",
                          [](EventTestScene&, Node* a, Node*, Node*, Node*) { a->setLocalZOrder(9); },
                          {"c:began", "b:began", "inner:began", "a:began"},
                          {"inner:began", "a:began", "c:began", "b:began"}},
                      OrderChangeCase{"ChildMovedBehindItsParent",
                                      [](EventTestScene&, Node*, Node*, Node*, Node* inner) {
                                          // A negative z puts the child behind its own parent, so
                                          // in the next event a comes before inner.
                                          inner->setLocalZOrder(-1);
                                      },
                                      {"c:began", "b:began", "inner:began", "a:began"},
                                      {"c:began", "b:began", "a:began", "inner:began"}},
                      OrderChangeCase{
                          "NodeRemoved",
                          [](EventTestScene&, Node*, Node* b, Node*, Node*) { b->removeFromParent(); },
                          {"c:began", "inner:began", "a:began"},
                          {"c:began", "inner:began", "a:began"}},
                      OrderChangeCase{"NodeMovedUnderAnotherParent",
                                      [](EventTestScene&, Node* a, Node*, Node* front, Node* inner) {
                                          // Holds the node while it has no parent, as removeChild
                                          // gives up the reference that a had.
                                          RefPtr<Node> keep(inner);
                                          // With false the listener stays registered through the
                                          // move, so inner still receives in both events.
                                          a->removeChild(inner, false);
                                          front->addChild(inner, 1);
                                      },
                                      // Back in the running tree before its turn comes: it still receives.
                                      {"c:began", "b:began", "inner:began", "a:began"},
                                      {"inner:began", "c:began", "b:began", "a:began"}},
                      OrderChangeCase{"NodeAddedInFront",
                                      [](EventTestScene& scene, Node*, Node*, Node*, Node*) {
                                          // The cast is valid because only OrderChangeTest passes
                                          // itself to these changes; the case type names the base
                                          // class as it is declared before the fixture.
                                          auto& self = static_cast<OrderChangeTest&>(scene);
                                          // At z 5 the new node is in front of the node at 2 whose
                                          // handler is running, so it is called first in the next
                                          // event.
                                          self.addTouchLogger("new", self.addNode(nullptr, 5), false);
                                      },
                                      {"c:began", "b:began", "inner:began", "a:began"},
                                      {"new:began", "c:began", "b:began", "inner:began", "a:began"}},
                      OrderChangeCase{"ListenerAddedToAnExistingNode",
                                      [](EventTestScene& scene, Node*, Node* b, Node*, Node*) {
                                          // Shares b's node but was registered later, so it
                                          // follows b directly. It misses the running event even
                                          // though b's turn is still to come.
                                          static_cast<OrderChangeTest&>(scene).addTouchLogger("b2", b, false);
                                      },
                                      {"c:began", "b:began", "inner:began", "a:began"},
                                      {"c:began", "b:began", "b2:began", "inner:began", "a:began"}},
                      OrderChangeCase{
                          "ListenersOfANodeRemoved",
                          [](EventTestScene&, Node* a, Node*, Node*, Node*) {
                              // Without the recursive argument only a's own listeners go; the one
                              // on its child inner goes on receiving.
                              Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(a);
                          },
                          {"c:began", "b:began", "inner:began"},
                          {"c:began", "b:began", "inner:began"}},
                      OrderChangeCase{"HiddenThenShownAgain",
                                      [](EventTestScene&, Node* a, Node* b, Node*, Node*) {
                                          b->setVisible(false);
                                          // This puts a level with b at z 1. The reordered node
                                          // counts as the later arrival, so a and its child now
                                          // come before b.
                                          a->setLocalZOrder(1);
                                          b->setVisible(true);
                                      },
                                      {"c:began", "b:began", "inner:began", "a:began"},
                                      {"c:began", "inner:began", "a:began", "b:began"}},
                      OrderChangeCase{
                          "Hidden",
                          [](EventTestScene&, Node*, Node* b, Node*, Node*) { b->setVisible(false); },
                          {"c:began", "inner:began", "a:began"},
                          {"c:began", "inner:began", "a:began"}}),
    [](const ::testing::TestParamInfo<OrderChangeCase>& info) { return info.param.label; });

// Follows one parent through adding, reordering and removing, and reads the list after each step
// with no event or frame in between.
TEST_F(EventDispatcherTest, SortedChildrenFollowEveryChange) {
    // The draw order is a view of the node's own cache: no copy, and always current.
    Node* parent = addNode(nullptr);
    Node* a = addNode(parent, 1);
    Node* b = addNode(parent, 0);
    Node* c = addNode(parent, 1);
    // The address is kept, not a copy, so the second call can be checked to return the very same
    // vector.
    const std::vector<Node*>* first = &parent->getSortedChildren();
    // Sorted by z ascending, with equals in the order of insertion: b at 0, then a and c, both at
    // 1.
    EXPECT_EQ(*first, (std::vector<Node*>{b, a, c}));
    EXPECT_EQ(&parent->getSortedChildren(), first);
    parent->reorderChild(a, 1);  // the same z again: moved in front of its equals
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{b, c, a}));
    parent->removeChild(b);
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{c, a}));
    // The lowest z is drawn first, so a node added last can still stand at the front of the list.
    Node* d = addNode(parent, -3);
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{d, c, a}));
}

// --- registration --------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, RejectsInvalidRegistrations) {
    Node* node = addNode(nullptr);
    auto* listener = EventListenerTouchOneByOne::create();
    EXPECT_FALSE(dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, node));
    EXPECT_FALSE(dispatcher()->addEventListenerWithSceneGraphPriority(listener, nullptr));
    // Zero is not a valid fixed priority: negative ones run before the scene graph's listeners and
    // positive ones after them.
    EXPECT_FALSE(dispatcher()->addEventListenerWithFixedPriority(listener, 0));
    EXPECT_FALSE(dispatcher()->addEventListenerWithFixedPriority(nullptr, 1));
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 0u);

    ASSERT_TRUE(dispatcher()->addEventListenerWithSceneGraphPriority(listener, node));
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_EQ(listener->getAssociatedNode(), node);
    // A listener belongs to one registration at a time.
    EXPECT_FALSE(dispatcher()->addEventListenerWithSceneGraphPriority(listener, node));
    EXPECT_FALSE(dispatcher()->addEventListenerWithFixedPriority(listener, 3));
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 1u);

    // Removal also clears the link to the node, so the listener is as free as a new one.
    dispatcher()->removeEventListener(listener);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 0u);
    dispatcher()->removeEventListener(listener);  // a second removal is harmless
    dispatcher()->removeEventListener(nullptr);
}

TEST_F(EventDispatcherTest, RemovedListenerCanBeAddedAgain) {
    Node* node = addNode(nullptr);
    // Keeps the listener alive between its removal and its second registration, whoever else lets
    // go of it.
    RefPtr<EventListenerTouchOneByOne> listener = addTouchLogger("a", node, false);
    dispatcher()->removeEventListener(listener.get());
    touchDown(0);
    EXPECT_TRUE(takeLog().empty());
    // The second registration may be of the other kind: a listener that was tied to a node comes
    // back with a fixed priority.
    ASSERT_TRUE(dispatcher()->addEventListenerWithFixedPriority(listener.get(), -1));
    touchDown(1);
    EXPECT_EQ(takeLog(), (Log{"a:began"}));
}

// The dispatcher calls handlers in place: one that replaces or unsets itself mid-call must still
// finish with its own captures (a long string, so that a freed one shows under the sanitizers).
TEST_F(EventDispatcherTest, AHandlerReplacingItselfFinishesItsCallAndTheNewOneRunsNext) {
    Node* node = addNode(nullptr);
    // This logger claims its touch by default. It has to, as only a claimed touch brings the ended
    // handler its call.
    EventListenerTouchOneByOne* listener = addTouchLogger("a", node);
    const std::string first = "the first began handler, long enough to live on the heap";
    listener->onTouchBegan = [this, listener, first](Touch*, Event*) {
        // Assigning here replaces the very function that is running, so the captures read below
        // must be kept alive by the caller until it returns.
        listener->onTouchBegan = [this](Touch*, Event*) {
            m_log.push_back("second:began");
            return true;
        };
        m_log.push_back(first);  // read after its own replacement
        return true;
    };
    const std::string ending = "the ended handler that unsets itself, also on the heap";
    listener->onTouchEnded = [this, listener, ending](Touch*, Event*) {
        // The same with an empty function: the text is still logged after the member has been
        // unset.
        listener->onTouchEnded = nullptr;
        m_log.push_back(ending);
    };
    touchDown(0);
    touchUp(0);
    touchDown(1);
    touchUp(1);
    // The first press and release give the two long texts. The second press reaches the new
    // handler, and its release logs nothing because the ended handler is empty by then.
    EXPECT_EQ(takeLog(), (Log{first, ending, "second:began"}));
    EXPECT_FALSE(listener->onTouchEnded);
}

// --- who receives --------------------------------------------------------------------------------

struct AvailabilityCase {
    std::string label;
    // Changes the tree (parent -> child, the child carries the listener) before a touch.
    std::function<void(Node* parent, Node* child, EventListener* listener)> change;
    // Tells whether the child's listener gets the touch; the control listener gets it in every
    // case.
    bool receives;
};

class AvailabilityTest : public EventTestScene, public ::testing::WithParamInterface<AvailabilityCase> {};

// Applies one change to a parent and child, then sends a touch. The control logger has no node, so
// the change cannot affect it, and its line proves that the touch was dispatched even when the
// child is left out.
TEST_P(AvailabilityTest, OnlyRunningDrawnEnabledUnpausedListenersReceive) {
    // These references keep both nodes alive through the cases that take the parent out of the
    // scene.
    RefPtr<Node> parent = addNode(nullptr);
    RefPtr<Node> child = addNode(parent.get());
    EventListener* listener = addTouchLogger("child", child.get(), false);
    // Fixed priority 1 runs after the scene graph, so the control's line always comes second in
    // the expected log.
    addTouchLogger("control", nullptr, false, false, 1);
    GetParam().change(parent.get(), child.get(), listener);
    touchDown(0);
    const Log expected = GetParam().receives ? Log{"child:began", "control:began"} : Log{"control:began"};
    EXPECT_EQ(takeLog(), expected);
}

// Visibility is inherited but pausing is not: hiding the parent silences the child, while pausing
// only the parent leaves the child receiving. The pause reaches the child only through the
// dispatcher's recursive call.
INSTANTIATE_TEST_SUITE_P(
    Cases, AvailabilityTest,
    ::testing::Values(
        AvailabilityCase{"Plain", [](Node*, Node*, EventListener*) {}, true},
        AvailabilityCase{"Invisible", [](Node*, Node* c, EventListener*) { c->setVisible(false); }, false},
        AvailabilityCase{"InvisibleAncestor", [](Node* p, Node*, EventListener*) { p->setVisible(false); },
                         false},
        AvailabilityCase{"VisibleAgain",
                         [](Node* p, Node*, EventListener*) {
                             p->setVisible(false);
                             p->setVisible(true);
                         },
                         true},
        AvailabilityCase{"NodePaused", [](Node*, Node* c, EventListener*) { c->pause(); }, false},
        AvailabilityCase{"ParentPausedOnly", [](Node* p, Node*, EventListener*) { p->pause(); }, true},
        AvailabilityCase{"PausedRecursively",
                         [](Node* p, Node*, EventListener*) {
                             Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(
                                 p, true);
                         },
                         false},
        AvailabilityCase{"ResumedRecursively",
                         [](Node* p, Node*, EventListener*) {
                             auto* d = Director::getInstance()->getEventDispatcher();
                             d->pauseEventListenersForTarget(p, true);
                             d->resumeEventListenersForTarget(p, true);
                         },
                         true},
        AvailabilityCase{"ListenerDisabled", [](Node*, Node*, EventListener* l) { l->setEnabled(false); },
                         false},
        AvailabilityCase{"RemovedFromScene", [](Node* p, Node*, EventListener*) { p->removeFromParent(); },
                         false},
        AvailabilityCase{"RemovedAndAddedBack",
                         [](Node* p, Node*, EventListener*) {
                             // The parent is read first, because after the removal the node no
                             // longer knows where it belonged.
                             Node* scene = p->getParent();
                             // Removed without cleanup, so the child's listener is still
                             // registered when the subtree returns and needs no second
                             // registration.
                             p->removeFromParentAndCleanup(false);
                             scene->addChild(p);
                         },
                         true}),
    [](const ::testing::TestParamInfo<AvailabilityCase>& info) { return info.param.label; });

// A listener may be registered before its node runs. It then counts as registered but paused, and
// entering the running scene wakes it with no further call.
TEST_F(EventDispatcherTest, ListenerOfNodeOutsideTheSceneWaitsUntilItRuns) {
    RefPtr<Node> loose = Node::create();
    EventListener* listener = addTouchLogger("loose", loose.get(), false);
    EXPECT_TRUE(listener->isPaused());
    touchDown(0);
    EXPECT_TRUE(takeLog().empty());
    m_scene->addChild(loose.get());
    EXPECT_FALSE(listener->isPaused());
    touchDown(1);
    EXPECT_EQ(takeLog(), (Log{"loose:began"}));
}

TEST_F(EventDispatcherTest, ListenersOfANewSceneStartWhenItRuns) {
    RefPtr<Scene> next = Scene::create();
    Node* node = Node::create();
    next->addChild(node);
    addTouchLogger("old", addNode(nullptr), false);
    addTouchLogger("new", node, false);
    // The switch waits for the director's next loop, so the touch that follows still goes to the
    // old scene.
    Director::getInstance()->replaceScene(next.get());
    touchDown(0);
    EXPECT_EQ(takeLog(), (Log{"old:began"}));
    // Here the new scene takes over. The fixture's m_scene is a weak pointer to the old one and
    // must not be used after this.
    Director::getInstance()->mainLoop(0.f);
    touchDown(1);
    EXPECT_EQ(takeLog(), (Log{"new:began"}));
}

// --- removal -------------------------------------------------------------------------------------

TEST_F(EventDispatcherTest, RemoveForTargetRecursiveOrNot) {
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "flat");
        Node* parent = addNode(nullptr);
        Node* child = addNode(parent);
        addTouchLogger("parent", parent, false);
        addTouchLogger("child", child, false);
        // At z -1 it lies behind the parent, so its line is the last in either expected log.
        addTouchLogger("other", addNode(nullptr, -1), false);
        dispatcher()->removeEventListenersForTarget(parent, recursive);
        EXPECT_FALSE(dispatcher()->hasEventListenersForTarget(parent));
        EXPECT_EQ(dispatcher()->hasEventListenersForTarget(child), !recursive);
        touchDown(0);
        // Lifted so that the second round can press with the same id.
        touchUp(0);
        const Log expected = recursive ? Log{"other:began"} : Log{"child:began", "other:began"};
        EXPECT_EQ(takeLog(), expected);
        // Clears what this round left, so the next one starts with no listeners and an empty
        // scene.
        dispatcher()->removeAllEventListeners();
        EXPECT_EQ(dispatcher()->getEventListenerCount(), 0u);
        m_scene->removeAllChildren();
    }
}

TEST_F(EventDispatcherTest, DestroyedNodeTakesItsListenersAlong) {
    // Outlives the node on purpose, so the listener can still be inspected after its node is
    // destroyed.
    RefPtr<EventListenerTouchOneByOne> kept;
    {
        Node* node = addNode(nullptr);
        kept = addTouchLogger("gone", node, false);
        addTouchLogger("gone2", node, false);
        // Gives up the references that create() left in the pool. Without this the node would
        // survive its removal and the test would check nothing.
        drainPool();
        node->removeFromParent();  // the scene held the only reference
    }
    EXPECT_FALSE(kept->isRegistered());
    // The link must be cleared and not left pointing at the destroyed node.
    EXPECT_EQ(kept->getAssociatedNode(), nullptr);
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 0u);
    touchDown(0);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(EventDispatcherTest, DroppingAHandlerThatOwnsItsNodeIsSafe) {
    // The handler is the node's only owner: removing the listener destroys the node, whose
    // destructor calls back into the dispatcher.
    RefPtr<Node> node = addNode(nullptr);
    auto* listener = EventListenerTouchOneByOne::create();
    // The capture copies the RefPtr, so the handler holds a reference of its own to the node.
    listener->onTouchBegan = [owner = node](Touch*, Event*) { return false; };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node.get());
    node->removeFromParent();
    Node* raw = node.get();
    node = nullptr;
    dispatcher()->removeEventListenersForTarget(raw, false);
    EXPECT_EQ(dispatcher()->getEventListenerCount(), 0u);
}

// Leaves the engine in its most entangled state, with a node held by a handler and a touch in
// progress, and lets the fixture's TearDown take it apart. The check is that this ends without a
// crash or a sanitizer report.
TEST_F(EventDispatcherTest, EngineTeardownWithListenersIsClean) {
    Node* node = addNode(nullptr);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [keep = RefPtr<Node>(node)](Touch*, Event*) { return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // Never lifted, so that the dispatcher is still tracking this touch when the director is
    // destroyed.
    touchDown(0);
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1u);
    // TearDown destroys the director while a handler owns a node and a touch is down.
}

}  // namespace
}  // namespace engine
