// Slide-and-merge, move possibility, game over and win over lines and whole boards.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/nodes/Sprite.h"

namespace {

using board_testing::BoardFixture;
using board_testing::levelOfToken;
using board_testing::tokenOfLevel;
using board_testing::tokens;

// The order matters: caseName uses the value as an index into its list of names.
enum class Dir { Left, Right, Up, Down };

// One line of cells and what a move makes of it. It is written without a direction, so the same
// row of the table serves all four.
struct LineCase {
    const char* name;
    int size;            // 4 or 5: the board is size x size
    const char* before;  // one line, in travel order (the first cell is the one tiles travel toward)
    const char* after;   // same order; equal to before when nothing can move
    int score;           // score of the turn when it moves
};

// The score is the sum of the face values made by merging: 2 2 2 2 gives 4 + 4 = 8, and a slide
// without a merge gives 0. X tiles slide but don't merge, while W tiles stay put and divide the
// line into parts that don't mix.
const LineCase kLineCases[] = {
    {"FourEqualMergeInPairs", 4, "2 2 2 2", "4 4 _ _", 8},
    {"GapIsClosedBeforeMerging", 4, "2 _ 2 4", "4 4 _ _", 4},
    {"MergedTileDoesNotMergeAgain", 4, "4 4 8 _", "8 8 _ _", 8},
    {"TwoTwoFour", 4, "2 2 4 _", "4 4 _ _", 4},
    {"ThreeEqualMergeFrontPair", 4, "2 2 2 _", "4 2 _ _", 4},
    {"SlideWithoutMerge", 4, "_ _ _ 2", "2 _ _ _", 0},
    {"SlideKeepsOrder", 4, "_ 4 _ 2", "4 2 _ _", 0},
    {"MergeAcrossGap", 4, "_ 8 _ 8", "16 _ _ _", 16},
    {"XKeepsEqualTilesApart", 4, "2 X 2 _", "2 X 2 _", 0},
    {"XTilesNeverMerge", 4, "X X _ _", "X X _ _", 0},
    {"XTilesSlideButStayApart", 4, "_ X _ X", "X X _ _", 0},
    {"XSlidesAndTileFollows", 4, "_ X 2 2", "X 4 _ _", 4},
    {"WallStopsTiles", 5, "_ 2 W _ 2", "2 _ W 2 _", 0},
    {"WallNeverMerges", 4, "W W _ _", "W W _ _", 0},
    {"NoMergeIntoWall", 4, "_ W 2 _", "_ W 2 _", 0},
    {"NoMergeAcrossWall", 4, "2 W 2 _", "2 W 2 _", 0},
    {"WallAtFrontThenMerge", 4, "W 2 2 _", "W 4 _ _", 4},
    {"TilesBeforeWall", 4, "_ 2 2 W", "4 _ _ W", 4},
    {"FullLineNoMove", 4, "2 4 8 16", "2 4 8 16", 0},
    {"HighLevels", 4, "1024 1024 _ _", "2048 _ _ _", 2048},
};

// A line case paired with the direction it is played in, which makes each pairing a test of its
// own.
struct DirectionLineCase {
    LineCase line;
    Dir dir;
};

// Builds names such as FourEqualMergeInPairsLeft. GoogleTest needs them unique within the suite
// and without spaces, so names in the table must differ and stay plain letters and digits.
std::string caseName(const ::testing::TestParamInfo<DirectionLineCase>& info) {
    static const char* const names[] = {"Left", "Right", "Up", "Down"};
    return std::string(info.param.line.name) + names[static_cast<int>(info.param.dir)];
}

// Crosses the table with the four directions: 20 lines give 80 cases.
std::vector<DirectionLineCase> allLineCases() {
    std::vector<DirectionLineCase> cases;
    for (const auto& line : kLineCases)
        for (Dir dir : {Dir::Left, Dir::Right, Dir::Up, Dir::Down})
            cases.push_back({line, dir});
    return cases;
}

// Turns the direction-free line cases into real cells, moves and flags, so the test body needs no
// branch on direction.
class LineRules : public BoardFixture, public ::testing::WithParamInterface<DirectionLineCase> {
protected:
    // The cell of the k-th position of line `line` in travel order for a direction.
    unsigned cellOf(Dir dir, int line, int k) const {
        const int n = board->getRowCount();
        switch (dir) {
            case Dir::Left:
                return static_cast<unsigned>(line * n + k);
            case Dir::Right:
                // Right and Up count k back from the far edge, so that k = 0 is still the cell the
                // tiles travel toward.
                return static_cast<unsigned>(line * n + (n - 1 - k));
            case Dir::Down:
                return static_cast<unsigned>(k * n + line);
            case Dir::Up:
                return static_cast<unsigned>((n - 1 - k) * n + line);
        }
        // Not reached for the four Dir values, each of which returns above; it gives the function
        // a value on the remaining path.
        return 0;
    }
    // No argument is passed, so no tile spawns and the whole board can be compared with the
    // expected line.
    bool move(Dir dir) {
        switch (dir) {
            case Dir::Left:
                return board->moveLeft();
            case Dir::Right:
                return board->moveRight();
            case Dir::Up:
                return board->moveUp();
            case Dir::Down:
                return board->moveDown();
        }
        return false;
    }
    // Must pair each direction with the same one as move(), as the test expects the flag and the
    // move's return value to agree.
    bool flag(Dir dir) const {
        switch (dir) {
            case Dir::Left:
                return board->getIsPossibleToMoveLeft();
            case Dir::Right:
                return board->getIsPossibleToMoveRight();
            case Dir::Up:
                return board->getIsPossibleToMoveUp();
            case Dir::Down:
                return board->getIsPossibleToMoveDown();
        }
        return false;
    }
};

TEST_P(LineRules, SlidesAndMergesEveryLineAlike) {
    const auto& [line, dir] = GetParam();
    // The fixture's board is already 4x4, so only the other size needs a new one.
    if (line.size != 4)
        makeBoard(line.size, line.size);
    const auto before = tokens(line.before);
    const auto after = tokens(line.after);
    const int n = line.size;
    board->destroyAllTiles();
    // The same line on every line of the board (they must not disturb each other).
    for (int l = 0; l < n; ++l) {
        for (int k = 0; k < n; ++k) {
            // Empty cells give a negative level. The test is for zero or more, not above zero,
            // because an X tile is level 0 and must be placed.
            if (const int level = levelOfToken(before[static_cast<std::size_t>(k)]); level >= 0) {
                ASSERT_TRUE(board->addTile(cellOf(dir, l, k), static_cast<TileValue>(level)));
            }
        }
    }
    // Tiles added one by one need this before the flags are read.
    board->updateStats();
    // Equal texts mean a refused move. The flag, the return value and the number of turns are all
    // derived from this one comparison.
    const bool changes = before != after;
    // Fatal on purpose: if the flag is wrong, the checks after the move would only repeat the same
    // failure.
    ASSERT_EQ(flag(dir), changes);

    EXPECT_EQ(move(dir), changes);
    EXPECT_EQ(board->getPlaygroundTurns().size(), changes ? 1u : 0u);
    for (int l = 0; l < n; ++l) {
        for (int k = 0; k < n; ++k) {
            PlaygroundTile* tile = board->getTileFromPlaygroundIndex(cellOf(dir, l, k));
            // A cell without a tile is turned into level -1, which gives the token of an empty
            // cell, so gaps are compared like tiles.
            EXPECT_EQ(tokenOfLevel(tile != nullptr ? tile->getCurrentLevel() : -1),
                      after[static_cast<std::size_t>(k)])
                << "line " << l << " position " << k;
        }
    }
    if (changes) {
        // The table scores one line, but the board holds n copies of it: 2 2 2 2 on four lines
        // scores 8 * 4 = 32. A refused move has no turn to ask for a score.
        EXPECT_EQ(board->getScoreForLastTurn(), line.score * n);
    }
    // Occupancy follows the live tiles.
    for (unsigned i = 0; i < board->getPointsArray().size(); ++i) {
        // Holds after a refused move too, since this runs in both cases.
        EXPECT_EQ(board->getPointsArray()[i].isOccupied(), board->getTileFromPlaygroundIndex(i) != nullptr);
    }

    // Once the slides end, every tile stands on its cell's position.
    settle();
    for (PlaygroundTile* tile : board->getTiles()) {
        const auto at = board->getPositionInPlaygroundFromPointIndex(tile->getPlaygroundIndex());
        // Positions are floats reached by a running slide, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(tile->getPositionX(), at.x, 1e-3f);
        EXPECT_NEAR(tile->getPositionY(), at.y, 1e-3f);
        // The level shown on the tile has to match the one the rules use once the merge has been
        // played out.
        EXPECT_EQ(tile->getDisplayedLevel(), tile->getCurrentLevel());
    }
    // Only cell tiles and live tiles may remain as children. For 2 2 2 2 on a 4x4 board that is 16
    // + 8 = 24, and each consumed tile left behind would add one.
    EXPECT_EQ(board->getPlaygroundSprite()->getChildrenCount(),
              board->getCellTiles().size() + board->getTiles().size())
        << "consumed tiles leave the screen";
}

INSTANTIATE_TEST_SUITE_P(AllDirections, LineRules, ::testing::ValuesIn(allLineCases()), caseName);

// --- whole boards --------------------------------------------------------------------------------

struct FlagsCase {
    const char* name;
    std::vector<std::string> rows;  // top row first
    // The expected flags. Game over isn't listed, as the test derives it from these four.
    bool left, right, up, down;
};

// Adds nothing to the fixture but the parameter.
class BoardFlags : public BoardFixture, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(BoardFlags, MoveFlagsAndGameOver) {
    const auto& c = GetParam();
    setBoard(c.rows);
    EXPECT_EQ(board->getIsPossibleToMoveLeft(), c.left);
    EXPECT_EQ(board->getIsPossibleToMoveRight(), c.right);
    EXPECT_EQ(board->getIsPossibleToMoveUp(), c.up);
    EXPECT_EQ(board->getIsPossibleToMoveDown(), c.down);
    // The game is over exactly when no direction is possible. This covers boards with nothing to
    // move as well: the empty board and the one holding only walls both count as over.
    EXPECT_EQ(board->checkForGameOver(), !(c.left || c.right || c.up || c.down));
    EXPECT_EQ(board->isPossibleToMove(), c.left || c.right || c.up || c.down);
}

// The full boards show that a move then depends on an equal pair: a horizontal pair allows left
// and right, a vertical one up and down. Neighbouring X tiles don't count as a pair. In
// TileBehindWall the 2 can go left into the gap and up, but not right into the wall.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardFlags,
    ::testing::Values(
        FlagsCase{"Empty", {"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, false, false, false, false},
        FlagsCase{"OneTileInCorner", {"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 _ _ _"}, false, true, true, false},
        FlagsCase{
            "FullCheckerboard", {"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"}, false, false, false, false},
        FlagsCase{"FullWithOnlyXNeighbours",
                  {"X X 2 4", "X X 4 2", "2 4 2 4", "4 2 4 2"},
                  false,
                  false,
                  false,
                  false},
        FlagsCase{
            "FullWithHorizontalPair", {"2 2 4 8", "4 8 2 4", "2 4 8 2", "4 2 4 8"}, true, true, false, false},
        FlagsCase{
            "FullWithVerticalPair", {"2 4 2 4", "2 8 4 2", "4 2 8 4", "8 4 2 8"}, false, false, true, true},
        FlagsCase{"BottomRowOnly", {"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 4 8 16"}, false, false, true, false},
        FlagsCase{"WallsDoNotMove", {"_ _ _ _", "_ _ _ _", "_ _ _ _", "W _ _ W"}, false, false, false, false},
        FlagsCase{"TileBehindWall", {"_ _ _ _", "_ _ _ _", "_ _ _ _", "W _ 2 W"}, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// No updateStats() call appears between the moves, so each move has to refresh the flags itself.
TEST_F(BoardFixture, FlagsFollowEachMove) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ _ 2 2"});
    ASSERT_TRUE(board->moveLeft());
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"_ _ _ _", "_ _ _ _", "_ _ _ _", "4 _ _ _"}));
    // The 4 now sits in the bottom left corner, so only right and up are left.
    EXPECT_FALSE(board->getIsPossibleToMoveLeft());
    EXPECT_TRUE(board->getIsPossibleToMoveRight());
    EXPECT_TRUE(board->getIsPossibleToMoveUp());
    EXPECT_FALSE(board->getIsPossibleToMoveDown());
    EXPECT_FALSE(board->moveLeft()) << "a direction whose flag is false does nothing";
    // Still the one turn from the first move; the refused one added none.
    EXPECT_EQ(board->getPlaygroundTurns().size(), 1u);
    ASSERT_TRUE(board->moveUp());
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"4 _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"}));
    EXPECT_FALSE(board->getIsPossibleToMoveUp());
    EXPECT_TRUE(board->getIsPossibleToMoveDown());
}

