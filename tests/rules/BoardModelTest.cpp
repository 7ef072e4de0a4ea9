// The board model on its own: one line's slide in every direction, the steps a slide reports, the
// spawn's draws from the random source, the move tests of stuck boards, won boards, the turn
// records and undo (also of damaged records and past the history's limit).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardText.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/base/ScriptedRandom.h"
#include "engine/base/SeededRandom.h"
#include "rules/BoardModel.h"
#include "rules/PlaygroundTurn.h"
#include "rules/TurnHistory.h"

namespace {

using rules_testing::levelOfToken;
using rules_testing::modelOf;
using rules_testing::rowsOf;
using rules_testing::tokenOfLevel;
using rules_testing::tokens;

// The order is shared with kDirectionNames and with the numbers 0 to 3 that the line tests use as
// parameters, so change them together.
constexpr BoardModel::Direction kDirections[] = {BoardModel::LEFT, BoardModel::RIGHT, BoardModel::UP,
                                                 BoardModel::DOWN};
const char* const kDirectionNames[] = {"Left", "Right", "Up", "Down"};

// The second line of a 4x4 board that way, in travel order (the cell tiles travel toward first).
unsigned lineCell(BoardModel::Direction direction, unsigned k) {
    // Row 0 is the bottom row and a cell is row * 4 + column. LEFT gives 4, 5, 6, 7 and RIGHT the
    // same cells backwards; UP gives 13, 9, 5, 1 and DOWN 1, 5, 9, 13. Starting from the cell the
    // tiles travel toward lets one expected text serve the four directions.
    switch (direction) {
        case BoardModel::LEFT:
            return 4 + k;
        case BoardModel::RIGHT:
            return 4 + (3 - k);
        case BoardModel::UP:
            return (3 - k) * 4 + 1;
        case BoardModel::DOWN:
            return k * 4 + 1;
    }
    // Reached only by a value that is none of the four directions.
    return 0;
}

// A random source scripted for the scope of a test.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<std::uint32_t> numbers) {
        auto source = std::make_unique<engine::ScriptedRandom>(std::move(numbers));
        // The plain pointer is taken before the move below, which leaves the unique_ptr empty. It
        // is valid as long as engine::Random keeps this source, so do not set another source while
        // this object lives.
        m_source = source.get();
        engine::Random::set(std::move(source));
    }
    // Takes the scripted source out again, so draws in a later test do not continue this script.
    ~ScriptedDraws() { engine::Random::set(nullptr); }
    // A copy's destructor would remove the source while the first object still reads its count.
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;
    std::size_t count() const { return m_source->drawCount(); }

private:
    engine::ScriptedRandom* m_source = nullptr;  // weak: owned by engine::Random
};

// One turn as the board plays it: records opened, slide, a spawn, the live tiles' records.
bool playTurn(BoardModel& model, TurnHistory& history, BoardModel::Direction direction) {
    // A refused direction returns before the model or the history is touched, so no empty turn is
    // recorded and the caller may try another direction.
    if (!model.canSlide(direction))
        return false;
    model.beginTurn();
    history.beginTurn(static_cast<unsigned>(model.getTiles().size()));
    // The slide writes the tiles it consumes into the open turn; they are gone from the board
    // afterwards and could not be recorded later.
    model.slide(direction, history.newest());
    // Spawned before the live tiles are recorded, so the new tile gets its own record and undo
    // knows to take it away.
    model.spawn(true);
    model.appendRecords(*history.newest());
    history.endTurn();
    return true;
}

// --- one line's slide in every direction ---------------------------------------------------------

struct SlideCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* in;   // the line in travel order
    const char* out;  // the line after the slide
    // The sum of the face values of the tiles made by merging: "4 4 8 8" makes an 8 and a 16,
    // which gives 24.
    int score;
};

// The second number is an index into kDirections. 16 lines in four directions make 64 tests.
class LineSlide : public ::testing::TestWithParam<std::tuple<SlideCase, int>> {};

