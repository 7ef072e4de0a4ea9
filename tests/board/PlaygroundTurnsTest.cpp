// Turn records, undo, loading from records, spawning and new games.

#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace {

using board_testing::BoardFixture;

using Rows = std::vector<std::string>;

// Copies the records out of their pointers, in the turn's order, so that a whole turn can be
// compared by value with a list written in the test.
std::vector<TileStats> records(const PlaygroundTurn& turn) {
    std::vector<TileStats> out;
    for (const auto& stats : turn.getStatss())
        out.push_back(*stats);
    return out;
}

class TurnRecords : public BoardFixture {
protected:
    // Undo is refused while tile control is off, so the tests here start with it on.
    void SetUp() override {
        BoardFixture::SetUp();
        board->enableTilesControl();
    }
};

// The 2 on cell 3 is made before the 2 on cell 1 so that creation order and cell order disagree.
// The merged tile is the older one, which is why its record comes before the 8's although it
// travelled further.
TEST_F(TurnRecords, ConsumedTilesFirstThenLiveTilesInCreationOrder) {
    // Created in this order: the 2 on cell 3, the 2 on cell 1, the 8 on cell 4.
    board->addTile(3, static_cast<TileValue>(1));
    board->addTile(1, static_cast<TileValue>(1));
    board->addTile(4, static_cast<TileValue>(3));
    board->updateStats();
    script({0, 9});  // the spawn: a 2 (0 % 7 != 1) on cell 9
    ASSERT_TRUE(board->moveLeft(true));
    const auto turns = board->getPlaygroundTurns();
    ASSERT_EQ(turns.size(), 1u);
    // The fields read: cell now, cell before, level now, level before, action. A spawned tile has
    // -1 for both earlier values because it was nowhere before the turn.
    const std::vector<TileStats> expected = {
        TileStats(0, 1, 1, 1, TILE_DESTROYED),  // the 2 from cell 1 slid to 0, then was consumed there
        TileStats(0, 3, 2, 1, TILE_MERGED),     // the 2 from cell 3 merged onto it and became a 4
        TileStats(4, 4, 3, 3, TILE_STAYED),
        TileStats(9, -1, 1, -1, TILE_CREATED),
    };
    EXPECT_EQ(records(*turns[0]), expected);
    // Only the merge scores, with the value it produced: level 2 is 2^2 = 4. The consumed 2, the 8
    // that stayed and the spawn add nothing.
    EXPECT_EQ(board->getScoreForLastTurn(), 4);
}

TEST_F(TurnRecords, ScoreWithoutTurnsIsZero) {
    EXPECT_EQ(board->getScoreForLastTurn(), 0);
}

TEST_F(TurnRecords, TurnCallbackRunsAfterTheRecordIsComplete) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ 2 _ 2"});
    int score = -1;
    // The score is read inside the callback, so a call made before the merge was recorded would
    // not give 4. The -1 it starts from would remain if the callback never ran.
    board->setTurnCallback([&] { score = board->getScoreForLastTurn(); });
    ASSERT_TRUE(board->moveLeft());
    EXPECT_EQ(score, 4);
}

TEST_F(TurnRecords, UndoOfAMoveAndItsSpawn) {
    // Rows are written top row first while cells are numbered from the bottom, so the last string
    // holds cells 0 to 3 and cell 15 is the last place in the first string.
    setBoard({"_ _ _ _", "_ _ _ _", "_ 4 _ _", "_ _ 2 _"});
    script({0, 15});
    ASSERT_TRUE(board->moveLeft(true));
    EXPECT_EQ(boardRows(), (Rows{"_ _ _ 2", "_ _ _ _", "4 _ _ _", "2 _ _ _"}));
    EXPECT_FALSE(board->undo()) << "no undo while the slide runs";
    // Lets the slide finish and control come back, without which the undo below would be refused
    // like the one above.
    settle();
    ASSERT_TRUE(board->undo());
    EXPECT_EQ(boardRows(), (Rows{"_ _ _ _", "_ _ _ _", "_ 4 _ _", "_ _ 2 _"}));
    EXPECT_TRUE(board->getPlaygroundTurns().empty());
    // Undo plays its own slides and locks the board for that time, although the cells already hold
    // the restored tiles.
    EXPECT_FALSE(board->getIsTileControlEnabled());
    settle();
    EXPECT_FALSE(board->undo()) << "nothing left to undo";
    // The spawned tile shrank away and left the screen; the others slid back to their cells.
    EXPECT_EQ(board->getPlaygroundSprite()->getChildrenCount(), 16u + 2u);
    for (PlaygroundTile* tile : board->getTiles()) {
        const auto at = board->getPositionInPlaygroundFromPointIndex(tile->getPlaygroundIndex());
        EXPECT_NEAR(tile->getPositionX(), at.x, 1e-3f);
        EXPECT_NEAR(tile->getPositionY(), at.y, 1e-3f);
    }
    EXPECT_TRUE(board->getIsPossibleToMoveLeft()) << "flags recomputed after undo";
}

