// The node tree: draw order by z-order and insertion, reordering, children behind their parent,
// entering and leaving the running scene (also when the tree changes meanwhile), reference-counted
// lifetimes through the autorelease pool, and cascading of opacity and colour.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "NodeTestSupport.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/render/RenderQueue.h"

namespace engine::testing {
namespace {

using NodeHierarchyTest = SceneGraphTest;

TEST_F(NodeHierarchyTest, DrawsByZOrderThenInsertionWithNegativeChildrenBehindTheParent) {
    AutoreleasePool pool;
    std::vector<std::string> log;
    ProbeNode* parent = ProbeNode::create("parent", &log);
    parent->addChild(ProbeNode::create("a0", &log), 0);
    parent->addChild(ProbeNode::create("b2", &log), 2);
    parent->addChild(ProbeNode::create("c-1", &log), -1);
    parent->addChild(ProbeNode::create("d0", &log), 0);
    parent->addChild(ProbeNode::create("e-5", &log), -5);
    parent->addChild(ProbeNode::create("f2", &log), 2);

    RenderQueue queue;
    parent->visit(queue, AffineTransform(), 255, Color3B::white());
    EXPECT_EQ(log, (std::vector<std::string>{"e-5", "c-1", "parent", "a0", "d0", "b2", "f2"}));
    // getChildren keeps insertion order.
    ASSERT_EQ(parent->getChildrenCount(), 6u);
    EXPECT_EQ(parent->getChildren()[0]->getLocalZOrder(), 0);
    EXPECT_EQ(parent->getChildren()[2]->getLocalZOrder(), -1);
}

TEST_F(NodeHierarchyTest, ReorderingMovesBehindEqualsAndHidingSkipsSubtrees) {
    AutoreleasePool pool;
    std::vector<std::string> log;
    ProbeNode* parent = ProbeNode::create("p", &log);
    ProbeNode* a = ProbeNode::create("a", &log);
    ProbeNode* b = ProbeNode::create("b", &log);
    ProbeNode* c = ProbeNode::create("c", &log);
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 1);
    c->addChild(ProbeNode::create("c.child", &log));

    RenderQueue queue;
    auto draw = [&] {
        log.clear();
        queue.clear();
        parent->visit(queue, AffineTransform(), 255, Color3B::white());
        return log;
    };
    EXPECT_EQ(draw(), (std::vector<std::string>{"p", "a", "b", "c", "c.child"}));

    // Same z again: a becomes the newest arrival of z 1 and draws last.
    parent->reorderChild(a, 1);
    EXPECT_EQ(draw(), (std::vector<std::string>{"p", "b", "c", "c.child", "a"}));

    c->setLocalZOrder(-3);
    EXPECT_EQ(draw(), (std::vector<std::string>{"c", "c.child", "p", "b", "a"}));
    EXPECT_EQ(c->getLocalZOrder(), -3);

    c->setVisible(false);
    EXPECT_EQ(draw(), (std::vector<std::string>{"p", "b", "a"}));

    // Reordering a node that is not a child changes nothing.
    Node* stranger = Node::create();
    parent->reorderChild(stranger, -10);
    EXPECT_EQ(stranger->getLocalZOrder(), 0);
}

TEST_F(NodeHierarchyTest, ChildrenInDrawOrderAreDrawnFromTheirOwnListAndOthersFromASortedCopy) {
    AutoreleasePool pool;
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    parent->addChild(a, 0);
    parent->addChild(b, 2);
    EXPECT_EQ(&parent->getSortedChildren(), &parent->getChildren());
    Node* behind = Node::create();
    parent->addChild(behind, -1);  // out of order: drawn from a sorted copy
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{behind, a, b}));
    EXPECT_NE(&parent->getSortedChildren(), &parent->getChildren());
    parent->removeChild(behind);  // in order again
    EXPECT_EQ(&parent->getSortedChildren(), &parent->getChildren());
    parent->reorderChild(a, 2);  // a arrives after b among equals
    EXPECT_EQ(parent->getSortedChildren(), (std::vector<Node*>{b, a}));
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{a, b}));

    // Names are kept for the nodes given one; the others have none.
    EXPECT_EQ(a->getName(), "");
    b->setName("score");
    EXPECT_EQ(parent->getChildByName("score"), b);
    EXPECT_EQ(parent->getChildByName(""), a);
    b->setName("");
    EXPECT_EQ(parent->getChildByName("score"), nullptr);
}

