// Tile values, looks per level in the Day style, and the tile's animations.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "style/TextureManager.h"

namespace {

using board_testing::BoardFixture;

struct ValueCase {
    int level;
    TileValue value;
    const char* title;
    int texture, label;
};

class TileValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TileValues, LevelMapsToValueTitleAndStyles) {
    const auto& c = GetParam();
    EXPECT_EQ(PlaygroundTile::getTileValue(c.level), c.value);
    EXPECT_EQ(PlaygroundTile::getTitleForLevel(c.level), c.title);
    EXPECT_EQ(PlaygroundTile::getTextureStyleForLevel(c.level), c.texture);
    EXPECT_EQ(PlaygroundTile::getLabelStyleForLevel(c.level), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TileValues,
    ::testing::Values(ValueCase{-1, TILE_EMPTY, "", 9, 45}, ValueCase{0, TILE_X, "", 10, 45},
                      ValueCase{1, static_cast<TileValue>(1), "2", 11, 46},
                      ValueCase{11, static_cast<TileValue>(11), "2048", 21, 56},
                      ValueCase{26, static_cast<TileValue>(26), "67108864", 36, 71},
                      ValueCase{27, TILE_EMPTY, "", 9, 45}, ValueCase{997, TILE_EMPTY, "", 9, 45},
                      ValueCase{998, TILE_WALL, "", 8, 44}, ValueCase{999, TILE_EMPTY, "", 9, 45}));

class Tiles : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        TextureManager::getInstance()->loadTextureStyle(Styles::DAY);
    }
    PlaygroundTile* add(PlaygroundTile* tile) {
        m_scene->addChild(tile);
        return tile;
    }
};

TEST_F(Tiles, NewTileDefaultsAndScale) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(49.f, 24.5f)));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getCurrentLevel(), 1);
    EXPECT_EQ(tile->getPreviousLevel(), -1);
    EXPECT_EQ(tile->getPreviousPlaygroundIndex(), -1);
    EXPECT_EQ(tile->getLastAction(), TILE_CREATED);
    EXPECT_TRUE(tile->isVisible());
    // The picture is 98 points wide.
    EXPECT_FLOAT_EQ(tile->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(tile->getScaleY(), 0.25f);
    EXPECT_EQ(tile->getBackgroundSprite()->getLocalZOrder(), 1);
    tile->updateStyle(engine::Size(98.f, 98.f));
    EXPECT_FLOAT_EQ(tile->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(tile->getTileSize().width, 98.f);
}

TEST_F(Tiles, DayStyleTintsPerLevel) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    struct Look {
        int level;
        engine::Color3B tint;
        int opacity;
    };
    for (const Look& look : {Look{1, {238, 228, 218}, 255}, Look{2, {237, 224, 200}, 255},
                             Look{0, {187, 173, 160}, 255}, Look{TILE_EMPTY, {238, 228, 218}, 90}}) {
        tile->setLevel(look.level);
        EXPECT_EQ(tile->getBackgroundSprite()->getColor(), look.tint) << look.level;
        EXPECT_EQ(tile->getBackgroundSprite()->getOpacity(), look.opacity) << look.level;
    }
    // The board plate and the empty cells.
    EXPECT_EQ(board->getPlaygroundSprite()->getColor(), (engine::Color3B{187, 173, 160}));
    board->updateStyle();
    EXPECT_EQ(board->getCellTiles()[0]->getBackgroundSprite()->getOpacity(), 90);
}

TEST_F(Tiles, DelayedTilePopsInFromHalfSize) {
    PlaygroundTile* tile = add(PlaygroundTile::createTileWithDelay(engine::Size(98.f, 98.f), 0.1f));
    EXPECT_FALSE(tile->isVisible());
    frames(5);
    EXPECT_FALSE(tile->isVisible());
    frames(2);  // past the delay: pops in
    EXPECT_TRUE(tile->isVisible());
    EXPECT_LT(tile->getBackgroundSprite()->getScaleX(), 1.f);
    EXPECT_GE(tile->getBackgroundSprite()->getScaleX(), 0.5f);
    frames(5);
    EXPECT_FLOAT_EQ(tile->getBackgroundSprite()->getScaleX(), 1.f);
}

TEST_F(Tiles, LevelRisesAtOncePictureLater) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    tile->setLevel(3);
    tile->increaseLevelWithDelay(0.1f);
    EXPECT_EQ(tile->getCurrentLevel(), 4);
    EXPECT_EQ(tile->getPreviousLevel(), 3);
    EXPECT_EQ(tile->getTileValue(), 4);
    EXPECT_EQ(tile->getDisplayedLevel(), 3);
    frames(7);
    EXPECT_EQ(tile->getDisplayedLevel(), 4);
    EXPECT_GT(tile->getBackgroundSprite()->getScaleX(), 1.f) << "the merge bounce grows first";
    frames(10);
    EXPECT_FLOAT_EQ(tile->getBackgroundSprite()->getScaleX(), 1.f);

    tile->increaseLevel();
    EXPECT_EQ(tile->getCurrentLevel(), 5);
    EXPECT_EQ(tile->getDisplayedLevel(), 5);
    EXPECT_EQ(tile->getPreviousLevel(), 4);
}

TEST_F(Tiles, DestroyWithAnimationShrinksThenLeaves) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    engine::RefPtr<PlaygroundTile> keep(tile);
    tile->destroyWithAnimation();
    frames(2);
    EXPECT_LT(tile->getBackgroundSprite()->getScaleX(), 1.f);
    EXPECT_EQ(tile->getParent(), m_scene);
    frames(4);
    EXPECT_EQ(tile->getParent(), nullptr);
    PlaygroundTile* other = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    other->destroy();
    EXPECT_EQ(m_scene->getChildrenCount(), 1u) << "only the board is left";
}

}  // namespace