// After the merge one live tile is left, so undo has to lower it to level 1, send it back to its
// cell, and make the consumed tile anew from its record.
TEST_F(TurnRecords, UndoOfAMergeRecreatesBothTiles) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ 2 _ 2"});
    ASSERT_TRUE(board->moveLeft());
    EXPECT_EQ(boardRows()[3], "4 _ _ _");
    settle();
    ASSERT_TRUE(board->undo());
    EXPECT_EQ(boardRows()[3], "_ 2 _ 2");
    settle();
    // The rows above already matched before any slide; after settling, the pictures must also
    // stand on the cells the rules give them.
    for (PlaygroundTile* tile : board->getTiles()) {
        EXPECT_EQ(tile->getCurrentLevel(), 1);
        const auto at = board->getPositionInPlaygroundFromPointIndex(tile->getPlaygroundIndex());
        EXPECT_NEAR(tile->getPositionX(), at.x, 1e-3f);
    }
}

TEST_F(TurnRecords, UndoNeedsTileControl) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ 2 _ _"});
    ASSERT_TRUE(board->moveLeft());
    settle();
    board->disableTilesControl();
    EXPECT_FALSE(board->undo());
    // A refused undo must not use up the turn: the record stays and the tiles do not move.
    EXPECT_EQ(board->getPlaygroundTurns().size(), 1u);
    EXPECT_EQ(boardRows()[3], "2 _ _ _");
}

TEST_F(TurnRecords, ThirtyMovesKeepTwentyFiveTurns) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 _ _ _"});
    for (int i = 0; i < 30; ++i) {
        // The single tile crosses the row each time, so each move changes the board and adds a
        // turn; settling lets the next one start from a board at rest.
        ASSERT_TRUE(i % 2 == 0 ? board->moveRight() : board->moveLeft()) << i;
        settle();
    }
    EXPECT_EQ(board->getPlaygroundTurns().size(), 25u);
    int undos = 0;
    // Stops when undo() returns false, which happens once the 25 stored turns are spent. The five
    // oldest were dropped, so moves 30 down to 6 can be taken back.
    while (board->undo()) {
        ++undos;
        settle();
    }
    EXPECT_EQ(undos, 25);
    // 30 moves alternate right/left; undoing 25 leaves the board after move 5 (a move right).
    EXPECT_EQ(boardRows()[3], "_ _ _ 2");
}

TEST_F(TurnRecords, TurnListCopiesHoldTheirOwnReferences) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ 2 _ _"});
    ASSERT_TRUE(board->moveLeft());
    auto copy = board->getPlaygroundTurns();
    // Taken while both lists hold the turn, so clearing the board's list must lower the count by
    // exactly one.
    const unsigned before = copy[0]->getReferenceCount();
    board->removeAllTurns();
    EXPECT_TRUE(board->getPlaygroundTurns().empty());
    EXPECT_EQ(copy[0]->getReferenceCount(), before - 1) << "the copy still owns the turn";
}

TEST_F(TurnRecords, LoadRebuildsTheNewestTurnWithoutConsumedTiles) {
    int wins = 0;
    board->setGameWonCallback([&] { ++wins; });
    // Turns run from oldest to newest. The 16 on cell 5 belongs to the older turn and must not
    // show up on the loaded board, though its turn is kept for undo.
    Playground::TurnList turns;
    turns.emplace_back(PlaygroundTurn::create(0));
    turns[0]->addTileStats(TileStats(5, 5, 4, 4, TILE_STAYED));
    auto* newest = PlaygroundTurn::create(0);
    // This record and the merged one both name cell 0. If the consumed tile were built, it would
    // take the cell and the 2048 would be skipped as a second tile there.
    newest->addTileStats(TileStats(0, 1, 1, 1, TILE_DESTROYED));
    newest->addTileStats(TileStats(0, 3, 11, 10, TILE_MERGED));
    newest->addTileStats(TileStats(6, 6, 3, 3, TILE_STAYED));
    newest->addTileStats(TileStats(7, 5, 0, 0, TILE_MOVED));
    newest->addTileStats(TileStats(15, -1, 2, -1, TILE_CREATED));
    turns.emplace_back(newest);
    board->loadPlayground(turns);
    EXPECT_EQ(boardRows(), (Rows{"_ _ _ 4", "_ _ _ _", "_ _ 8 X", "2048 _ _ _"}));
    EXPECT_EQ(board->getPlaygroundTurns().size(), 2u);
    EXPECT_TRUE(board->getIsGameWon()) << "a loaded winning board counts as won";
    EXPECT_EQ(wins, 0) << "without firing the callback again";
    EXPECT_TRUE(board->getIsPossibleToMoveLeft());
    EXPECT_EQ(board->getScoreForLastTurn(), 2048);
}

