// The styles as the software renderer draws them: each style's background colour, a tile picture
// in its level's tint, and label text in its style's colour (Winter's colour ranges included).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "../style/StyleTestSupport.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "style/StyleManager.h"
#include "widgets/Background.h"
#include "widgets/ColorLabel.h"
#include "widgets/Helper.h"

namespace {

using engine::Color3B;
using engine::Color4B;

// Draws the widgets into an in-memory canvas and compares its pixels with the style's colours. The
// fixture makes one style current, runs a scene with a background in it and creates a canvas of
// the window's size. A test then adds its node, calls render() and reads pixels back through
// pixelAt() or pixelsMatching(). Nodes have to be in the scene before render(), because the canvas
// keeps what that call drew. The suite runs once per style, and the last test repeats the same
// steps by hand for Winter.
constexpr engine::Size kWindow{640.f, 960.f};

// Compares channel by channel and ignores alpha. With a tolerance of 2, an expected 40 accepts 38
// to 42; with 0 the match has to be exact.
bool near(Color4B actual, Color3B expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

// For failure messages: std::to_string makes the channels print as numbers. Alpha is left out, as
// near() does not compare it either.
std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class RenderedStyleTest : public ::testing::TestWithParam<Styles::names> {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        // The style has to be current before the background is created, because nothing in this
        // fixture restyles it afterwards.
        StyleManager::getInstance()->setStyle(GetParam());
        engine::Director::getInstance()->setFrameSize(kWindow);
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        m_background = Background::createBackground(kWindow);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // background and the canvas without checking them again.
        ASSERT_NE(m_background, nullptr);
        // Depth -1 keeps the background behind nodes added with the default depth 0, such as the
        // tile.
        m_scene->addChild(m_background, -1);
        m_canvas =
            engine::SoftwareCanvas::create(static_cast<int>(kWindow.width), static_cast<int>(kWindow.height));
        ASSERT_NE(m_canvas, nullptr);
    }
    // The style manager is shared by the tests in this program, so Day is put back. Destroying the
    // director ends the scene too, so m_scene and m_background must not be used after this.
    void TearDown() override {
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director::destroyInstance();
    }

    // Steps the director by zero seconds, so no time passes for actions, then collects the scene's
    // draw commands in a fresh queue and paints them. A node added later shows up only after
    // another call.
    void render() {
        engine::Director::getInstance()->mainLoop(0.f);
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        m_canvas->drawFrame(queue, kWindow, 1.f);
    }
    // A point of the scene (origin bottom-left) as a pixel.
    Color4B pixelAt(float x, float y) const {
        // Canvas rows count from the top, so y is turned over: with a height of 960, y = 958 reads
        // row 2 and y = 600 reads row 360.
        return m_canvas->pixelAt(static_cast<int>(x), static_cast<int>(kWindow.height - y));
    }
    // Pixels inside the node's box that match `colour` within `tolerance`.
    int pixelsMatching(const engine::Node& node, Color3B colour, int tolerance) const {
        // The box is in the parent's coordinates and is used as scene coordinates, so the node has
        // to be a direct child of the scene. One step of the loops is one point, which is also one
        // canvas pixel.
        const engine::Rect box = node.getBoundingBox();
        int matching = 0;
        for (float y = box.getMinY(); y < box.getMaxY(); y += 1.f)
            for (float x = box.getMinX(); x < box.getMaxX(); x += 1.f)
                matching += near(pixelAt(x, y), colour, tolerance) ? 1 : 0;
        return matching;
    }
    // Drops alpha, to turn a style's colour into the form near() expects.
    static Color3B rgb(Color4B c) { return {c.r, c.g, c.b}; }

    engine::Scene* m_scene = nullptr;  // weak: the director runs it
    Background* m_background = nullptr;
    // As large as the window, which makes one scene point one pixel.
    std::unique_ptr<engine::SoftwareCanvas> m_canvas;
};

TEST_P(RenderedStyleTest, BackgroundFillsTheWindowInTheStylesColour) {
    render();
    const Color4B expected = StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
    // Two opposite corners and the centre: a background that is too small or shifted misses at
    // least one of them.
    for (const engine::Vec2 at :
         {engine::Vec2(1.f, 1.f), engine::Vec2(320.f, 480.f), engine::Vec2(638.f, 958.f)}) {
        const Color4B got = pixelAt(at.x, at.y);
        EXPECT_TRUE(near(got, rgb(expected), 0)) << describe(got) << " at " << at.x << "," << at.y;
    }
}

TEST_P(RenderedStyleTest, TileShowsItsLevelsTint) {
    // Level 3 ("8") has a strong tint in every style.
    const TEXTURES::TextureName role = TEXTURES::tileTextureForLevel(3);
    engine::Sprite* tile = engine::Sprite::create();
    HELPER::updateSpriteStyleWithStyleName(role, tile);
    // Without this stop, an empty sprite would leave the background at the centre, and the later
    // failures would be about colours instead of the picture.
    ASSERT_GT(tile->getContentSize().width, 10.f) << "the tile picture did not load";
    tile->setPosition(320.f, 480.f);
    m_scene->addChild(tile);
    render();
    const Color3B tint = StyleManager::getInstance()->getTextureInfo(role)->tint;
    const Color4B centre = pixelAt(320.f, 480.f);
    // The face of every tile picture is close to white, so it shows the tint; the paper of BOX's
    // picture darkens it a little.
    EXPECT_TRUE(near(centre, tint, GetParam() == Styles::BOX ? 24 : 6)) << describe(centre);
    // near() fails as soon as one channel is more than 24 away, so this shows that the centre is
    // clearly not the background.
    EXPECT_FALSE(
        near(centre, rgb(StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER)), 24));
    // Outside the tile the background is untouched.
    const float outside = 320.f + tile->getContentSize().width / 2.f + 4.f;
    EXPECT_TRUE(near(pixelAt(outside, 480.f),
                     rgb(StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER)), 0));
}