TEST_F(BoardFixture, RefusedMoveLeavesEverythingAlone) {
    settings.soundsEnabled = true;
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 4 _ _"});
    int turns = 0;
    board->setTurnCallback([&] { ++turns; });
    // A new board starts with control off. Without this line the later check that a refused move
    // doesn't lock the input could not pass.
    board->enableTilesControl();
    EXPECT_FALSE(board->moveLeft(true));
    EXPECT_EQ(turns, 0);
    EXPECT_TRUE(board->getPlaygroundTurns().empty());
    EXPECT_EQ(board->getTiles().size(), 2u) << "no tile spawned";
    EXPECT_TRUE(board->getIsTileControlEnabled()) << "no input lock";
    // The same board and the same callback, now with a legal move. It shows that the checks above
    // can tell the two apart: one callback, two tiles plus a spawn, and the input locked straight
    // after the move.
    EXPECT_TRUE(board->moveRight(true));
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(board->getTiles().size(), 3u);
    EXPECT_FALSE(board->getIsTileControlEnabled());
}

// --- win -----------------------------------------------------------------------------------------

TEST_F(BoardFixture, WinFiresOncePerGameAndRestartRearmsIt) {
    board->setTargetTile(static_cast<TileValue>(3));  // the 8 tile
    int wins = 0;
    board->setGameWonCallback([&] { ++wins; });
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "4 4 _ _"});
    // Placing tiles that are one merge short of the target must not count as a win.
    EXPECT_EQ(wins, 0);
    board->enableTilesControl();
    ASSERT_TRUE(board->moveLeft());
    // Merging 4 and 4 makes the 8, and the callback fires within the move itself.
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(board->getIsGameWon());
    settle();
    // Undo brings the two 4 tiles back, so the same merge can reach the target a second time. The
    // win flag survives the undo, and the callback stays quiet on that second merge.
    ASSERT_TRUE(board->undo());
    EXPECT_TRUE(board->getIsGameWon()) << "undo does not clear the win";
    settle();
    ASSERT_TRUE(board->moveLeft());
    EXPECT_EQ(wins, 1) << "reaching the target again in the same game does not fire again";

    settle();
    script({0, 0, 1});
    board->restart();
    EXPECT_FALSE(board->getIsGameWon());
    // Replaces the tiles the restart put down, so the third merge starts from the same position as
    // the first.
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "4 4 _ _"});
    ASSERT_TRUE(board->moveLeft());
    EXPECT_EQ(wins, 2) << "a new game fires again";
}

