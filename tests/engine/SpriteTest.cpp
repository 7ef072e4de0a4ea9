// Sprites and colour layers as the renderer sees them: vertex positions under transformed parents,
// texture coordinates from point rectangles on textures of any content scale, flips, tint and
// opacity, and the cases that must draw nothing.

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderQueue.h"

namespace engine::testing {
namespace {

using SpriteTest = SceneGraphTest;

// Draws a node as if it were the root. The identity transform, full opacity and white change
// nothing, so the vertices show only what the node and its children contribute.
RenderQueue render(Node* root) {
    RenderQueue queue;
    root->visit(queue, AffineTransform(), 255, Color3B::white());
    return queue;
}

TEST_F(SpriteTest, TakesItsSizeFromTheTextureInPoints) {
    AutoreleasePool pool;
    Texture2D* texture = makeTexture(8, 4, 2.f);  // 2 pixels per point: 4 x 2 points
    // 8 x 4 pixels at 2 pixels per point make 4 x 2 points; positions and rectangles are in points
    // throughout.
    Sprite* whole = Sprite::createWithTexture(texture);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(4, 2));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(whole->getTexture(), texture);
    EXPECT_STREQ(whole->getDescription(), "Sprite");
    // The part is given in points too. With this second sprite the texture has two owners besides
    // its own creation reference, hence the count of at least 3 below.
    Sprite* part = Sprite::createWithTexture(texture, Rect(1, 0, 2, 1));
    EXPECT_EQ(part->getContentSize(), Size(2, 1));
    // The sprite keeps its texture alive.
    EXPECT_GE(texture->getReferenceCount(), 3u);
}

TEST_F(SpriteTest, EmitsOneTintedQuadInWorldSpaceUnderARotatedParent) {
    AutoreleasePool pool;
    Texture2D* texture = makeTexture(8, 4, 2.f);  // 4 x 2 points
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setOpacity(128);
    // Without this the parent's opacity would stay its own and the child's alpha would be 128.
    parent->setCascadeOpacityEnabled(true);
    // In a texture 4 points wide, x from 1 to 3 gives u from 0.25 to 0.75; the full height of 2
    // gives v from 0 to 1.
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(1, 0, 2, 2));
    sprite->setPosition(10, 0);
    sprite->setColor(Color3B{255, 128, 0});
    sprite->setOpacity(128);
    parent->addChild(sprite);

    RenderQueue queue = render(parent);
    ASSERT_EQ(queue.commands().size(), 1u);
    EXPECT_EQ(queue.commands()[0].texture, texture);
    ASSERT_EQ(queue.vertices().size(), 4u);
    EXPECT_EQ(queue.triangleCount(), 2u);
    // Local corners (0,0) (2,0) (0,2) (2,2) sit at (9,-1) .. (11,1) in the parent; turning 90°
    // clockwise maps (x, y) to (y, -x), then the parent's position is added.
    struct Expected {
        Vec2 position;
        float u, v;
    };
    // The order is bottom-left, bottom-right, top-left, top-right. The first corner (9, -1) turns
    // into (-1, -9) and lands on (99, 91). The bottom corners have v = 1 because texture rows
    // count from the top while node positions count upwards.
    const Expected expected[4] = {
        {{99, 91}, 0.25f, 1.f}, {{99, 89}, 0.75f, 1.f}, {{101, 91}, 0.25f, 0.f}, {{101, 89}, 0.75f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vertex& vertex = queue.vertices()[static_cast<std::size_t>(i)];
        expectNear(vertex.position, expected[i].position);
        EXPECT_FLOAT_EQ(vertex.u, expected[i].u);
        EXPECT_FLOAT_EQ(vertex.v, expected[i].v);
        // 128 * 128 / 255 is about 64.25, stored as 64. Only alpha takes the opacity; red, green
        // and blue stay as set.
        EXPECT_EQ(vertex.color, Color4B(255, 128, 0, 64));  // its 128 times the parent's 128 / 255
    }
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinatesAndRectChangesFollow) {
    AutoreleasePool pool;
    // The left half of the texture, so u runs from 0 to 0.5 and a flip has to swap within that
    // range, not across the whole texture.
    Sprite* sprite = Sprite::createWithTexture(makeTexture(10, 10), Rect(0, 0, 5, 10));
    sprite->setFlippedX(true);
    RenderQueue queue = render(sprite);
    ASSERT_EQ(queue.vertices().size(), 4u);
    EXPECT_FLOAT_EQ(queue.vertices()[0].u, 0.5f);  // bottom-left shows the rect's right edge
    EXPECT_FLOAT_EQ(queue.vertices()[1].u, 0.f);
    sprite->setFlippedX(false);
    // The horizontal flip is undone first, so each check sees a single flip.
    sprite->setFlippedY(true);
    queue = render(sprite);
    EXPECT_FLOAT_EQ(queue.vertices()[0].v, 0.f);  // bottom-left shows the top row
    EXPECT_FLOAT_EQ(queue.vertices()[2].v, 1.f);

    sprite->setFlippedY(false);
    // The lower right quarter: the rectangle's y counts from the top, so its top edge is at v = 5
    // / 10 and its bottom edge at 1. The content size follows the rectangle.
    sprite->setTextureRect(Rect(5, 5, 5, 5));
    EXPECT_EQ(sprite->getContentSize(), Size(5, 5));
    queue = render(sprite);
    EXPECT_FLOAT_EQ(queue.vertices()[0].u, 0.5f);
    EXPECT_FLOAT_EQ(queue.vertices()[0].v, 1.f);
    EXPECT_FLOAT_EQ(queue.vertices()[3].u, 1.f);
    EXPECT_FLOAT_EQ(queue.vertices()[3].v, 0.5f);

    // A new texture is shown whole.
    sprite->setTexture(makeTexture(6, 2));
    // The old rectangle must not carry over: 5, 5, 5, 5 would reach outside a picture 6 wide and 2
    // high.
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 6, 2));
    EXPECT_EQ(sprite->getContentSize(), Size(6, 2));
}