TEST_P(RenderedStyleTest, LabelTextIsDrawnInTheStylesColour) {
    ColorLabel* label = ColorLabel::createLabel(LABELS::GAME_OVER_TITLE, "Game Over");
    ASSERT_NE(label, nullptr);
    label->setPosition(320.f, 600.f);
    m_scene->addChild(label);
    render();
    // The same ink is counted twice below: in the label's box and in the background's box, which
    // is the whole window. Equal counts mean that no ink lies outside the label.
    const Color4B ink = StyleManager::getInstance()->getLabelStyleInfo(LABELS::GAME_OVER_TITLE).color;
    // The inside of the glyph strokes is fully covered: many pixels in exactly the ink.
    EXPECT_GT(pixelsMatching(*label, rgb(ink), 2), 200) << "ink " << describe(ink);
    // Well away from the text only the background shows.
    EXPECT_EQ(pixelsMatching(*m_background, rgb(ink), 2), pixelsMatching(*label, rgb(ink), 2));
}

// Gives the suffix of the test's name, such as "Winter". The style's value is the index, so the
// names have to stand in the order of the enumerators.
std::string styleName(const ::testing::TestParamInfo<Styles::names>& info) {
    constexpr const char* kNames[Styles::COUNT] = {"Day", "Night", "Winter", "Box"};
    return kNames[info.param];
}

// Three parameterised tests times four styles give twelve runs.
INSTANTIATE_TEST_SUITE_P(Styles, RenderedStyleTest,
                         ::testing::Values(Styles::DAY, Styles::NIGHT, Styles::WINTER, Styles::BOX),
                         styleName);

// Winter's won-game title shows its three words in green, yellow and blue.
TEST(RenderedColourRanges, WinterWonTitlePaintsEachWord) {
    // This test needs just one style, so it does the fixture's setup and cleanup itself. It adds
    // no background.
    test_support::useGeneratedAssets();
    StyleManager::getInstance()->setStyle(Styles::WINTER);
    engine::Director::getInstance()->setFrameSize(kWindow);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    ColorLabel* label = ColorLabel::createLabel(LABELS::WON_GAME_TITLE, "Won the Game");
    ASSERT_NE(label, nullptr);
    label->setPosition(320.f, 480.f);
    scene->addChild(label);
    engine::Director::getInstance()->mainLoop(0.f);
    auto canvas =
        engine::SoftwareCanvas::create(static_cast<int>(kWindow.width), static_cast<int>(kWindow.height));
    ASSERT_NE(canvas, nullptr);
    engine::RenderQueue queue;
    engine::Director::getInstance()->renderScene(queue);
    canvas->drawFrame(queue, kWindow, 1.f);

    // The colours are written out here instead of being read from the style, so a change to
    // Winter's ranges has to be repeated in this table.
    const struct {
        const char* word;
        Color3B colour;
    } words[] = {{"Won", {40, 110, 35}}, {"the", {130, 95, 0}}, {"Game", {0, 100, 120}}};
    for (const auto& word : words) {
        // Looks a piece up by its exact text, so the pieces that hold the spaces between the words
        // are passed over. The pointer is weak: the label owns the piece.
        const BMLabel* piece = nullptr;
        for (const auto& candidate : label->getPieces())
            piece = candidate->getString() == word.word ? candidate.get() : piece;
        ASSERT_NE(piece, nullptr) << word.word;
        const engine::Rect box = piece->getBoundingBox();
        // A piece is a child of the label, so its box is in the label's coordinates. Only the
        // corner is converted; the loops then walk the box's width and height from there.
        const engine::Vec2 origin = label->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY()));
        int matching = 0;
        for (float y = 0.f; y < box.size.height; y += 1.f)
            for (float x = 0.f; x < box.size.width; x += 1.f)
                matching += near(canvas->pixelAt(static_cast<int>(origin.x + x),
                                                 static_cast<int>(kWindow.height - origin.y - y)),
                                 word.colour, 2)
                                ? 1
                                : 0;
        // Edge pixels of the glyphs may be blended, so the test asks for more than 100 pixels near
        // the colour instead of a full count.
        EXPECT_GT(matching, 100) << word.word;
    }
    StyleManager::getInstance()->setStyle(Styles::DAY);
    engine::Director::destroyInstance();
}

}  // namespace