// Both ends of the cell range are tried, -4 below it and 16 just past the last cell, 15, along
// with a level that has no tile. Where two records claim cell 3, the first wins, so a 2 stands
// there and not a 4.
TEST_F(TurnRecords, LoadSkipsRecordsNamingMissingCellsOrLevels) {
    Playground::TurnList turns;
    turns.emplace_back(PlaygroundTurn::create(0));
    turns[0]->addTileStats(TileStats(-4, 0, 1, 1, TILE_STAYED));
    turns[0]->addTileStats(TileStats(16, 0, 1, 1, TILE_STAYED));
    turns[0]->addTileStats(TileStats(2, 0, 57, 1, TILE_STAYED));
    turns[0]->addTileStats(TileStats(3, 3, 1, 1, TILE_STAYED));
    turns[0]->addTileStats(TileStats(3, 3, 2, 2, TILE_STAYED));  // a second tile on a taken cell
    board->loadPlayground(turns);
    EXPECT_EQ(boardRows()[3], "_ _ _ 2");
    EXPECT_EQ(board->getTiles().size(), 1u);
}

TEST_F(TurnRecords, LoadOfAnEmptyListStartsANewGame) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "8 8 8 8"});
    // Two spawns with a value and a cell each: 2s on cells 5 and 10. The old row of 8s must be
    // gone.
    script({0, 5, 0, 10});
    board->loadPlayground({});
    EXPECT_EQ(boardRows(), (Rows{"_ _ _ _", "_ _ 2 _", "_ 2 _ _", "_ _ _ _"}));
}

// A record that undo cannot follow leaves its tile where it is: the first has no valid cell to
// return to, the second an action that matches none of the known ones. The undo still succeeds and
// both 2s stay on cells 1 and 2.
TEST_F(TurnRecords, UndoOfDamagedRecordsDoesNotCrash) {
    Playground::TurnList turns;
    turns.emplace_back(PlaygroundTurn::create(0));
    turns[0]->addTileStats(TileStats(1, 99, 1, 1, TILE_MOVED));  // nowhere to slide back to
    turns[0]->addTileStats(TileStats(2, 2, 1, 1, static_cast<TileAction>(42)));
    board->loadPlayground(turns);
    ASSERT_TRUE(board->undo());
    EXPECT_EQ(boardRows()[3], "_ 2 2 _");
}

// With two records the valid indexes are 0 and 1. Index 2, one past the end, and 1000 both give
// the second record.
TEST(TurnRecord, StatsAtIndexIsClampedToTheLastRecord) {
    engine::RefPtr<PlaygroundTurn> turn(PlaygroundTurn::create(2));
    turn->addTileStats(TileStats(1, 2, 3, 4, TILE_MOVED));
    turn->addTileStats(TileStats(5, 6, 7, 8, TILE_MERGED));
    EXPECT_EQ(turn->count(), 2.0);
    EXPECT_EQ(turn->getStatsAtIndex(0), TileStats(1, 2, 3, 4, TILE_MOVED));
    EXPECT_EQ(turn->getStatsAtIndex(2), TileStats(5, 6, 7, 8, TILE_MERGED));
    EXPECT_EQ(turn->getStatsAtIndex(1000), TileStats(5, 6, 7, 8, TILE_MERGED));
}

// --- spawning and new games ----------------------------------------------------------------------

struct SpawnCase {
    // Becomes the end of the test's name, so gtest needs it unique and made of letters, digits or
    // underscores.
    const char* name;
    bool foursAllowed;
    // Scripted only when fours are allowed. A draw gives a 4 when its remainder by 7 is 1, so 1
    // and 8 do and 0 and 2 do not.
    std::uint32_t valueDraw;
    int level;
};

