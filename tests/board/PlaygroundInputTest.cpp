// Swipes through the engine's event dispatcher: threshold, direction, one move per touch, the
// slide lock, game over on lift and drags on a rotated board; plus the board's geometry.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/nodes/EventDispatcher.h"

namespace {

using board_testing::BoardFixture;
using Rows = std::vector<std::string>;

// Cells count from the bottom left, row by row, so on this 4 by 4 board one step right adds 1 and
// one step up adds 4. The tile set up here starts on column 1, row 1, which is cell 5.
class BoardInput : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        board->enableTilesControl();
        // One tile in the middle can move every way.
        setBoard({"_ _ _ _", "_ _ _ _", "_ 2 _ _", "_ _ _ _"});
    }
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    // All three helpers send touch number 0, so a down, its drags and its up form one touch.
    static void down(engine::Vec2 at) { dispatcher()->handleTouchesBegin({{0, at}}); }
    static void drag(engine::Vec2 at) { dispatcher()->handleTouchesMove({{0, at}}); }
    static void up(engine::Vec2 at) { dispatcher()->handleTouchesEnd({{0, at}}); }
    // Where the single tile stands now.
    unsigned tileCell() const {
        // Cell 99 does not exist on this board, so a lost tile fails the comparison instead of
        // crashing. With several tiles only the first one is reported.
        return board->getTiles().empty() ? 99u : board->getTiles().front()->getPlaygroundIndex();
    }

    // The same point at which makeBoard() places the board, so touches here land on it.
    const engine::Vec2 m_centre{270.f, 480.f};
};

struct DragCase {
    const char* name;
    float dx, dy;
    unsigned cell;  // where the tile (on cell 5) ends
};

class SwipeDirections : public BoardInput, public ::testing::WithParamInterface<DragCase> {};

// The cell is checked right after the drag, with no frame run and the finger still down: the move
// happens on the drag, not on the lift, and the tile's index changes before its slide has been
// drawn.
TEST_P(SwipeDirections, DragPicksOneDirection) {
    const auto& c = GetParam();
    down(m_centre);
    drag(m_centre + engine::Vec2(c.dx, c.dy));
    EXPECT_EQ(tileCell(), c.cell);
    up(m_centre + engine::Vec2(c.dx, c.dy));
}

