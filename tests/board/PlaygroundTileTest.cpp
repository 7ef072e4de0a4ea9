// Tile values, looks per level in the Day style, and the tile's animations.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "style/StyleManager.h"
#include "style/TextureManager.h"
#include "widgets/ColorLabel.h"

namespace {

using board_testing::BoardFixture;

struct ValueCase {
    // Style numbers follow the level: a numbered tile has texture 10 + level and label 45 + level,
    // so level 11 gives 21 and 56. Levels that count as empty fall back to texture 9 and label 45.
    // That label is shared with level 0, and only the texture tells the two apart.
    int level;
    TileValue value;
    int texture, label;
};

class TileValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TileValues, LevelMapsToValueAndStyles) {
    const auto& c = GetParam();
    EXPECT_EQ(PlaygroundTile::getTileValue(c.level), c.value);
    EXPECT_EQ(PlaygroundTile::getTextureStyleForLevel(c.level), c.texture);
    EXPECT_EQ(PlaygroundTile::getLabelStyleForLevel(c.level), c.label);
}

// The cases sit on the edges of the ranges: 26 is the last level with a value of its own and 27
// already reads as empty, while 997 and 999 show that 998 alone is the wall and its neighbours are
// not.
INSTANTIATE_TEST_SUITE_P(Levels, TileValues,
                         ::testing::Values(ValueCase{-1, TILE_EMPTY, 9, 45}, ValueCase{0, TILE_X, 10, 45},
                                           ValueCase{1, static_cast<TileValue>(1), 11, 46},
                                           ValueCase{11, static_cast<TileValue>(11), 21, 56},
                                           ValueCase{26, static_cast<TileValue>(26), 36, 71},
                                           ValueCase{27, TILE_EMPTY, 9, 45},
                                           ValueCase{997, TILE_EMPTY, 9, 45},
                                           ValueCase{998, TILE_WALL, 8, 44},
                                           ValueCase{999, TILE_EMPTY, 9, 45}));

class Tiles : public BoardFixture {
protected:
    // The style is set after the base fixture has run, so the board already exists when Day is
    // chosen. A test that looks at restyled parts of the board calls updateStyleOfTree itself.
    void SetUp() override {
        BoardFixture::SetUp();
        StyleManager::getInstance()->setStyle(Styles::DAY);
    }
    // StyleManager is a singleton that outlives the test, so a style switched inside a test, such
    // as Winter below, would carry over into the next one without this reset.
    void TearDown() override {
        StyleManager::getInstance()->setStyle(Styles::DAY);
        BoardFixture::TearDown();
    }
    // The tile has to be in the scene for frames() to advance its animations, and the scene keeps
    // it alive for the rest of the test. The same pointer comes back so that creation and adding
    // fit in one line.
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
    // Each axis is fitted separately: 49 / 98 gives 0.5 across and 24.5 / 98 gives 0.25 up.
    EXPECT_FLOAT_EQ(tile->getScaleY(), 0.25f);
    EXPECT_EQ(tile->getBackgroundSprite()->getLocalZOrder(), 1);
    // A restyle computes the scale afresh from the new size, 98 / 98 = 1, and does not multiply it
    // onto the 0.5 and 0.25 already set.
    tile->restyle(engine::Size(98.f, 98.f));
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
    // One tile goes through all the looks, so every setLevel must replace both tint and opacity of
    // the level before. An empty tile has the tint of a 2 and differs from it only by its opacity
    // of 90.
    for (const Look& look : {Look{1, {238, 228, 218}, 255}, Look{2, {237, 224, 200}, 255},
                             Look{TILE_X, {90, 82, 74}, 255}, Look{TILE_EMPTY, {238, 228, 218}, 90}}) {
        tile->setLevel(look.level);
        EXPECT_EQ(tile->getBackgroundSprite()->getColor(), look.tint) << look.level;
        EXPECT_EQ(tile->getBackgroundSprite()->getOpacity(), look.opacity) << look.level;
    }
    // The board plate and the empty cells.
    EXPECT_EQ(board->getPlaygroundSprite()->getColor(), (engine::Color3B{187, 173, 160}));
    board->updateStyleOfTree();
    EXPECT_EQ(board->getCellTiles()[0]->getBackgroundSprite()->getOpacity(), 90);
}

TEST_F(Tiles, DelayedTilePopsInFromHalfSize) {
    PlaygroundTile* tile = add(PlaygroundTile::createTileWithDelay(engine::Size(98.f, 98.f), 0.1f));
    EXPECT_FALSE(tile->isVisible());
    frames(5);
    EXPECT_FALSE(tile->isVisible());
    frames(2);  // past the delay: pops in
    EXPECT_TRUE(tile->isVisible());
    // The pop-in scales the background sprite, not the tile, because the tile's own scale holds
    // the fit to the cell size. The exact value depends on how far the animation has got in this
    // frame, so only the range from 0.5 up to 1 is checked.
    EXPECT_LT(tile->getBackgroundSprite()->getScaleX(), 1.f);
    EXPECT_GE(tile->getBackgroundSprite()->getScaleX(), 0.5f);
    frames(5);
    EXPECT_FLOAT_EQ(tile->getBackgroundSprite()->getScaleX(), 1.f);
}

