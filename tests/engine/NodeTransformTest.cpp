// Node transforms: placement by anchor, rotation (clockwise), scale, ignoring the anchor for
// position, conversion between node and world space through transformed parents, bounding boxes.

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine::testing {
namespace {

struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX;
    float scaleY;
    float rotation;
    bool ignoreAnchor;
    Vec2 localPoint;
    Vec2 expectedInParent;
};

const TransformCase kTransformCases[] = {
    // With the anchor at the centre, the centre sits on the position.
    {"centre anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, false, {10, 5}, {100, 50}},
    {"corner of centred", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, false, {0, 0}, {90, 45}},
    // Layers and scenes place their bottom-left corner but still turn about the anchor.
    {"ignore anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, true, {0, 0}, {100, 50}},
    {"ignore anchor rotated", {0, 0}, {0.5f, 0.5f}, {20, 10}, 1, 1, 180, true, {0, 0}, {20, 10}},
    // Positive rotation is clockwise: +x turns to -y.
    {"clockwise 90", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {10, 0}, {0, -10}},
    {"clockwise 90 y", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {0, 10}, {10, 0}},
    {"scale about anchor", {50, 50}, {0.5f, 0.5f}, {10, 10}, 2, 3, 0, false, {10, 10}, {60, 65}},
    {"scale and rotate", {0, 0}, {0, 0}, {10, 10}, 2, 1, 90, false, {1, 0}, {0, -2}},
    {"negative scale mirrors", {0, 0}, {0.5f, 0.5f}, {10, 10}, -1, 1, 0, false, {0, 0}, {5, -5}},
};

class NodeTransformCaseTest : public SceneGraphTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformCaseTest, PlacesPointsInParentAndBack) {
    const TransformCase& c = GetParam();
    AutoreleasePool pool;
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);

    expectNear(node->getNodeToParentTransform().apply(c.localPoint), c.expectedInParent);
    // The parent sits at the world origin untransformed, so world = parent space.
    expectNear(node->convertToWorldSpace(c.localPoint), c.expectedInParent);
    expectNear(node->convertToNodeSpace(c.expectedInParent), c.localPoint);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeTransformCaseTest, ::testing::ValuesIn(kTransformCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

using NodeSpaceTest = SceneGraphTest;

TEST_F(NodeSpaceTest, ConvertsThroughRotatedAndScaledAncestors) {
    AutoreleasePool pool;
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setRotation(90);  // clockwise: the child's +x points down in the world
    Node* middle = Node::create();
    middle->setScale(2.f);
    middle->setPosition(10, 0);
    Node* leaf = Node::create();
    leaf->setContentSize(Size(4, 4));
    leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
    leaf->setPosition(5, 0);
    root->addChild(middle);
    middle->addChild(leaf);

    // leaf centre (2,2) -> middle (5,0) -> root (10 + 10, 0) = (20, 0) -> world (100, 80).
    expectNear(leaf->convertToWorldSpace(Vec2(2, 2)), Vec2(100, 80));
    // leaf (3,2) is one point right of the centre: x2 scale, then turned down.
    expectNear(leaf->convertToWorldSpace(Vec2(3, 2)), Vec2(100, 78));
    expectNear(leaf->convertToNodeSpace(Vec2(100, 78)), Vec2(3, 2));
    expectNear(leaf->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(100, 80));
    expectNear(leaf->convertToNodeSpaceAR(Vec2(100, 80)), Vec2(0, 0));

    // Round trip of an arbitrary point.
    const Vec2 world(123.5f, 42.25f);
    expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(world)), world);
}

TEST_F(NodeSpaceTest, BoundingBoxIsAxisAlignedInParentSpace) {
    AutoreleasePool pool;
    Node* node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(50, 50);
    expectNear(node->getBoundingBox(), Rect(40, 45, 20, 10));

    node->setRotation(90);
    expectNear(node->getBoundingBox(), Rect(45, 40, 10, 20));

    node->setRotation(45);
    const float half = (20.f + 10.f) * 0.5f / std::sqrt(2.f);
    expectNear(node->getBoundingBox(), Rect(50 - half, 50 - half, 2 * half, 2 * half));

    node->setRotation(0);
    node->setScale(2.f, 0.5f);
    expectNear(node->getBoundingBox(), Rect(30, 47.5f, 40, 5));
}

TEST_F(NodeSpaceTest, LayersAndScenesFillTheWindowFromTheirCorner) {
    AutoreleasePool pool;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(400, 300));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_STREQ(layer->getDescription(), "Layer");
    scene->addChild(layer);
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
    // Scaling a layer keeps its centre in place.
    layer->setScale(0.5f);
    expectNear(layer->convertToWorldSpace(Vec2(200, 150)), Vec2(210, 170));
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(110, 95));
}

}  // namespace
}  // namespace engine::testing