// Swipe length 50: a truncated length of 50 is not enough, 51 is.
INSTANTIATE_TEST_SUITE_P(
    Drags, SwipeDirections,
    ::testing::Values(DragCase{"RightAtThreshold", 50.9f, 0.f, 5}, DragCase{"RightOneMore", 51.f, 0.f, 7},
                      DragCase{"LeftAtThreshold", -50.9f, 0.f, 5}, DragCase{"LeftOneMore", -51.f, 0.f, 4},
                      DragCase{"UpAtThreshold", 0.f, 50.f, 5}, DragCase{"UpOneMore", 0.f, 51.f, 13},
                      DragCase{"DownOneMore", 0.f, -51.f, 1}, DragCase{"DiagonalIsHorizontal", 60.f, 60.f, 7},
                      DragCase{"DiagonalDownLeftIsLeft", -60.f, -60.f, 4},
                      DragCase{"ShortHorizontalLongVertical", 30.f, -70.f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Asks the board directly, without touches. Travel of 50 on both axes stays under the threshold
// and gives no direction; at -60 on both, the horizontal axis wins.
TEST_F(BoardInput, GetDirectionCodes) {
    EXPECT_EQ(board->getDirection({0, 0}, {51, 0}), Playground::DIRECTION_RIGHT);
    EXPECT_EQ(board->getDirection({0, 0}, {-51, 0}), Playground::DIRECTION_LEFT);
    EXPECT_EQ(board->getDirection({0, 0}, {0, 51}), Playground::DIRECTION_UP);
    EXPECT_EQ(board->getDirection({0, 0}, {0, -51}), Playground::DIRECTION_DOWN);
    EXPECT_EQ(board->getDirection({0, 0}, {50, -50}), Playground::DIRECTION_NONE);
    EXPECT_EQ(board->getDirection({0, 0}, {-60, -60}), Playground::DIRECTION_LEFT);
}

// The tile goes from cell 5 to 7. If the first touch still counted, the drag to the left would
// bring it back to 4; the second touch then lifts it from 7 to 15.
TEST_F(BoardInput, OneMovePerTouch) {
    down(m_centre);
    drag(m_centre + engine::Vec2(60.f, 0.f));
    EXPECT_EQ(tileCell(), 7u);
    settle();  // control is back, the finger is still down
    drag(m_centre + engine::Vec2(60.f, 200.f));
    drag(m_centre + engine::Vec2(-200.f, 0.f));
    EXPECT_EQ(tileCell(), 7u) << "the same touch never moves twice";
    up(m_centre);
    down(m_centre);
    drag(m_centre + engine::Vec2(0.f, 80.f));
    EXPECT_EQ(tileCell(), 15u) << "a new touch moves again";
}

TEST_F(BoardInput, RefusedMoveStillUsesUpTheTouch) {
    // The tile sits on cell 0, against the left edge, so the first drag is a valid swipe with
    // nothing to move. No turn may be recorded for it.
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 _ _ _"});
    down(m_centre);
    drag(m_centre + engine::Vec2(-80.f, 0.f));  // left: nothing can move
    drag(m_centre + engine::Vec2(-80.f, 120.f));
    EXPECT_EQ(tileCell(), 0u);
    EXPECT_TRUE(board->getPlaygroundTurns().empty());
}

// The slide is started in code, so control is locked when the finger goes down. Waiting until
// control is back shows that the moment of the down decides: had the touch been claimed, the
// upward drag would take the tile from 7 to 15.
TEST_F(BoardInput, TouchBegunDuringASlideNeverMoves) {
    ASSERT_TRUE(board->moveRight());
    ASSERT_FALSE(board->getIsTileControlEnabled());
    down(m_centre);
    settle();
    ASSERT_TRUE(board->getIsTileControlEnabled());
    drag(m_centre + engine::Vec2(0.f, 100.f));
    EXPECT_EQ(tileCell(), 7u) << "the touch was not claimed";
    up(m_centre);
}

TEST_F(BoardInput, GameOverFlagStopsSwipes) {
    board->setIsGameOver(true);
    down(m_centre);
    // Without the flag this drag would take the tile to cell 7.
    drag(m_centre + engine::Vec2(100.f, 0.f));
    EXPECT_EQ(tileCell(), 5u);
}

TEST_F(BoardInput, LiftOnALostBoardCallsGameOverEveryTime) {
    int overs = 0;
    board->setGameOverCallback([&] { ++overs; });
    down(m_centre);
    up(m_centre);
    EXPECT_EQ(overs, 0) << "moves remain";
    // A full board with 2 and 4 alternating has no empty cell and no equal neighbours, so no move
    // is left.
    setBoard({"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"});
    // Each lift reports the loss again; it is not limited to the first one.
    for (int i = 0; i < 3; ++i) {
        down(m_centre);
        up(m_centre);
    }
    EXPECT_EQ(overs, 3);
    board->disableTilesControl();
    down(m_centre);
    up(m_centre);
    EXPECT_EQ(overs, 3) << "not while tile control is off";
}

TEST_F(BoardInput, LiftWithGameOverFlagCallsGameOver) {
    int overs = 0;
    board->setGameOverCallback([&] { ++overs; });
    down(m_centre);
    // Raised between down and up while the tile could still move, so the flag alone has to bring
    // the call.
    board->setIsGameOver(true);
    up(m_centre);
    EXPECT_EQ(overs, 1);
}

TEST_F(BoardInput, RotatedBoardReadsDragsAlongItsOwnAxes) {
    board->rotatePlayground(true);
    settle();
    EXPECT_FLOAT_EQ(board->getRotation(), 90.f);
    for (PlaygroundTile* tile : board->getTiles())
        EXPECT_FLOAT_EQ(tile->getRotation(), -90.f) << "tiles stay upright on screen";
    // Turned 90 degrees clockwise, the board's "up" points to the screen's right.
    down(m_centre);
    // Screen right is the board's up here, so the tile climbs its column from 5 to 13.
    drag(m_centre + engine::Vec2(80.f, 0.f));
    EXPECT_EQ(tileCell(), 13u);
    up(m_centre);
    settle();
    board->addTile(0, static_cast<TileValue>(1));
    EXPECT_FLOAT_EQ(board->getTiles().back()->getRotation(), -90.f) << "new tiles get the same rotation";
    // The angle is the one seen on screen: 180 less the board's own 90 leaves 90 on the tile.
    board->setTileRotation(180.f);
    EXPECT_FLOAT_EQ(board->getTiles().front()->getRotation(), 90.f);
}

TEST_F(BoardInput, RotationTakesAFifthOfASecondAndReplacesARunningOne) {
    board->rotatePlaygroundTo(90.f);
    // Any angle between 10 and 80 passes; the check does not ask for exactly 45.
    frames(6);  // 0.1 s: half way
    EXPECT_GT(board->getRotation(), 10.f);
    EXPECT_LT(board->getRotation(), 80.f);
    EXPECT_FLOAT_EQ(board->getTiles().front()->getRotation(), 0.f) << "tiles turn with the board meanwhile";
    board->rotatePlayground(false);  // from wherever it is now, 90 degrees back
    // Valid only because no frame has run since the new rotation began, so getRotation() still
    // gives its starting angle. From 45 the target would be -45, and the tiles would end at 45 to
    // stay upright.
    const float target = board->getRotation() - 90.f;
    settle();
    EXPECT_NEAR(board->getRotation(), target, 1e-3f);
    EXPECT_EQ(board->getNumberOfRunningActionsByTag(Playground::kRotationTag), 0u);
    EXPECT_NEAR(board->getTiles().front()->getRotation(), -target, 1e-3f);
}

// --- geometry ------------------------------------------------------------------------------------

TEST_F(BoardFixture, GeometryOfAFourByFourBoard) {
    const engine::Size base = board->getBasePlaygroundSize();
    ASSERT_FLOAT_EQ(base.width, 440.f);
    EXPECT_FLOAT_EQ(board->getTileIndentSize().width, 10.f);
    EXPECT_FLOAT_EQ(board->getTileSize().width, 97.5f);
    EXPECT_FLOAT_EQ(board->getTileSize().height, 97.5f);
    EXPECT_FLOAT_EQ(board->getPointsArray()[0].getX(), 10.f + 97.5f / 2.f);
    EXPECT_FLOAT_EQ(board->getPointsArray()[5].getX(), 10.f + 97.5f / 2.f + 107.5f);
    EXPECT_FLOAT_EQ(board->getPointsArray()[5].getY(), 10.f + 97.5f / 2.f + 107.5f);
    EXPECT_EQ(board->getPlaygroundIndex(board->getPointsArray()[7]), 7u);
    // The point 1,1 lies in the outer gap, not on a tile, and still reads as cell 0.
    EXPECT_EQ(board->getPlaygroundIndex(PlaygroundPoint(1.f, 1.f, false)), 0u);
    EXPECT_EQ(board->getPointRows().size(), 4u);
    // Cell 6 is column 2 of row 1, so it is found as [1][2] by rows and as [2][1] by columns.
    EXPECT_FLOAT_EQ(board->getPointRows()[1][2].getX(), board->getPointsArray()[6].getX());
    EXPECT_FLOAT_EQ(board->getPointColumns()[2][1].getY(), board->getPointsArray()[6].getY());
    board->setScale(0.5f);
    EXPECT_FLOAT_EQ(board->getPlaygroundSize().width, 220.f);
    EXPECT_EQ(board->getPlaygroundSprite()->getLocalZOrder(), 1);
    EXPECT_EQ(board->getTileFromPlaygroundIndex(400), nullptr);
}

TEST_F(BoardFixture, FiveByFiveBoardUsesItsOwnStyleAndSizes) {
    makeBoard(5, 5);
    EXPECT_EQ(board->getPointsArray().size(), 25u);
    // The gap is 440 / 55 = 8, and with six gaps the tiles are (440 - 48) / 5 = 78.4 wide.
    EXPECT_FLOAT_EQ(board->getTileIndentSize().width, 440.f / 55.f);
    EXPECT_FLOAT_EQ(board->getTileSize().width, (440.f - 6.f * 8.f) / 5.f);
}

TEST_F(BoardFixture, LeavingTheSceneForgetsTilesTurnsAndTheListener) {
    board->enableTilesControl();
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ 2 _ _"});
    // Records a turn, so that the empty turn list checked below means something.
    ASSERT_TRUE(board->moveLeft());
    // The scene is what keeps the board alive; without this reference, removing it could destroy
    // it before the checks.
    engine::RefPtr<Playground> keep(board);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    EXPECT_TRUE(dispatcher->hasEventListenersForTarget(board));
    board->removeFromParent();
    EXPECT_FALSE(dispatcher->hasEventListenersForTarget(board));
    EXPECT_TRUE(board->getTiles().empty());
    EXPECT_TRUE(board->getCellTiles().empty());
    EXPECT_TRUE(board->getPlaygroundTurns().empty());
    // The board goes away with the local reference, so the fixture must not keep pointing at it.
    board = nullptr;
}

TEST_F(BoardFixture, ReenteringTheSceneShowsTheSameBoardAndPlaysOn) {
    board->enableTilesControl();
    setBoard({"_ _ _ _", "_ 4 _ _", "_ _ _ _", "2 2 _ 8"});
    settle();
    const auto before = boardRows();
    engine::RefPtr<Playground> keep(board);
    board->removeFromParent();
    m_scene->addChild(board);
    EXPECT_EQ(boardRows(), before);
    ASSERT_EQ(board->getTiles().size(), 4u);
    EXPECT_EQ(board->getCellTiles().size(), 16u);
    // 16 cell pictures and the 4 number tiles.
    EXPECT_EQ(board->getPlaygroundSprite()->getChildrenCount(), 16u + 4u)
        << "no picture left over or doubled";
    for (PlaygroundTile* tile : board->getTiles()) {
        EXPECT_EQ(tile->getParent(), board->getPlaygroundSprite());
        EXPECT_TRUE(tile->isVisible());
        const engine::Vec2 cell = board->getPositionInPlaygroundFromPointIndex(tile->getPlaygroundIndex());
        EXPECT_FLOAT_EQ(tile->getPosition().x, cell.x);
        EXPECT_FLOAT_EQ(tile->getPosition().y, cell.y);
    }

    script({0, 15});  // the spawn: a 2 on the top-right cell
    ASSERT_TRUE(board->moveLeft(true));
    // The bottom pair of 2s merges into a 4 with the 8 sliding up beside it, and the lone 4 goes
    // to its row's left end. The undo below has to take back slide, merge and spawn together.
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"_ _ _ 2", "4 _ _ _", "_ _ _ _", "4 8 _ _"}));
    settle();
    ASSERT_TRUE(board->undo());
    EXPECT_EQ(boardRows(), before);
    frames(2);
    const auto dispatcher = engine::Director::getInstance()->getEventDispatcher();
    EXPECT_TRUE(dispatcher->hasEventListenersForTarget(board)) << "swipes reach the board again";
}

