// Clipping nodes: the clip rectangle follows the node's transform into window space, surrounds
// exactly the children's drawing, and nested clips intersect.

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/RenderQueue.h"

namespace engine::testing {
namespace {

using ClippingNodeTest = SceneGraphTest;
using Type = RenderCommand::Type;

// Reduces the queue to its order of command types, so the nesting of clips can be compared in one
// step.
std::vector<Type> typesOf(const RenderQueue& queue) {
    std::vector<Type> types;
    for (const RenderCommand& command : queue.commands())
        types.push_back(command.type);
    return types;
}

TEST_F(ClippingNodeTest, WrapsChildrenInTransformedAndIntersectedClips) {
    // Declared before any node is created, so the pool takes them in and releases them when the
    // test ends.
    AutoreleasePool pool;
    Node* root = Node::create();
    ClippingNode* outer = ClippingNode::create(Rect(0, 0, 10, 10));
    ASSERT_NE(outer, nullptr);
    EXPECT_STREQ(outer->getDescription(), "ClippingNode");
    // With position 50 and scale 2, the region from (0,0) to (10,10) covers (50,50) to (70,70) in
    // the window, which is the 20 by 20 rectangle expected of the first command.
    outer->setPosition(50, 50);
    outer->setScale(2.f);
    root->addChild(outer);
    outer->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 100, 100));
    ClippingNode* inner = ClippingNode::create(Rect(5, 5, 20, 20));
    outer->addChild(inner, 1);
    inner->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 100, 100));
    root->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 10, 10), 1);  // after: unclipped

    RenderQueue queue;
    root->visit(queue, AffineTransform(), 255, Color3B::white());
    // Each clipping node puts a push before its children's drawing and a pop after it, so the
    // inner pair sits inside the outer one. A pop carries the clip that is in force after it.
    ASSERT_EQ(typesOf(queue),
              (std::vector<Type>{Type::PushClip, Type::Triangles, Type::PushClip, Type::Triangles,
                                 Type::PopClip, Type::PopClip, Type::Triangles}));
    const auto& commands = queue.commands();
    expectNear(commands[0].clipRect, Rect(50, 50, 20, 20));
    // Inner (5,5)-(25,25) at scale 2 is (60,60)-(100,100); inside the outer clip only (60,60)-(70,70).
    expectNear(commands[2].clipRect, Rect(60, 60, 10, 10));
    expectNear(commands[4].clipRect, Rect(50, 50, 20, 20));  // back to the outer clip
    EXPECT_TRUE(commands[5].clipRect.isEmpty());             // no clip at all
}

TEST_F(ClippingNodeTest, RotatedClipUsesItsBoundsAndRegionChangesApply) {
    AutoreleasePool pool;
    ClippingNode* clip = ClippingNode::create();
    clip->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 5, 5));
    RenderQueue queue;
    clip->visit(queue, AffineTransform(), 255, Color3B::white());
    EXPECT_EQ(typesOf(queue), (std::vector<Type>{Type::Triangles}));  // no region: unclipped

    // The region spans 10 to each side and 5 up and down. The quarter turn swaps these extents,
    // and the move to (100,100) makes it (95,90) to (105,110), so 10 wide and 20 high.
    clip->setClippingRegion(Rect(-10, -5, 20, 10));
    clip->setRotation(90);
    clip->setPosition(100, 100);
    // The queue is emptied before each visit, so the counts cover that visit alone.
    queue.clear();
    clip->visit(queue, AffineTransform(), 255, Color3B::white());
    ASSERT_EQ(queue.commands().size(), 3u);
    expectNear(queue.commands()[0].clipRect, Rect(95, 90, 10, 20));

    // A hidden node emits nothing, not even an empty pair of push and pop.
    clip->setVisible(false);
    queue.clear();
    clip->visit(queue, AffineTransform(), 255, Color3B::white());
    EXPECT_TRUE(queue.commands().empty());

    clip->setVisible(true);
    clip->clearClippingRegion();
    queue.clear();
    clip->visit(queue, AffineTransform(), 255, Color3B::white());
    EXPECT_EQ(typesOf(queue), (std::vector<Type>{Type::Triangles}));
}

}  // namespace
}  // namespace engine::testing
