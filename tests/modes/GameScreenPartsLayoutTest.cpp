// Where GameScreenLayout puts a game screen's parts: the targets for several window shapes and
// postures, and the placing and zooming of real parts.

#include <initializer_list>

#include "ModesFixture.h"
#include "modes/GameButtonsLayer.h"
#include "modes/GameOverLayer.h"
#include "modes/GameScreenLayout.h"
#include "modes/GameUpperLayer.h"
#include "widgets/LabelButton.h"

namespace {

using modes_testing::ModesFixture;

constexpr float kEps = 0.01f;

// Sizes of parts as a screen measures them before scaling.
const GameScreenLayout::Measures kMeasures{{120.f, 40.f}, 80.f, 150.f};
constexpr float kBaseBoard = 500.f;

struct Shape {
    const char* name;
    engine::Size window;
    int orientation;
    float scale;
    bool spareAbove;  // upright: room left above the header, which moves down by a quarter of it
    // Upright and squarer than a phone: the board stands 15 % of the height above the bottom
    // edge instead of centred at 40 % of it.
    bool low = false;
};

const Shape kShapes[] = {
    {"phone upright", {640.f, 900.f}, GAME::GO_PORTRAIT, 1.f, false},
    {"phone upright, zoomed out", {640.f, 900.f}, GAME::GO_PORTRAIT, 0.8f, true},
    {"tall phone upside down", {720.f, 1520.f}, GAME::GO_PORTRAIT_FLIPPED, 1.f, true},
    {"tablet upright", {768.f, 1024.f}, GAME::GO_PORTRAIT, 0.98f, true, true},
    {"phone lying", {1280.f, 720.f}, GAME::GO_LANDSCAPE, 1.f, false},
    {"phone lying the other way", {1280.f, 720.f}, GAME::GO_LANDSCAPE_FLIPPED, 0.9f, false},
    {"tablet lying", {1024.f, 768.f}, GAME::GO_LANDSCAPE, 1.f, false},
};

TEST(GameScreenLayoutTargetsTest, PartsSitAroundTheBoardForEveryWindowAndPosture) {
    for (const Shape& c : kShapes) {
        SCOPED_TRACE(c.name);
        GameScreenLayout layout;
        layout.setVisibleRect({{0.f, 0.f}, c.window});
        const float s = c.scale;
        const engine::Size board{kBaseBoard * s, kBaseBoard * s};
        const GameScreenLayout::Targets t = layout.compute(c.orientation, s, board, kMeasures);
        const float W = c.window.width;
        const float H = c.window.height;
        const float left = t.board.x - board.width / 2.f;
        const float right = t.board.x + board.width / 2.f;
        const float top = t.board.y + board.height / 2.f;
        const engine::Size label = kMeasures.restartLabel;
        EXPECT_NEAR(t.board.y, c.low ? H * 0.15f + board.height / 2.f : H / 2.5f, kEps);

        if (GAME::isPortrait(c.orientation)) {
            EXPECT_NEAR(t.board.x, W / 2.f, kEps);
            // The restart button stands on the board's top-left corner.
            EXPECT_FLOAT_EQ(t.restartRotation, 0.f);
            EXPECT_NEAR(t.restart.x - s * label.width / 2.f, left, kEps);
            EXPECT_GT(t.restart.y - s * label.height / 2.f, top);
            // The bar spans the board at the window's top, the header between it and the board.
            EXPECT_FLOAT_EQ(t.barRotation, 0.f);
            EXPECT_NEAR(t.barSize.width, board.width, kEps);
            EXPECT_NEAR(t.bar.x, left, kEps);
            EXPECT_LE(t.bar.y + s * kMeasures.barHeight, H);
            EXPECT_GT(t.bar.y, top);
            EXPECT_NEAR(t.header.x, left, kEps);
            EXPECT_FLOAT_EQ(t.headerSize.height, 0.f);
            EXPECT_LE(t.header.y + s * kMeasures.headerHeight, t.bar.y + kEps);
            EXPECT_GE(t.header.y, top - kEps);
            const float gap = t.bar.y - (t.header.y + s * kMeasures.headerHeight);
            if (c.spareAbove)
                EXPECT_GT(gap, 1.f);
            else
                EXPECT_NEAR(gap, 0.f, kEps);
        } else {
            EXPECT_NEAR(t.board.x, W / 2.1f, kEps);
            // Turned a quarter, the restart button runs down the board's right side from its top.
            EXPECT_FLOAT_EQ(t.restartRotation, 90.f);
            EXPECT_NEAR(t.restart.x - s * label.height / 2.f, right, kEps);
            EXPECT_NEAR(t.restart.y + s * label.width / 2.f, top, kEps);
            // The bar is turned along it, reaching the window's top.
            EXPECT_FLOAT_EQ(t.barRotation, 90.f);
            EXPECT_NEAR(t.bar.x, t.restart.x - kMeasures.barHeight / 2.f, kEps);
            EXPECT_NEAR(t.barSize.width, H - kMeasures.barHeight / 2.f, kEps);
            EXPECT_LT(t.bar.y, H);
            EXPECT_NEAR(t.header.x, left, kEps);
            EXPECT_NEAR(t.header.y, t.bar.y - kMeasures.headerHeight, kEps);
            // The header takes the height between the board's top and the bar.
            EXPECT_NEAR(t.headerSize.height * s, (t.bar.y - t.board.y) * s - board.height / 2.f, kEps);
        }
    }
}

TEST(GameScreenLayoutTargetsTest, ModeItemMirrorsTheRestartButton) {
    for (const Shape& c : kShapes) {
        SCOPED_TRACE(c.name);
        GameScreenLayout layout;
        layout.setVisibleRect({{0.f, 0.f}, c.window});
        const float s = c.scale;
        const engine::Size board{kBaseBoard * s, kBaseBoard * s};
        const engine::Size item = kMeasures.restartLabel;
        const GameScreenLayout::Targets t = layout.compute(c.orientation, s, board, kMeasures);
        const engine::Vec2 corner = layout.cornerItemPosition(c.orientation, s, board, item);
        if (GAME::isPortrait(c.orientation)) {
            // Level with the restart button, flush with the board's right edge.
            EXPECT_NEAR(corner.y, t.restart.y, kEps);
            EXPECT_NEAR(corner.x + s * item.width / 2.f, t.board.x + board.width / 2.f, kEps);
        } else {
            // In line with the restart button, at the board's bottom end.
            EXPECT_NEAR(corner.x, t.restart.x, kEps);
            EXPECT_NEAR(corner.y - s * item.width / 2.f, t.board.y - board.height / 2.f, kEps);
        }
    }
}

TEST(GameScreenLayoutTargetsTest, OnlyTheFourPosturesHaveALayout) {
    const std::pair<int, bool> cases[] = {{-1, false}, {0, true}, {1, true},
                                          {2, true},   {3, true}, {GAME::GO_NONE, false}};
    for (const auto& [orientation, expected] : cases)
        EXPECT_EQ(GameScreenLayout::hasLayout(orientation), expected) << orientation;
}

// Real parts on a plain layer, placed by a layout as a screen would.
class GameScreenLayoutPlacingTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        host = engine::Layer::create();
        m_scene->addChild(host);
        board = Playground::createPlayground(4, 4);
        bar = GameButtonsLayer::createLayer({board->getBasePlaygroundSize().width, 0.f});
        bar->addButton(
            GAME_BUTTON_MENU, [](engine::Ref*) {}, false);
        header = GameUpperLayer::createLayer({board->getBasePlaygroundSize().width, 0.f});
        restart = LabelButton::createButton(LABELS::RESTART_BUTTON, LABELS::RESTART_BUTTON_DISABLED,
                                            LOCALITYC::RESTART, [](engine::Ref*) {});
        panel = GameOverLayer::createLayer([] {});
        ASSERT_TRUE(board && bar && header && restart && panel);
        for (engine::Node* part : std::initializer_list<engine::Node*>{board, bar, header, restart, panel})
            host->addChild(part);
        panel->hide();
        const engine::Director* director = engine::Director::getInstance();
        layout.setVisibleRect({director->getVisibleOrigin(), director->getVisibleSize()});
        layout.attach(board, restart, bar, header, panel);
    }

    void expectAt(const GameScreenLayout::Targets& t, float s) const {
        EXPECT_NEAR(board->getPositionX(), t.board.x, kEps);
        EXPECT_NEAR(board->getPositionY(), t.board.y, kEps);
        EXPECT_FLOAT_EQ(board->getScale(), s);
        EXPECT_NEAR(restart->getPositionX(), t.restart.x, kEps);
        EXPECT_NEAR(restart->getPositionY(), t.restart.y, kEps);
        EXPECT_FLOAT_EQ(restart->getScale(), s);
        EXPECT_NEAR(bar->getPositionX(), t.bar.x, kEps);
        EXPECT_NEAR(bar->getPositionY(), t.bar.y, kEps);
        EXPECT_NEAR(header->getPositionX(), t.header.x, kEps);
        EXPECT_NEAR(header->getPositionY(), t.header.y, kEps);
        EXPECT_NEAR(panel->getPositionX(), t.board.x, kEps);
        EXPECT_NEAR(panel->getPositionY(), t.board.y, kEps);
    }

    GameScreenLayout layout;
    engine::Layer* host = nullptr;  // weak: the scene retains it; the parts are its children
    Playground* board = nullptr;
    GameButtonsLayer* bar = nullptr;
    GameUpperLayer* header = nullptr;
    LabelButton* restart = nullptr;
    GameOverLayer* panel = nullptr;
};