TEST_F(BoardFixture, SettingsAreReadAgainOnRequest) {
    settings.moveDuration = 0.23f;
    settings.swipeLength = 36.f;
    // The board works with the values it read earlier; changing the fixture's settings has no
    // effect until updateSettings().
    EXPECT_FLOAT_EQ(board->getTileMoveSpeedDuration(), board_testing::kMoveDuration);
    board->updateSettings();
    EXPECT_FLOAT_EQ(board->getTileMoveSpeedDuration(), 0.23f);
    EXPECT_FLOAT_EQ(board->getSwipeLength(), 36.f);
}

TEST_F(BoardFixture, BlinkTintsAndReturns) {
    engine::Sprite* sprite = board->getPlaygroundSprite();
    const engine::Color3B normal = sprite->getColor();
    board->blink(0.4f);
    frames(12);  // the half-way point
    EXPECT_NE(sprite->getColor(), normal);
    // Begun while the sprite is tinted. The colour at the end must still be the one from before
    // the first blink, not the tint found at this moment.
    board->blink(0.4f);  // replaces the running blink
    EXPECT_EQ(sprite->getNumberOfRunningActionsByTag(Playground::kBlinkTag), 1u);
    // 30 frames are 0.5 s, longer than the 0.4 s blink.
    frames(30);
    EXPECT_EQ(sprite->getColor(), normal);
    EXPECT_EQ(sprite->getNumberOfRunningActionsByTag(Playground::kBlinkTag), 0u);
}

}  // namespace