TEST_F(Tiles, LevelRisesAtOncePictureLater) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    tile->setLevel(3);
    tile->increaseLevelWithDelay(0.1f);
    // The level used by the rules changes at once, while the displayed level waits for the delay.
    // Code that needs the merged result during a slide must read getCurrentLevel, since
    // getDisplayedLevel still gives 3 here.
    EXPECT_EQ(tile->getCurrentLevel(), 4);
    EXPECT_EQ(tile->getPreviousLevel(), 3);
    // The tile value is the level, not the printed number: level 4 gives 4, although the tile
    // shows 16.
    EXPECT_EQ(tile->getTileValue(), 4);
    EXPECT_EQ(tile->getDisplayedLevel(), 3);
    frames(7);
    EXPECT_EQ(tile->getDisplayedLevel(), 4);
    EXPECT_GT(tile->getBackgroundSprite()->getScaleX(), 1.f) << "the merge bounce grows first";
    frames(10);
    EXPECT_FLOAT_EQ(tile->getBackgroundSprite()->getScaleX(), 1.f);

    // Without a delay there is no waiting phase, so current and displayed level move from 4 to 5
    // together.
    tile->increaseLevel();
    EXPECT_EQ(tile->getCurrentLevel(), 5);
    EXPECT_EQ(tile->getDisplayedLevel(), 5);
    EXPECT_EQ(tile->getPreviousLevel(), 4);
}

TEST_F(Tiles, DestroyWithAnimationShrinksThenLeaves) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    // The extra reference keeps the tile alive after the animation removes it from the scene.
    // Without it, the getParent call after removal could read a deleted object.
    engine::RefPtr<PlaygroundTile> keep(tile);
    tile->destroyWithAnimation();
    frames(2);
    EXPECT_LT(tile->getBackgroundSprite()->getScaleX(), 1.f);
    EXPECT_EQ(tile->getParent(), m_scene);
    frames(4);
    EXPECT_EQ(tile->getParent(), nullptr);
    PlaygroundTile* other = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    // A plain destroy takes effect within the call, so the children are counted without drawing a
    // frame. The count also confirms that the first tile has left.
    other->destroy();
    EXPECT_EQ(m_scene->getChildrenCount(), 1u) << "only the board is left";
}

struct LabelCase {
    int level;
    const char* text;
    int style;
    bool visible;
    engine::Color3B ink;  // Day: dark on the pale 2 and 4, light from the 8 up
};

// Tiles already derives from the gtest Test class, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class TileLabels : public Tiles, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(TileLabels, LabelShowsTheLevelInItsStyle) {
    const LabelCase& c = GetParam();
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    tile->setLevel(c.level);
    ColorLabel* label = tile->getValueLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), tile);
    EXPECT_EQ(label->getLocalZOrder(), 2);
    EXPECT_EQ(label->getPosition(), engine::Vec2(0.f, 0.f)) << "centred on the picture";
    EXPECT_EQ(label->getString(), c.text);
    EXPECT_EQ(static_cast<int>(tile->getValueLabelStyle()), c.style);
    EXPECT_EQ(label->isVisible(), c.visible);
    // Font and size are compared with what the style manager returns for the expected style
    // number, so changing a font in the style data does not break this test, but choosing the
    // wrong style number does.
    const LABELS::LabelStyleInfo style =
        StyleManager::getInstance()->getLabelStyleInfo(static_cast<LABELS::LabelName>(c.style));
    EXPECT_EQ(label->getStyle().fontSize, style.fontSize);
    EXPECT_EQ(label->getStyle().font, style.font);
    // A label with no text must still hold one piece, because the ink colour is read from the
    // first piece even for level 0, walls and empty tiles.
    ASSERT_FALSE(label->getPieces().empty());
    EXPECT_EQ(label->getPieces()[0]->getColor(), c.ink);
    // One label, whatever levels the tile went through before.
    tile->setLevel(5);
    tile->setLevel(c.level);
    int labels = 0;
    for (engine::Node* child : tile->getChildren())
        labels += dynamic_cast<ColorLabel*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(labels, 1);
    // The label is fetched from the tile again, so the check does not depend on the earlier
    // pointer surviving the level changes.
    EXPECT_EQ(tile->getValueLabel()->getString(), c.text);
}

constexpr engine::Color3B kInk{119, 110, 101};
constexpr engine::Color3B kOnColour{249, 246, 242};