// Sets one line up in the given direction, slides it without a spawn and reads it back in the same
// order, so what is compared is the slide alone.
TEST_P(LineSlide, ClosesUpMergesOnceAndScores) {
    const SlideCase& c = std::get<0>(GetParam());
    const BoardModel::Direction direction = kDirections[std::get<1>(GetParam())];
    engine::AutoreleasePool pool;
    BoardModel model(4, 4);
    const auto in = tokens(c.in);
    for (unsigned k = 0; k < 4; ++k) {
        const int level = levelOfToken(in[k]);
        // An empty cell has a negative level and is skipped; walls and X tiles are placed like
        // numbers.
        if (level >= 0) {
            ASSERT_TRUE(model.place(lineCell(direction, k), level));
        }
    }
    // The expected move test comes from the two texts, so a line that should not change must be
    // written the same way in both, down to the spaces.
    const bool changes = std::string(c.in) != c.out;
    EXPECT_EQ(model.canSlide(direction), changes);

    TurnHistory history;
    model.beginTurn();
    // The line holds at most four tiles, so four is the largest count this turn starts with.
    history.beginTurn(4);
    model.slide(direction, history.newest());
    model.appendRecords(*history.newest());

    std::string out;
    for (unsigned k = 0; k < 4; ++k) {
        const BoardTile* tile = model.tileAt(lineCell(direction, k));
        // A cell without a tile goes in as -1, which prints as the empty token and keeps the text
        // comparable with the expected one.
        out += (k > 0 ? " " : "") + tokenOfLevel(tile != nullptr ? tile->level : -1);
    }
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(history.getScoreOfNewest(), c.score);
    unsigned onLine = 0;
    for (unsigned k = 0; k < 4; ++k)
        onLine += model.tileAt(lineCell(direction, k)) != nullptr ? 1u : 0u;
    // The rest of the board was empty, so a larger total would mean that a tile ended up on
    // another row or column.
    EXPECT_EQ(model.getTiles().size(), onLine) << "no tile left the line";
    // Checked only without a merge, because a merge can create a new pair: "2 2 2 2" becomes "4 4
    // _ _", which may slide again.
    if (c.score == 0) {
        EXPECT_FALSE(model.canSlide(direction)) << "a line closed up without a merge slides no further";
    }
}

// The merge order shows in "2 2 2 _": the front pair merges and the result is "4 2 _ _", not "2 4
// _ _". In "4 2 2 _" the new 4 stops behind the old one, because a tile made in this slide does
// not merge again. A wall cuts the line in two, so "2 W 2 _" stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineSlide,
    ::testing::Combine(::testing::Values(SlideCase{"Pair", "2 2 _ _", "4 _ _ _", 4},
                                         SlideCase{"GapPair", "_ 2 _ 2", "4 _ _ _", 4},
                                         SlideCase{"FourEqual", "2 2 2 2", "4 4 _ _", 8},
                                         SlideCase{"ThreeEqualFrontPairFirst", "2 2 2 _", "4 2 _ _", 4},
                                         SlideCase{"MergedTileDoesNotMergeAgain", "4 2 2 _", "4 4 _ _", 4},
                                         SlideCase{"NewTileDoesNotMergeBehind", "2 2 4 _", "4 4 _ _", 4},
                                         SlideCase{"TwoPairs", "4 4 8 8", "8 16 _ _", 24},
                                         SlideCase{"SlideOnly", "_ _ 2 4", "2 4 _ _", 0},
                                         SlideCase{"Unequal", "2 4 8 16", "2 4 8 16", 0},
                                         SlideCase{"XTilesSlideButNeverMerge", "X _ X 2", "X X 2 _", 0},
                                         SlideCase{"XBetweenEquals", "2 X 2 _", "2 X 2 _", 0},
                                         SlideCase{"WallStays", "W _ 2 _", "W 2 _ _", 0},
                                         SlideCase{"NothingPassesAWall", "_ W _ 2", "_ W 2 _", 0},
                                         SlideCase{"MergeBehindAWall", "2 W 2 2", "2 W 4 _", 4},
                                         SlideCase{"NoMergeAcrossAWall", "2 W 2 _", "2 W 2 _", 0},
                                         SlideCase{"TopLevelsMerge", "1024 1024 _ 2048", "2048 2048 _ _",
                                                   2048}),
                       ::testing::Range(0, 4)),
    [](const auto& info) {
        // Joins case and direction, for example PairLeft, which keeps the names unique across the
        // combinations.
        return std::string(std::get<0>(info.param).name) + kDirectionNames[std::get<1>(info.param)];
    });

