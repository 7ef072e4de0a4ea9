// The board as the software renderer draws it: tiles 2 to 2048 in the Day style show their level's
// tint on the white tile picture, the empty cells show the board through them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "style/StyleManager.h"

namespace {

using board_testing::BoardFixture;

constexpr engine::Size kWindow{640.f, 960.f};

struct Tint {
    int level;
    engine::Color3B color;
};

// The Day tile tints by level.
constexpr Tint kDayTints[] = {
    {1, {238, 228, 218}}, {2, {237, 224, 200}}, {3, {177, 129, 88}},  {4, {196, 119, 79}},
    {5, {214, 108, 83}},  {6, {236, 90, 57}},   {7, {160, 136, 62}},  {8, {164, 135, 50}},
    {9, {168, 134, 38}},  {10, {171, 133, 26}}, {11, {174, 132, 14}},
};

::testing::AssertionResult near(engine::Color4B actual, engine::Color3B expected, int tolerance) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") want ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
}

class BoardRender : public BoardFixture {
protected:
    void SetUp() override {
        engine::Director::getInstance()->setFrameSize(kWindow);
        BoardFixture::SetUp();
        StyleManager::getInstance()->setStyle(Styles::DAY);
        board->updateStyleOfTree();
        board->setPosition(kWindow.width / 2.f, kWindow.height / 2.f);
        ASSERT_GT(board->getTileSize().width, 1.f) << "the board picture did not load";
        canvas =
            engine::SoftwareCanvas::create(static_cast<int>(kWindow.width), static_cast<int>(kWindow.height));
        ASSERT_NE(canvas, nullptr);
    }

    void render() {
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        canvas->drawFrame(queue, kWindow, 1.f);
    }

    // The pixel under a point of cell `index`, offset from the cell centre by a share of the tile.
    engine::Color4B pixelInCell(unsigned index, float shareX, float shareY) const {
        const engine::Vec2 centre = board->getPositionInPlaygroundFromPointIndex(index);
        const engine::Size tile = board->getTileSize();
        const engine::Vec2 world = board->getPlaygroundSprite()->convertToWorldSpace(
            engine::Vec2(centre.x + shareX * tile.width, centre.y + shareY * tile.height));
        return canvas->pixelAt(static_cast<int>(world.x), static_cast<int>(kWindow.height - world.y));
    }

    std::unique_ptr<engine::SoftwareCanvas> canvas;
};

TEST_F(BoardRender, DayTilesShowTheirTints) {
    for (const Tint& tint : kDayTints)
        ASSERT_TRUE(
            board->addTile(static_cast<unsigned>(tint.level - 1), static_cast<TileValue>(tint.level)));
    frames(1);
    render();
    for (const Tint& tint : kDayTints) {
        const auto cell = static_cast<unsigned>(tint.level - 1);
        // The upper-left part of the tile: on the flat white face, clear of the centred number.
        EXPECT_TRUE(near(pixelInCell(cell, -0.33f, 0.33f), tint.color, 4)) << "level " << tint.level;
        EXPECT_TRUE(near(pixelInCell(cell, 0.33f, 0.33f), tint.color, 4)) << "level " << tint.level;
    }
    // An empty cell: its faint cell tile over the board plate, darker than any tile face above.
    const engine::Color4B empty = pixelInCell(15, 0.f, 0.f);
    const float gap = 0.5f + board->getTileIndentSize().width / 2.f / board->getTileSize().width;
    const engine::Color4B plate = pixelInCell(15, -gap, 0.f);  // in the gap left of the cell
    EXPECT_FALSE(near(empty, {238, 228, 218}, 4)) << "an empty cell is not a 2";
    // The plate picture is a light grey (230) under the board tint.
    auto shade = [](int channel) { return static_cast<std::uint8_t>(channel * 230 / 255); };
    EXPECT_TRUE(near(plate, {shade(187), shade(173), shade(160)}, 4)) << "the board plate between cells";
}

TEST_F(BoardRender, NumberIsDrawnOverTheFace) {
    ASSERT_TRUE(board->addTile(0, static_cast<TileValue>(1)));
    ASSERT_TRUE(board->addTile(1, static_cast<TileValue>(11)));
    frames(1);
    render();
    // Somewhere across the middle row of the tile the number's ink differs from the face.
    auto inkAcross = [&](unsigned cell, engine::Color3B face) {
        int ink = 0;
        for (float x = -0.3f; x <= 0.3f; x += 0.02f)
            ink += near(pixelInCell(cell, x, 0.f), face, 12) ? 0 : 1;
        return ink;
    };
    EXPECT_GT(inkAcross(0, {238, 228, 218}), 0) << "the 2 shows its number";
    EXPECT_GT(inkAcross(1, {174, 132, 14}), 0) << "the 2048 shows its number";
}

// Tiles a merge consumed come back as later spawns. A reused tile must draw exactly as a new one:
// the same board built fresh is the reference, pixel for pixel.
TEST_F(BoardRender, ReusedTilesDrawLikeNewOnes) {
    // Two turns: the first merge's consumed tile is free once its slide ended, and the second
    // turn's spawn (value 2, then cell 5; fours are drawn as 2 here) takes it.
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 2 4 4"});
    // Both merges consume the tile they land on: the 2 on cell 0, and the 4 from cell 2.
    const PlaygroundTile* consumed[] = {board->getTileFromPlaygroundIndex(0),
                                        board->getTileFromPlaygroundIndex(2)};
    script({0, 9, 0, 5});
    board->enableTilesControl();
    ASSERT_TRUE(board->moveLeft(true));
    settle();
    script({0, 5});
    ASSERT_TRUE(board->moveRight(true));
    settle();
    const PlaygroundTile* spawned = board->getTileFromPlaygroundIndex(5);
    EXPECT_TRUE(spawned == consumed[0] || spawned == consumed[1])
        << "the spawn did not reuse a consumed tile";
    const std::vector<std::string> played = boardRows();
    render();
    const std::vector<std::uint8_t> reused = canvas->readPixels();

    makeBoard(4, 4);
    board->updateStyleOfTree();
    board->setPosition(kWindow.width / 2.f, kWindow.height / 2.f);
    setBoard(played);
    // The old board leaves the scene with the frame drawn next.
    frames(1);
    render();
    const std::vector<std::uint8_t> fresh = canvas->readPixels();
    ASSERT_EQ(reused.size(), fresh.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i)
        differing += reused[i] != fresh[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "bytes differ from a board built fresh";
}

}  // namespace