TEST_F(NodeHierarchyTest, RefusesToCorruptTheTree) {
    AutoreleasePool pool;
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    Node* other = Node::create();
    other->addChild(b);  // already has a parent
    a->addChild(a);      // itself
    a->addChild(nullptr);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    a->removeChild(other);  // not a child
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeHierarchyTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    {
        AutoreleasePool pool;
        Scene* scene = Scene::create();
        ProbeNode* parent = ProbeNode::create("parent", &log);
        parent->addChild(ProbeNode::create("child", &log));
        scene->addChild(parent);
        EXPECT_FALSE(parent->isRunning());
        Director::getInstance()->runWithScene(scene);
        EXPECT_TRUE(parent->isRunning());
        EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child"}));

        // Added to a running parent: enters at once.
        log.clear();
        ProbeNode* late = ProbeNode::create("late", &log);
        parent->addChild(late);
        EXPECT_TRUE(late->isRunning());
        EXPECT_EQ(log, (std::vector<std::string>{"enter late"}));

        log.clear();
        parent->removeFromParent();
        EXPECT_FALSE(parent->isRunning());
        EXPECT_FALSE(late->isRunning());
        EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child", "exit late"}));
    }
}

TEST_F(NodeHierarchyTest, SurvivesTreeChangesMadeWhileEnteringAndExiting) {
    std::vector<std::string> log;
    int destroyed = 0;  // outlives the pool, which destroys the nodes
    AutoreleasePool pool;
    Scene* scene = Scene::create();
    ProbeNode* parent = ProbeNode::create("parent", &log, &destroyed);
    ProbeNode* first = ProbeNode::create("first", &log, &destroyed);
    ProbeNode* second = ProbeNode::create("second", &log, &destroyed);
    parent->addChild(first);
    parent->addChild(second);
    scene->addChild(parent);

    // While entering, the first child removes its sibling and adds a new one.
    bool entered = false;
    first->onEnterHook = [&](ProbeNode*) {
        if (std::exchange(entered, true))
            return;
        second->removeFromParent();
        parent->addChild(ProbeNode::create("added", &log, &destroyed));
    };
    Director::getInstance()->runWithScene(scene);
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(parent->getChildren()[1]->getParent(), parent);
    EXPECT_TRUE(parent->getChildren()[1]->isRunning());
    EXPECT_FALSE(second->isRunning());

    // While exiting, a child removes itself.
    bool exited = false;
    first->onExitHook = [&](ProbeNode* self) {
        if (std::exchange(exited, true))
            return;
        self->removeFromParent();
    };
    parent->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(destroyed, 0);  // all still held by the pool
}

TEST_F(NodeHierarchyTest, AutoreleasedNodesLiveUntilTheDrainUnlessRetained) {
    int destroyed = 0;
    Node* keeper = nullptr;
    {
        AutoreleasePool pool;
        keeper = Node::create();
        keeper->retain();
        ProbeNode::create("loose", nullptr, &destroyed);
        keeper->addChild(ProbeNode::create("child", nullptr, &destroyed));
        EXPECT_EQ(destroyed, 0);
        pool.drain();
        EXPECT_EQ(destroyed, 1);  // the loose node; the child is held by its parent
        ASSERT_EQ(keeper->getChildrenCount(), 1u);
        EXPECT_EQ(keeper->getChildren()[0]->getReferenceCount(), 1u);

        // Removal releases the child at once when nothing else holds it.
        keeper->removeAllChildren();
        EXPECT_EQ(destroyed, 2);

        // A child that someone else retains outlives its parent and forgets it.
        ProbeNode* held = ProbeNode::create("held", nullptr, &destroyed);
        held->retain();
        keeper->addChild(held);
        pool.drain();
        keeper->release();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(held->getParent(), nullptr);
        held->release();
        EXPECT_EQ(destroyed, 3);
    }
}