// --- what a slide reports ------------------------------------------------------------------------

TEST(BoardModelSteps, SlideReportsEveryMoveAndMergeInOrder) {
    // Rows are given from the top, so the last text is the bottom row and its tiles stand on cells
    // 0 to 3.
    BoardModel model = modelOf({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 2 2 2"});
    model.beginTurn();
    // With nullptr the slide works the same and records nothing; the returned steps are all this
    // test needs.
    const std::vector<BoardStep> steps = model.slide(BoardModel::LEFT, nullptr);
    ASSERT_EQ(steps.size(), 3u);
    // The third tile closes up onto cell 1 first, then the fourth merges onto it there.
    EXPECT_EQ(steps[0].kind, BoardStep::MERGE);
    EXPECT_EQ(steps[0].from, 1u);
    EXPECT_EQ(steps[0].to, 0u);
    // A merge reports the level it made, 2 for a 4, while the slide below reports the level the
    // tile already had, 1 for a 2.
    EXPECT_EQ(steps[0].level, 2);
    EXPECT_EQ(steps[1].kind, BoardStep::SLIDE);
    EXPECT_EQ(steps[1].from, 2u);
    EXPECT_EQ(steps[1].to, 1u);
    EXPECT_EQ(steps[1].level, 1);
    EXPECT_EQ(steps[2].kind, BoardStep::MERGE);
    EXPECT_EQ(steps[2].from, 3u);
    EXPECT_EQ(steps[2].to, 1u);
    EXPECT_EQ(model.getTiles().size(), 2u);
    // The 4s now stand on cells 0 and 1. The one on cell 1 is nearer the right edge and slides to
    // 3 first, then the one on cell 0 merges onto it.
    const std::vector<BoardStep> back = model.slide(BoardModel::RIGHT, nullptr);
    ASSERT_EQ(back.size(), 2u) << "the two 4s go right: one slides, the other merges onto it";
    EXPECT_EQ(back[0].kind, BoardStep::SLIDE);
    EXPECT_EQ(back[1].kind, BoardStep::MERGE);
    EXPECT_EQ(back[1].to, 3u);
}

// The order of the records matters beyond this test, as undo reports its steps in the same order.
TEST(BoardModelSteps, TurnRecordsListConsumedTilesFirstThenTheLiveOnes) {
    engine::AutoreleasePool pool;
    // The 8 stands on cell 7, at the end of the second row from the bottom, and travels to cell 4.
    // In the bottom row the two 2s merge on cell 0 and the 4 goes from cell 3 to cell 1, where it
    // stays apart from the new 4.
    BoardModel model = modelOf({"_ _ _ _", "_ _ _ _", "_ _ _ 8", "2 2 _ 4"});
    model.beginTurn();
    PlaygroundTurn* turn = PlaygroundTurn::create(4);
    ASSERT_NE(turn, nullptr);
    model.slide(BoardModel::LEFT, turn);
    model.appendRecords(*turn);
    // Copied by value so the lists compare by content. The arguments of TileStats are the cell
    // now, the cell before, the level now, the level before and what happened.
    std::vector<TileStats> records;
    for (const auto& stats : turn->getStatss())
        records.push_back(*stats);
    // Creation order of the live tiles: the row above was placed first.
    const std::vector<TileStats> expected = {
        TileStats(0, 0, 1, 1, TILE_DESTROYED),  // the 2 on cell 0, consumed where it stood
        TileStats(4, 7, 3, 3, TILE_MOVED),      // the 8
        TileStats(0, 1, 2, 1, TILE_MERGED),     // the arriving 2, now a 4
        TileStats(1, 3, 2, 2, TILE_MOVED),      // the 4
    };
    EXPECT_EQ(records, expected);
}

// --- spawning ------------------------------------------------------------------------------------

struct SpawnCase {
    const char* name;
    // Whether a 4 may appear. When it may not, the level needs no draw and the first number of the
    // script already names a cell.
    bool fours;
    const char* bottomRow;  // the other rows are empty, or full when `full`
    bool full;
    // Numbers are handed out from the front. The script with the single number 1 shows that it
    // goes on serving after its end.
    std::vector<std::uint32_t> script;
    // The cell spawn() must return, or kNoFreeCell when the board is full; the level is not looked
    // at in that case.
    unsigned cell;
    int level;
    // The count of draws is checked too, because one draw more or less would shift each later
    // number of a seeded game.
    std::size_t draws;
};

class Spawn : public ::testing::TestWithParam<SpawnCase> {};

// Builds the board before the script is installed, then checks the returned cell, the draws used
// and the tile itself.
TEST_P(Spawn, DrawsTheLevelFirstThenCellsUntilAFreeOne) {
    const SpawnCase& c = GetParam();
    const char* other = c.full ? "2 4 2 4" : "_ _ _ _";
    // When `full` is set, the three upper rows hold no free cell; otherwise they are empty and the
    // bottom row decides which cells are taken.
    BoardModel model = modelOf({other, other, other, c.bottomRow});
    const std::size_t before = model.getTiles().size();
    ScriptedDraws draws(c.script);
    EXPECT_EQ(model.spawn(c.fours), c.cell);
    EXPECT_EQ(draws.count(), c.draws);
    // A full board must stay as it was. The test ends here, as there is no new tile to look at.
    if (c.cell == BoardModel::kNoFreeCell) {
        EXPECT_EQ(model.getTiles().size(), before);
        return;
    }
    ASSERT_NE(model.tileAt(c.cell), nullptr);
    EXPECT_EQ(model.tileAt(c.cell)->level, c.level);
    EXPECT_EQ(model.tileAt(c.cell)->action, TILE_CREATED);
    EXPECT_EQ(model.getTiles().back().index, c.cell) << "the newest tile comes last";
}

// Cell numbers wrap at the 16 cells: with the script 0, 17, 2, 35 the 0 picks a 2, then 17 gives
// cell 1 and 2 gives cell 2, both taken, and 35 gives the free cell 3, four draws in all. A script
// that keeps naming cell 1 would draw forever without the bound; after it the search goes on from
// there and passes the taken cell 2 to reach 3.
INSTANTIATE_TEST_SUITE_P(
    Draws, Spawn,
    ::testing::Values(
        SpawnCase{"TwoOnTheFirstCellDrawn", true, "_ _ _ _", false, {0, 5}, 5u, 1, 2},
        SpawnCase{"FourWhenTheValueDrawLeavesOne", true, "_ _ _ _", false, {8, 5}, 5u, 2, 2},
        SpawnCase{"NoValueDrawWithoutFours", false, "_ _ _ _", false, {1, 5}, 1u, 1, 1},
        SpawnCase{"TakenCellsAreDrawnAgain", true, "2 2 2 _", false, {0, 17, 2, 35}, 3u, 1, 4},
        // Only cell 1 is ever named: after the bounded draws the next free cell is taken.
        SpawnCase{"RepeatingATakenCellEnds",
                  true,
                  "2 2 2 _",
                  false,
                  {1},
                  3u,
                  2,
                  1 + BoardModel::kFreeCellDrawsPerCell * 16},
        SpawnCase{"FullBoardDrawsNothing", true, "4 2 4 2", true, {0}, BoardModel::kNoFreeCell, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- stuck and won boards ------------------------------------------------------------------------

struct MovesCase {
    const char* name;
    std::vector<std::string> rows;
    // The expected answer of canSlide() for each direction.
    bool left, right, up, down;
};

class Moves : public ::testing::TestWithParam<MovesCase> {};

// Checks the move test against the listed answers and then against the slide itself, so the two
// cannot drift apart.
TEST_P(Moves, CanSlideOnlyWhereTheBoardWouldChange) {
    const MovesCase& c = GetParam();
    const BoardModel model = modelOf(c.rows);
    EXPECT_EQ(model.canSlide(BoardModel::LEFT), c.left);
    EXPECT_EQ(model.canSlide(BoardModel::RIGHT), c.right);
    EXPECT_EQ(model.canSlide(BoardModel::UP), c.up);
    EXPECT_EQ(model.canSlide(BoardModel::DOWN), c.down);
    // A move test that says no leaves the board as it is when slid anyway.
    for (BoardModel::Direction direction : kDirections) {
        // A fresh copy for each direction, since a slide changes the board and the next direction
        // must start from the same one.
        BoardModel copy = model;
        const bool can = copy.canSlide(direction);
        // Called even when the answer was no: the slide must then leave the tiles alone without
        // relying on the caller to ask first.
        copy.slide(direction, nullptr);
        EXPECT_EQ(rowsOf(copy) != rowsOf(model), can) << kDirectionNames[direction];
    }
}

// In the full boards a move depends on equal neighbours alone: "8 8" in a row opens left and
// right, two 2s in a column open up and down. The lone 2 beside a wall stands at the right edge,
// so only its column is free. The boards vary in size, which the model takes from the rows.
INSTANTIATE_TEST_SUITE_P(
    Boards, Moves,
    ::testing::Values(MovesCase{"FullAndNoEqualNeighboursIsOver",
                                {"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"},
                                false,
                                false,
                                false,
                                false},
                      MovesCase{"OneRowPairMovesSideways",
                                {"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 8 8"},
                                true,
                                true,
                                false,
                                false},
                      MovesCase{"OneColumnPairMovesUpAndDown", {"2 4", "2 8"}, false, false, true, true},
                      MovesCase{"FullOfXTilesIsOver", {"X X", "X X"}, false, false, false, false},
                      MovesCase{
                          "WallsAloneNeverMove", {"W _ _", "_ W _", "_ _ W"}, false, false, false, false},
                      MovesCase{"TileBehindAWall", {"_ _ _", "_ W 2", "_ _ _"}, false, false, true, true},
                      MovesCase{"EmptyBoardDoesNotMove", {"_ _", "_ _"}, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A board and the target to look for on it.
struct WonCase {
    const char* name;
    std::vector<std::string> rows;
    int value;  // the target tile's face value
    bool won;
};

class Won : public ::testing::TestWithParam<WonCase> {};

TEST_P(Won, OnlyATileOfExactlyTheTarget) {
    const WonCase& c = GetParam();
    const BoardModel model = modelOf(c.rows);
    // The face value is turned into a level first, for example 2048 into 11, because tiles store
    // the level.
    EXPECT_EQ(model.hasTileOf(static_cast<TileValue>(levelOfToken(std::to_string(c.value)))), c.won);
}

// The comparison is exact: a 4096 does not win a game played for 2048, even though it is larger.
INSTANTIATE_TEST_SUITE_P(Boards, Won,
                         ::testing::Values(WonCase{"TargetShown", {"_ 2048", "2 4"}, 2048, true},
                                           WonCase{"LargerDoesNotCount", {"_ 4096", "2 4"}, 2048, false},
                                           WonCase{"SmallerTarget", {"_ 4096", "2 4"}, 4, true},
                                           WonCase{"Empty", {"_ _", "_ _"}, 2048, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardModelQueries, LargestValueAndFullLines) {
    // The top row and the right column are full of 8s. The other lines are broken up by a 2, a 4,
    // a wall or an X tile.
    const BoardModel model = modelOf({"8 8 8", "2 W 8", "X 4 8"});
    EXPECT_EQ(model.getMaxTileValue(), 8) << "walls and X tiles have no face value";
    // Level 3 is the face value 8, as 2 to the power of 3.
    EXPECT_TRUE(model.isRowOf(static_cast<TileValue>(3)));
    EXPECT_TRUE(model.isColumnOf(static_cast<TileValue>(3)));
    EXPECT_FALSE(model.isRowOf(static_cast<TileValue>(1)));
    EXPECT_FALSE(modelOf({"8 8 _", "_ _ _", "_ _ _"}).isRowOf(static_cast<TileValue>(3))) << "a gap";
    // A board without tiles answers 0 and not the value of some lowest tile.
    EXPECT_EQ(BoardModel(2, 2).getMaxTileValue(), 0);
}

// Each cell must find its own tile after tiles are added and taken out, since slide, spawn and
// undo look tiles up by cell.
TEST(BoardModelCells, PlaceAndRemoveKeepEveryCellTrue) {
    // Three by two gives the cells 0 to 5, so 6 is the first one outside.
    BoardModel model(3, 2);
    EXPECT_EQ(model.getCellCount(), 6u);
    EXPECT_TRUE(model.place(0, 1));
    EXPECT_TRUE(model.place(4, 2));
    EXPECT_TRUE(model.place(5, 3));
    EXPECT_FALSE(model.place(4, 5)) << "a taken cell";
    EXPECT_FALSE(model.place(6, 1)) << "no such cell";
    // The middle one of three tiles is removed on purpose: the tile placed after it must still be
    // found on cell 5. A second removal finds nothing and says so.
    EXPECT_TRUE(model.remove(4));
    EXPECT_FALSE(model.remove(4));
    EXPECT_TRUE(model.isFree(4));
    ASSERT_NE(model.tileAt(5), nullptr) << "a tile after the removed one is still found";
    EXPECT_EQ(model.tileAt(5)->level, 3);
    EXPECT_EQ(model.tileAt(6), nullptr);
    // A cell outside the board has no tile and is not free either, so a check for a missing tile
    // cannot replace isFree().
    EXPECT_FALSE(model.isFree(6));
    model.clear();
    EXPECT_TRUE(model.getTiles().empty());
    EXPECT_TRUE(model.isFree(5));
}

// --- undo ----------------------------------------------------------------------------------------

TEST(BoardModelUndo, TakesATurnBackAndReportsWhereTilesReturn) {
    engine::AutoreleasePool pool;
    BoardModel model = modelOf({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 2 _ 4"});
    // Kept as text, because the model itself is changed by the turn.
    const auto before = rowsOf(model);
    TurnHistory history;
    ScriptedDraws draws({0, 15});  // the spawn: a 2 on the top-right cell
    ASSERT_TRUE(playTurn(model, history, BoardModel::LEFT));
    EXPECT_EQ(rowsOf(model), (std::vector<std::string>{"_ _ _ 2", "_ _ _ _", "_ _ _ _", "4 4 _ _"}));
    // The history gives the turn up and the RefPtr keeps it alive while undo reads it.
    const engine::RefPtr<PlaygroundTurn> turn = history.popNewest();
    const std::vector<BoardStep> steps = model.undo(*turn);
    EXPECT_EQ(rowsOf(model), before);
    // One step for each record and in the order of the records: the consumed 2, the merged tile,
    // the 4 and the spawned tile.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].kind, BoardStep::STAY) << "the consumed 2 stood on its cell";
    EXPECT_EQ(steps[1].kind, BoardStep::RETURN) << "the merged tile goes back as a 2";
    // The merged tile stands on cell 0 as a 4 and goes back to cell 1 as the 2 it was, so the step
    // carries the former level.
    EXPECT_EQ(steps[1].from, 0u);
    EXPECT_EQ(steps[1].to, 1u);
    EXPECT_EQ(steps[1].level, 1);
    EXPECT_EQ(steps[2].kind, BoardStep::RETURN);
    EXPECT_EQ(steps[2].to, 3u);
    EXPECT_EQ(steps[3].kind, BoardStep::VANISH) << "the spawned tile goes";
    EXPECT_EQ(steps[3].from, 15u);
}

// A record that cannot be used must not put a tile off the board or two on one cell, whatever
// stands in the other records.
TEST(BoardModelUndo, DamagedRecordsAreLeftOut) {
    engine::AutoreleasePool pool;
    PlaygroundTurn* turn = PlaygroundTurn::create(5);
    ASSERT_NE(turn, nullptr);
    turn->addTileStats(TileStats(40, 1, 1, 1, TILE_MOVED));    // no such cell
    turn->addTileStats(TileStats(2, 2, 77, 77, TILE_STAYED));  // no such level
    turn->addTileStats(TileStats(3, 99, 2, 2, TILE_MOVED));    // back to no such cell: stays
    turn->addTileStats(TileStats(1, 1, 1, 1, TILE_STAYED));
    turn->addTileStats(TileStats(0, 1, 3, 3, TILE_MOVED));  // a second tile back on cell 1
    BoardModel model(2, 2);
    // Undo reads the cells from before the turn. The third record keeps its 4 on cell 3, the
    // fourth puts a 2 on cell 1, and the last one finds cell 1 taken and is dropped.
    model.undo(*turn);
    EXPECT_EQ(rowsOf(model), (std::vector<std::string>{"_ 4", "_ 2"}));
    // Loading reads the cells after the turn, so the last record now puts its 8 on cell 0. It also
    // replaces the tiles that undo left on the board.
    model.load(*turn);
    EXPECT_EQ(rowsOf(model), (std::vector<std::string>{"_ 4", "8 2"}));
}

// A game before its first move is saved as its tiles, each recorded as created, and comes back the
// same; a played turn's records never read as such a start.
TEST(BoardModelUndo, StartingRecordsBringTheSameTilesBackAndNoPlayedTurnReadsAsOne) {
    engine::AutoreleasePool pool;
    // Four tiles, among them an X tile, so the saved start covers more than plain numbers.
    const BoardModel model = modelOf({"_ X _ _", "_ _ _ _", "2 _ _ _", "_ _ 4 2"});
    PlaygroundTurn* start = PlaygroundTurn::create(4);
    ASSERT_NE(start, nullptr);
    model.appendStartingRecords(*start);
    EXPECT_EQ(start->count(), 4.0);
    EXPECT_TRUE(BoardModel::isStartingRecord(*start));
    // Loaded into a new, empty model of the same size, so whatever shows up comes from the
    // records.
    BoardModel loaded(4, 4);
    loaded.load(*start);
    EXPECT_EQ(rowsOf(loaded), rowsOf(model));

    struct Case {
        const char* name;
        std::vector<TileStats> stats;
        bool starting;
    };
    // A created tile has -1 as its former cell and level. One moved or stayed record beside it is
    // enough to mark a played turn, and a turn without records does not count as a start either.
    const Case cases[] = {
        {"no records", {}, false},
        {"created only",
         {TileStats(0, -1, 1, -1, TILE_CREATED), TileStats(5, -1, 2, -1, TILE_CREATED)},
         true},
        {"a spawn after a move",
         {TileStats(0, 1, 1, 1, TILE_MOVED), TileStats(5, -1, 1, -1, TILE_CREATED)},
         false},
        {"a spawn on a board that stayed",
         {TileStats(3, 3, 1, 1, TILE_STAYED), TileStats(5, -1, 1, -1, TILE_CREATED)},
         false},
    };
    for (const Case& c : cases) {
        // The first case asks for a turn of size zero, which must still be created.
        PlaygroundTurn* turn = PlaygroundTurn::create(static_cast<unsigned>(c.stats.size()));
        ASSERT_NE(turn, nullptr);
        for (const TileStats& s : c.stats)
            turn->addTileStats(s);
        EXPECT_EQ(BoardModel::isStartingRecord(*turn), c.starting) << c.name;
    }
}

TEST(BoardModelUndo, HistoryKeepsTheLimitAndUndoStopsAtItsOldestTurn) {
    engine::AutoreleasePool pool;
    // A fixed seed makes the same game on each run, so the boards and the number of turns can be
    // relied on.
    engine::Random::set(std::make_unique<engine::SeededRandom>(7u));
    BoardModel model(4, 4);
    model.spawn(true);
    model.spawn(true);
    TurnHistory history;
    ASSERT_EQ(history.getMaxCount(), 25);
    // The entry at 0 is the opening board and the entry at n is the board after n turns, so 31
    // entries stand for 30 turns.
    std::vector<std::vector<std::string>> boards = {rowsOf(model)};  // after each turn
    int direction = 0;
    while (boards.size() < 31) {
        bool played = false;
        // Tries the four directions from a starting one that moves on each turn. playTurn() leaves
        // the board alone when a direction is blocked, so the attempts before the good one have no
        // effect.
        for (int attempt = 0; attempt < 4 && !played; ++attempt)
            played = playTurn(model, history, kDirections[(direction + attempt) % 4]);
        ASSERT_TRUE(played) << "the seeded game ended early";
        direction = (direction + 1) % 4;
        boards.push_back(rowsOf(model));
        EXPECT_LE(history.size(), 25u);
    }
    ASSERT_EQ(history.size(), 25u) << "30 turns keep the newest 25";
    // Taking back `back` turns must give the entry at 30 - back: the first undo leads to 29, the
    // 25th to 5.
    for (std::size_t back = 1; back <= 25; ++back) {
        const engine::RefPtr<PlaygroundTurn> turn = history.popNewest();
        ASSERT_TRUE(turn);
        model.undo(*turn);
        EXPECT_EQ(rowsOf(model), boards[30 - back]) << back << " turns back";
    }
    EXPECT_TRUE(history.empty());
    // An empty history returns an empty reference, which the caller must test before it passes the
    // turn to undo.
    EXPECT_FALSE(history.popNewest()) << "nothing older to take back";
    // The five oldest turns were dropped to keep the limit, so undo ends at the board after the
    // fifth turn and not at the opening.
    EXPECT_EQ(rowsOf(model), boards[5]);
    engine::Random::set(nullptr);
}

TEST(BoardModelUndo, ScoreOfTheNewestTurnAndASmallerLimit) {
    engine::AutoreleasePool pool;
    TurnHistory history;
    // Without a turn there is no score, and the question is still allowed.
    EXPECT_EQ(history.getScoreOfNewest(), 0);
    history.setMaxCount(2);
    for (int i = 0; i < 4; ++i) {
        // beginTurn() returns the opened turn, so a record can be added directly. The merged
        // levels are 2 to 5, which score 4, 8, 16 and 32.
        history.beginTurn(1)->addTileStats(TileStats(0, 1, i + 2, i + 1, TILE_MERGED));
        history.endTurn();
    }
    // The limit of 2 leaves the turns worth 16 and 32, the oldest first.
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(history.getScoreOfNewest(), 32);
    // Takes the older turn and an empty reference. Had the empty one been kept, it would be the
    // newest and the score could not be 16.
    history.assign({history.getTurns()[0], engine::RefPtr<PlaygroundTurn>()});
    EXPECT_EQ(history.size(), 1u) << "missing turns are left out";
    EXPECT_EQ(history.getScoreOfNewest(), 16);
}

}  // namespace