class Spawning : public BoardFixture, public ::testing::WithParamInterface<SpawnCase> {};

// Draws come in a fixed order, value before cell, and the script has to match it: one number too
// many or too few would shift the meaning of the rest.
TEST_P(Spawning, OneInSevenIsAFour) {
    const auto& c = GetParam();
    board->setIsNeedToAddFours(c.foursAllowed);
    // With fours off no value is drawn: the first number picks the cell.
    if (c.foursAllowed)
        script({c.valueDraw, 6});
    else
        script({6});
    board->addTile();
    ASSERT_NE(board->getTileFromPlaygroundIndex(6), nullptr);
    EXPECT_EQ(board->getTileFromPlaygroundIndex(6)->getCurrentLevel(), c.level);
}

INSTANTIATE_TEST_SUITE_P(Values, Spawning,
                         ::testing::Values(SpawnCase{"OneGivesFour", true, 1, 2},
                                           SpawnCase{"EightGivesFour", true, 8, 2},
                                           SpawnCase{"ZeroGivesTwo", true, 0, 1},
                                           SpawnCase{"TwoGivesTwo", true, 2, 1},
                                           SpawnCase{"NoFoursWhenOff", false, 1, 1},
                                           SpawnCase{"NoFoursWhenOffEight", false, 8, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardFixture, FreeCellIsDrawnUntilOneIsFree) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 2 2 _"});
    // Cell draws are taken modulo 16: 17 gives 1, 2 gives 2 and 35 gives 3. The first two cells
    // are taken, so the third draw decides.
    script({0, 16 + 1, 2, 3 + 32});  // value, then cells 1 and 2 (taken), then 3
    board->addTile();
    ASSERT_NE(board->getTileFromPlaygroundIndex(3), nullptr);
    EXPECT_EQ(board->getTiles().size(), 4u);
}

TEST_F(BoardFixture, SourceRepeatingATakenCellStillFindsAFreeOne) {
    // A source that only ever names cell 1: after the bounded draws the next free cell is taken.
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 2 2 _"});
    auto scripted = std::make_unique<engine::ScriptedRandom>(std::vector<std::uint32_t>{1});
    // Random takes over the source in the next line; the plain pointer remains usable for
    // drawCount() as long as no other source is set.
    auto* source = scripted.get();
    engine::Random::set(std::move(scripted));
    EXPECT_EQ(board->getRandomFreePointIndex(), 3u);
    // The draws are capped at a fixed number per cell. Without the cap a source stuck on a taken
    // cell would loop for ever.
    EXPECT_EQ(source->drawCount(), Playground::kFreePointDrawsPerCell * 16u);
    setBoard({"_ 2 2 2", "2 2 2 2", "2 2 2 2", "2 2 2 2"});
    EXPECT_EQ(board->getRandomFreePointIndex(), 12u) << "the search wraps round the cells";
}

// A full board is noticed before any number is drawn, so the draw count stays at zero for both
// kinds of random spawn. The calls that name a cell report failure through their result instead.
TEST_F(BoardFixture, FullBoardSpawnsNothing) {
    setBoard({"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"});
    auto scripted = std::make_unique<engine::ScriptedRandom>(std::vector<std::uint32_t>{0});
    auto* source = scripted.get();
    engine::Random::set(std::move(scripted));
    EXPECT_EQ(board->getRandomFreePointIndex(), Playground::kNoFreePoint);
    board->addTile();
    board->addTile(static_cast<TileValue>(3));
    EXPECT_EQ(board->getTiles().size(), 16u);
    EXPECT_EQ(source->drawCount(), 0u);
    EXPECT_FALSE(board->addTile(3, static_cast<TileValue>(1))) << "a taken cell";
    EXPECT_FALSE(board->addTile(16, static_cast<TileValue>(1), 0.f, true)) << "no such cell";
}

TEST_F(BoardFixture, DelayedSpawnAppearsAfterTheSlide) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "_ 2 _ _"});
    script({0, 12});
    ASSERT_TRUE(board->moveLeft(true));
    // The tile holds its cell from the moment of the spawn, even while invisible, so the rules
    // count the cell as taken before the player sees it.
    PlaygroundTile* spawned = board->getTileFromPlaygroundIndex(12);
    ASSERT_NE(spawned, nullptr);
    EXPECT_FALSE(spawned->isVisible());
    frames(5);  // 0.083 s < 0.1 s
    EXPECT_FALSE(spawned->isVisible());
    frames(2);
    EXPECT_TRUE(spawned->isVisible());
}