// The text is 2 to the power of the level, so 14 gives 16384. Level 0 and the wall keep a visible
// label without text, while empty tiles hide theirs.
INSTANTIATE_TEST_SUITE_P(
    Levels, TileLabels,
    ::testing::Values(LabelCase{0, "", 45, true, kInk}, LabelCase{1, "2", 46, true, kInk},
                      LabelCase{2, "4", 47, true, kInk}, LabelCase{3, "8", 48, true, kOnColour},
                      LabelCase{11, "2048", 56, true, kOnColour}, LabelCase{14, "16384", 59, true, kOnColour},
                      LabelCase{26, "67108864", 71, true, kOnColour},
                      LabelCase{TILE_WALL, "", 44, true, kInk}, LabelCase{TILE_EMPTY, "", 45, false, kInk},
                      LabelCase{-1, "", 45, false, kInk}));

TEST_F(Tiles, TileNumbersShrinkWithTheirDigits) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    float previous = 0.f;
    // From level 10 on, each level is the first with its digit count: 13 is still 8192, and 14 is
    // 16384. The comparison is strict, so two digit counts sharing a font size would fail.
    for (int level : {9, 10, 14, 17, 20, 24}) {  // 3, 4, 5, 6, 7 and 8 digits
        tile->setLevel(level);
        const float size = tile->getValueLabel()->getStyle().fontSize;
        if (previous > 0.f) {
            EXPECT_LT(size, previous) << level;
        }
        previous = size;
    }
}

TEST_F(Tiles, MergedLabelFollowsThePicture) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    // Going from level 2 to 3 crosses the change from dark to light ink, so text, style number (45
    // + 3 = 48) and colour must all switch together once the delay is over.
    tile->setLevel(2);
    tile->increaseLevelWithDelay(0.1f);
    EXPECT_EQ(tile->getValueLabel()->getString(), "4") << "the label waits for the slide";
    frames(7);
    EXPECT_EQ(tile->getValueLabel()->getString(), "8");
    EXPECT_EQ(tile->getValueLabelStyle(), 48);
    EXPECT_EQ(tile->getValueLabel()->getPieces()[0]->getColor(), kOnColour);
}

TEST_F(Tiles, StyleSwitchRestylesLabelsOnTheBoard) {
    board->enableTilesControl();
    ASSERT_TRUE(board->addTile(0, static_cast<TileValue>(1)));
    ASSERT_TRUE(board->addTile(5, static_cast<TileValue>(3)));
    StyleManager::getInstance()->setStyle(Styles::WINTER);
    // Tiles already on the board take the new style through this call, which has to follow
    // setStyle. The checks cover two cells to show that the restyling reaches more than the first
    // tile.
    board->updateStyleOfTree();
    const auto winterTwo = StyleManager::getInstance()->getLabelStyleInfo(static_cast<LABELS::LabelName>(46));
    PlaygroundTile* two = board->getTileFromPlaygroundIndex(0);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getValueLabel()->getString(), "2");
    EXPECT_EQ(two->getValueLabel()->getStyle().font, "Rounded");
    EXPECT_EQ(two->getValueLabel()->getPieces()[0]->getColor(),
              (engine::Color3B{winterTwo.color.r, winterTwo.color.g, winterTwo.color.b}));
    EXPECT_EQ(two->getBackgroundSprite()->getColor(), (engine::Color3B{184, 144, 36}));
    EXPECT_EQ(board->getTileFromPlaygroundIndex(5)->getValueLabel()->getString(), "8");
    EXPECT_EQ(board->getTileFromPlaygroundIndex(5)->getValueLabel()->getStyle().font, "Rounded");
}

}  // namespace

namespace {

// A tile taken from the board's pool at the level it showed keeps its number's fitted scale: a
// number shrunk to fit the picture must not come back at full width.
TEST_F(Tiles, ReusedTileKeepsItsNumberFittedToThePicture) {
    PlaygroundTile* tile = add(PlaygroundTile::createTile(engine::Size(98.f, 98.f)));
    int shrunk = 0;
    for (int level = 1; level <= kMaxTileLevel; ++level) {
        tile->setLevel(level);
        // The scale is read straight after setLevel and serves as the reference for both reuses at
        // this level.
        const float fitted = tile->getValueLabel()->getScaleX();
        shrunk += fitted < 1.f ? 1 : 0;
        // Both ways back are covered: shown at once and popped in after a delay. The level passed
        // to reuse equals the one already shown, so the fitted scale must hold even though the
        // number does not change.
        for (const float delay : {0.f, 0.1f}) {
            tile->reuse(engine::Size(98.f, 98.f), level, delay);
            frames(20);  // a delayed tile pops in
            EXPECT_FLOAT_EQ(tile->getValueLabel()->getScaleX(), fitted) << level << " after " << delay;
            EXPECT_FLOAT_EQ(tile->getBackgroundSprite()->getScaleX(), 1.f) << level;
        }
    }
    // If every number fitted at full width, the comparisons above would hold even for a reuse that
    // reset the scale to 1, so at least one shrunk number is required.
    EXPECT_GT(shrunk, 0) << "some numbers are wider than the picture allows";
}

}  // namespace