TEST_F(SpriteTest, DrawsNothingWithoutAPictureOrWhenInvisible) {
    AutoreleasePool pool;
    struct Case {
        const char* name;
        Sprite* sprite;
    };
    Sprite* transparent = Sprite::createWithTexture(makeTexture(4, 4));
    transparent->setOpacity(0);
    Sprite* hidden = Sprite::createWithTexture(makeTexture(4, 4));
    hidden->setVisible(false);
    // Five cases have no picture or no area to draw; the last two have a good texture and are held
    // back by their opacity or visibility alone.
    const Case cases[] = {
        {"missing file", Sprite::create("no/such/picture.png")},
        {"empty texture", Sprite::createWithTexture(Texture2D::createEmpty("gone.png"))},
        {"no texture", Sprite::create()},
        {"null texture", Sprite::createWithTexture(nullptr)},
        {"zero rect", Sprite::createWithTexture(makeTexture(4, 4), Rect(0, 0, 0, 0))},
        {"transparent", transparent},
        {"hidden", hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing file or null texture still yields a sprite, so callers get a node they can
        // place in the scene even though it draws nothing.
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(render(c.sprite).triangleCount(), 0u);
    }
    EXPECT_EQ(cases[0].sprite->getContentSize(), Size(0, 0));
}

TEST_F(SpriteTest, SpritesSharingATextureJoinOneCommand) {
    AutoreleasePool pool;
    Texture2D* shared = makeTexture(4, 4);
    Node* root = Node::create();
    for (int i = 0; i < 3; ++i)
        root->addChild(Sprite::createWithTexture(shared));
    // Same size but a different texture, so this quad cannot join the command before it.
    root->addChild(Sprite::createWithTexture(makeTexture(4, 4, 1.f, "other.png")));
    RenderQueue queue = render(root);
    ASSERT_EQ(queue.commands().size(), 2u);
    // Each quad takes two triangles, or 6 indices, so three sprites make 18.
    EXPECT_EQ(queue.commands()[0].indexCount, 18u);
    EXPECT_EQ(queue.commands()[1].indexCount, 6u);
}

using LayerColorTest = SceneGraphTest;

TEST_F(LayerColorTest, FillsItsContentRectangleWithColourAndOpacity) {
    AutoreleasePool pool;
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 200), 50, 40);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(50, 40));
    EXPECT_EQ(layer->getOpacity(), 200);
    EXPECT_STREQ(layer->getDescription(), "LayerColor");
    layer->setPosition(5, 6);
    RenderQueue queue = render(layer);
    ASSERT_EQ(queue.vertices().size(), 4u);
    // A null texture marks the quad as plain colour.
    EXPECT_EQ(queue.commands()[0].texture, nullptr);
    expectNear(queue.vertices()[0].position, Vec2(5, 6));
    // The position is the lower left corner here, not the centre as for a sprite: 5 + 50 = 55 and
    // 6 + 40 = 46.
    expectNear(queue.vertices()[3].position, Vec2(55, 46));
    EXPECT_EQ(queue.vertices()[0].color, Color4B(10, 20, 30, 200));

    // Each call alters one side only and leaves the position alone, so the far corner moves to
    // (15, 26).
    layer->changeWidth(10);
    layer->changeHeight(20);
    EXPECT_EQ(layer->getContentSize(), Size(10, 20));
    queue = render(layer);
    expectNear(queue.vertices()[3].position, Vec2(15, 26));

    // Default: window-sized; fully transparent layers draw nothing.
    EXPECT_EQ(LayerColor::create(Color4B(0, 0, 0, 255))->getContentSize(), Size(400, 300));
    // Created without a colour, the layer is fully transparent and adds no triangles, although it
    // has a size.
    EXPECT_EQ(render(LayerColor::create()).triangleCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