// Live tiles start at z 6 and go up by one per tile, while the empty cells stay at 2. The gap lets
// a reader tell them apart by z alone, as tilesInDump in the scenario test does.
TEST_F(BoardFixture, NewTilesAreDrawnAboveOlderOnes) {
    board->addTile(0, static_cast<TileValue>(1));
    board->addTile(1, static_cast<TileValue>(1));
    board->addTile(2, static_cast<TileValue>(1));
    const auto tiles = board->getTiles();
    EXPECT_EQ(tiles[0]->getLocalZOrder(), 6);
    EXPECT_EQ(tiles[1]->getLocalZOrder(), 7);
    EXPECT_EQ(tiles[2]->getLocalZOrder(), 8);
    for (PlaygroundTile* cell : board->getCellTiles())
        EXPECT_EQ(cell->getLocalZOrder(), 2);
}

TEST_F(BoardFixture, ConsumedTileCoversTheArrivingOneThenLeaves) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 2 _ _"});
    PlaygroundTile* consumed = board->getTileFromPlaygroundIndex(0);
    // The board lets go of the consumed tile when the slide ends, and the test still asks for its
    // parent after that.
    engine::RefPtr<PlaygroundTile> keep(consumed);
    ASSERT_TRUE(board->moveLeft());
    EXPECT_EQ(consumed->getLocalZOrder(), Playground::kConsumedZOrder);
    EXPECT_EQ(consumed->getParent(), board->getPlaygroundSprite());
    // During the slide two tiles share the place of cell 0 on screen, but the lookup must already
    // give the survivor, the 2 that came from cell 1.
    PlaygroundTile* merged = board->getTileFromPlaygroundIndex(0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getCurrentLevel(), 2);
    EXPECT_EQ(merged->getDisplayedLevel(), 1) << "the picture changes when the slide ends";
    settle();
    EXPECT_EQ(consumed->getParent(), nullptr);
    EXPECT_EQ(merged->getDisplayedLevel(), 2);
}

TEST_F(BoardFixture, RestartPlacesXTilesThenTwoDelayedSpawns) {
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "8 8 8 8"});
    // Game over and tile control are both set beforehand, so the checks can see restart() clear
    // the first and withhold the second until the spawns are done.
    board->setIsGameOver(true);
    board->enableTilesControl();
    // X tiles on cells 3 and 4; spawns: a 4 on cell 8, a 2 on cell 9.
    script({3, 4, 1, 8, 0, 9});
    // The X tiles draw a cell each and no value; then the two spawns draw value and cell in pairs,
    // (1, 8) and (0, 9).
    board->restart(2);
    EXPECT_EQ(boardRows(), (Rows{"_ _ _ _", "4 2 _ _", "X _ _ _", "_ _ _ X"}));
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_TRUE(board->getPlaygroundTurns().empty());
    EXPECT_FALSE(board->getIsTileControlEnabled());
    frames(7);  // past one move duration: the first spawn shows, the second not yet
    // Either cell may hold the tile that shows first, so the check accepts one or the other.
    EXPECT_TRUE(board->getTileFromPlaygroundIndex(8)->isVisible() ||
                board->getTileFromPlaygroundIndex(9)->isVisible());
    EXPECT_FALSE(board->getIsTileControlEnabled());
    // Together with the 7 frames before, 20 frames are 0.333 s, past three moves of 0.1 s.
    frames(13);  // past 3 move durations
    EXPECT_TRUE(board->getTileFromPlaygroundIndex(8)->isVisible());
    EXPECT_TRUE(board->getTileFromPlaygroundIndex(9)->isVisible());
    EXPECT_TRUE(board->getIsTileControlEnabled());
}

// A timed lock returns the board to the state it had: it gives control back only where control was
// on, and an explicit disable during the lock outlasts it.
TEST_F(BoardFixture, ControlLockOnlyWhenEnabled) {
    board->disableTilesControlWithDuration(0.1f);
    settle();
    EXPECT_FALSE(board->getIsTileControlEnabled()) << "a disabled board stays disabled";
    board->enableTilesControl();
    board->disableTilesControlWithDuration(0.1f);
    EXPECT_FALSE(board->getIsTileControlEnabled());
    frames(7);
    EXPECT_TRUE(board->getIsTileControlEnabled());
    board->disableTilesControlWithDuration(0.1f);
    board->disableTilesControl();
    settle();
    EXPECT_FALSE(board->getIsTileControlEnabled()) << "disabling cancels the pending re-enable";
}

}  // namespace