TEST_F(GameScreenLayoutPlacingTest, PlacesEveryPartAtItsTargetsInEachPosture) {
    const float s = GlobalSettings::getInstance()->getGameStaffScale();
    for (const int o :
         {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE, GAME::GO_PORTRAIT_FLIPPED, GAME::GO_LANDSCAPE_FLIPPED}) {
        SCOPED_TRACE(o);
        layout.place(o, s);
        // Targets with the sizes the parts packed to.
        expectAt(layout.compute(o, s, layout.boardSizeAt(s), layout.measure()), s);
        const float turned = GAME::isLandscape(o) ? 90.f : 0.f;
        EXPECT_FLOAT_EQ(restart->getRotation(), turned);
        EXPECT_FLOAT_EQ(bar->getRotation(), turned);
        EXPECT_EQ(bar->getIsNeedUpdateScale(), GAME::isLandscape(o));
    }

    // A value that is no posture leaves everything where it was.
    const engine::Vec2 where = board->getPosition();
    const engine::Vec2 barWhere = bar->getPosition();
    layout.place(GAME::GO_NONE, s * 0.5f);
    EXPECT_FLOAT_EQ(board->getPositionX(), where.x);
    EXPECT_FLOAT_EQ(board->getPositionY(), where.y);
    EXPECT_FLOAT_EQ(bar->getPositionY(), barWhere.y);
    EXPECT_FLOAT_EQ(board->getScale(), s);
}

TEST_F(GameScreenLayoutPlacingTest, ZoomMovesThePartsToTheNewStepOverItsDuration) {
    const float s = GlobalSettings::getInstance()->getGameStaffScale();
    layout.place(GAME::GO_PORTRAIT, s);
    const float next = s * 0.75f;
    const GameScreenLayout::Targets to =
        layout.compute(GAME::GO_PORTRAIT, next, layout.boardSizeAt(next), layout.measure());
    layout.zoom(GAME::GO_PORTRAIT, 0.2f, next, layout.boardSizeAt(next));
    frames(6);  // halfway: on the way, not there
    EXPECT_LT(board->getScale(), s);
    EXPECT_GT(board->getScale(), next);
    frames(30);
    expectAt(to, next);
}

}  // namespace