TEST_F(NodeHierarchyTest, RemovingANodeWhoseActionRunsStopsTheActionSafely) {
    int destroyed = 0;
    {
        AutoreleasePool pool;
        Scene* scene = Scene::create();
        Director* director = Director::getInstance();
        NullRenderBackend backend;
        director->setRenderBackend(&backend);
        director->runWithScene(scene);
        ProbeNode* node = ProbeNode::create("mover", nullptr, &destroyed);
        scene->addChild(node);
        node->runAction(DriftBy::create(1.f, 60.f));
        director->mainLoop(1.f / 60.f);
        EXPECT_NEAR(node->getPositionX(), 1.f, 1e-3f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

        node->removeFromParent();  // with cleanup: the action stops
        director->mainLoop(1.f / 60.f);
        director->mainLoop(1.f / 60.f);
        EXPECT_EQ(destroyed, 1);  // the pool and the action manager let it go
        EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);

        // Without cleanup an action pauses while away and resumes on the next entry.
        Node* kept = Node::create();
        kept->retain();
        scene->addChild(kept);
        kept->runAction(DriftBy::create(1.f, 60.f));
        director->mainLoop(1.f / 60.f);
        kept->removeFromParentAndCleanup(false);
        director->mainLoop(1.f / 60.f);
        EXPECT_NEAR(kept->getPositionX(), 1.f, 1e-3f);
        scene->addChild(kept);
        director->mainLoop(1.f / 60.f);
        EXPECT_NEAR(kept->getPositionX(), 2.f, 1e-3f);
        kept->release();
        director->setRenderBackend(nullptr);
    }
}

TEST_F(NodeHierarchyTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    AutoreleasePool pool;
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setOpacity(128);
    root->setColor(Color3B{255, 0, 128});
    middle->setOpacity(128);
    leaf->setOpacity(255);

    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);  // nothing cascades by default
    middle->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);  // 255 * 128/255 * 128/255
    root->setCascadeColorEnabled(true);
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B::white());  // middle does not pass colour on
    middle->setCascadeColorEnabled(true);
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{255, 0, 128}));

    // What the renderer uses while drawing agrees with the getters.
    RenderQueue queue;
    root->visit(queue, AffineTransform(), 255, Color3B::white());
    EXPECT_EQ(leaf->getDrawOpacity(), leaf->getDisplayedOpacity());
    EXPECT_EQ(leaf->getDrawColor(), leaf->getDisplayedColor());
    EXPECT_EQ(middle->getDrawOpacity(), middle->getDisplayedOpacity());
}

// A node whose restyle logs its name and runs `then` (which may change the tree).
class RestyleProbe final : public Node {
public:
    static RestyleProbe* create(std::string name, std::vector<std::string>* log) {
        RestyleProbe* node = makeAutoreleased<RestyleProbe>();
        if (node != nullptr) {
            node->m_label = std::move(name);
            node->m_log = log;
        }
        return node;
    }
    void updateStyle() override {
        m_log->push_back(m_label);
        if (then)
            then();
    }
    std::function<void()> then;

private:
    std::string m_label;
    std::vector<std::string>* m_log = nullptr;
};

// A change of look reaches every node once, children before their parent (which lays itself out
// over their new sizes), also while restyles add and remove nodes; the scene and the overlay both.
TEST_F(NodeHierarchyTest, AStyleChangeReachesEveryNodeOnceChildrenFirst) {
    AutoreleasePool pool;
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    RestyleProbe* screen = RestyleProbe::create("screen", &log);
    RestyleProbe* board = RestyleProbe::create("board", &log);
    RestyleProbe* tile = RestyleProbe::create("tile", &log);
    RestyleProbe* header = RestyleProbe::create("header", &log);
    board->addChild(tile);
    screen->addChild(header, 2);  // drawn above the board, restyled in insertion order
    screen->addChild(board, 1);
    scene->addChild(screen);
    Director::getInstance()->runWithScene(scene);
    RestyleProbe* toast = RestyleProbe::create("toast", &log);
    Director::getInstance()->setOverlayNode(toast);

    Director::getInstance()->updateStyleOfScene();
    EXPECT_EQ(log, (std::vector<std::string>{"header", "tile", "board", "screen", "toast"}));

    // The header's restyle drops the board's tile and adds a new one before the walk reaches the
    // board: the dropped tile is not visited, the new one is.
    log.clear();
    header->then = [&] {
        tile->removeFromParent();
        board->addChild(RestyleProbe::create("new tile", &log));
    };
    screen->updateStyleOfTree();
    EXPECT_EQ(log, (std::vector<std::string>{"header", "new tile", "board", "screen"}));

    // A restyle that removes a later sibling leaves it out of the walk; a parent's restyle adding
    // a child behind the walk does not see it restyled.
    log.clear();
    header->then = [&] { board->removeFromParent(); };
    screen->then = [&] { screen->addChild(RestyleProbe::create("late", &log)); };
    screen->updateStyleOfTree();
    EXPECT_EQ(log, (std::vector<std::string>{"header", "screen"}));
}

}  // namespace
}  // namespace engine::testing