TEST_F(BoardFixture, OnlyTheExactTargetWins) {
    board->setTargetTile(static_cast<TileValue>(3));
    int wins = 0;
    board->setGameWonCallback([&] { ++wins; });
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "16 32 _ _"});
    // Both tiles are above the 8, yet neither equals it. The check is for equality, not for
    // reaching at least the target.
    EXPECT_FALSE(board->checkForGameWon());
    EXPECT_FALSE(board->getIsGameWon());
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "16 8 _ _"});
    // This call does more than answer: it also fires the callback, with no move made.
    EXPECT_TRUE(board->checkForGameWon());
    EXPECT_EQ(wins, 1);
}

TEST_F(BoardFixture, DefaultsOfANewBoard) {
    // A level, not a face value: level 11 is the 2048 tile.
    EXPECT_EQ(board->getTargetTile(), 11);
    EXPECT_EQ(board->getMaxCountOfUndo(), 25);
    EXPECT_TRUE(board->getIsNeedToAddFours());
    EXPECT_TRUE(board->getIsNeedToAddTileAfterTurn());
    EXPECT_TRUE(board->getIsNeedToPlaySound());
    EXPECT_FALSE(board->getIsTileControlEnabled());
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_FALSE(board->getIsGameWon());
    // No callbacks are set at first. An empty lambda, set at the end of this test, already counts
    // as one.
    EXPECT_FALSE(board->getIsTurnCallback());
    EXPECT_FALSE(board->getIsGameOverCallback());
    EXPECT_FALSE(board->getIsGameWonCallback());
    EXPECT_FLOAT_EQ(board->getTileRotation(), 0.f);
    EXPECT_FLOAT_EQ(board->getTileMoveSpeedDuration(), board_testing::kMoveDuration);
    EXPECT_FLOAT_EQ(board->getSwipeLength(), board_testing::kSwipeLength);
    EXPECT_TRUE(board->getTiles().empty());
    // One point and one cell tile for each cell of the 4x4 board, present before a tile is placed.
    EXPECT_EQ(board->getPointsArray().size(), 16u);
    EXPECT_EQ(board->getCellTiles().size(), 16u);
    board->setTurnCallback([] {});
    EXPECT_TRUE(board->getIsTurnCallback());
}

TEST(PlaygroundCreation, RefusesBoardsWithoutMoves) {
    // One row is too few and so is zero columns. Creation then returns null, so callers have to
    // check the result.
    EXPECT_EQ(Playground::createPlayground(1, 4, [] { return PlaygroundSettings{}; }), nullptr);
    EXPECT_EQ(Playground::createPlayground(4, 0, [] { return PlaygroundSettings{}; }), nullptr);
    // This test runs without the fixture, so it drops the Director singleton itself and leaves
    // none for the tests after it.
    engine::Director::destroyInstance();
}

// --- queries -------------------------------------------------------------------------------------

TEST_F(BoardFixture, MaxTileValue) {
    // Zero stands for a board without tiles, which keeps it apart from a board holding only an X
    // tile, where the answer is 1.
    EXPECT_EQ(board->getMaxTileValue(), 0);
    setBoard({"_ _ _ _", "_ X _ _", "_ _ 512 _", "2 _ _ 64"});
    // The answer is a face value, 2 to the power of the level: level 9 gives 512, and level 0
    // gives 1.
    EXPECT_EQ(board->getMaxTileValue(), 512);
    setBoard({"X _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    EXPECT_EQ(board->getMaxTileValue(), 1) << "an X tile is level 0";
}

// Asks whether some row, or some column, consists entirely of one value. The two answers are
// independent.
struct FullLineCase {
    const char* name;
    std::vector<std::string> rows;
    int value;  // face value asked for
    bool row, column;
};

class FullLines : public BoardFixture, public ::testing::WithParamInterface<FullLineCase> {};

TEST_P(FullLines, RowAndColumnOfOneValue) {
    const auto& c = GetParam();
    setBoard(c.rows);
    // The table names the face value but the board expects a level, so 8 goes through its token
    // and becomes 3.
    const auto value = static_cast<TileValue>(levelOfToken(std::to_string(c.value)));
    EXPECT_EQ(board->isAllTileInRow(value), c.row);
    EXPECT_EQ(board->isAllTileInColumn(value), c.column);
}

// A single gap or one other value breaks the line, and a full column of 4 is no match when asked
// for 8. In Both, the top row and the first column share their corner tile.
INSTANTIATE_TEST_SUITE_P(
    Boards, FullLines,
    ::testing::Values(
        FullLineCase{"FullTopRow", {"8 8 8 8", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, 8, true, false},
        FullLineCase{"RowWithAGap", {"8 8 _ 8", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, 8, false, false},
        FullLineCase{"RowWithOtherValue", {"8 8 16 8", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, 8, false, false},
        FullLineCase{"FullColumn", {"_ 4 _ _", "_ 4 _ _", "_ 4 _ _", "_ 4 _ _"}, 4, false, true},
        FullLineCase{"ColumnOfOtherValue", {"_ 4 _ _", "_ 4 _ _", "_ 4 _ _", "_ 4 _ _"}, 8, false, false},
        FullLineCase{"Both", {"2 2 2 2", "2 _ _ _", "2 _ _ _", "2 _ _ _"}, 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
