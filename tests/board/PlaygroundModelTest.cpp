// The board against its rules model on many generated boards (4x4 and 5x5, with X tiles and
// walls): every direction's move flag, result, score, turn record and occupancy, and the undo that
// takes the move back. Also when a move plays its sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "BoardFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "rules/BoardModel.h"
#include "rules/BoardText.h"
#include "rules/TurnHistory.h"

namespace {

using board_testing::BoardFixture;
using rules_testing::Grid;
using rules_testing::kEmpty;
using rules_testing::randomGrid;
using rules_testing::showGrid;

// What the board's rules model makes of the grid that way: the result and the turn's score.
Grid modelMove(const Grid& grid, int direction, int size, int& score) {
    // Same order as the direction number 0 to 3 in the generated-board test, where the names, the
    // flags and the choice of move call follow it too. Reordering one list alone would compare a
    // move with the wrong expectation.
    const BoardModel::Direction directions[] = {BoardModel::LEFT, BoardModel::RIGHT, BoardModel::UP,
                                                BoardModel::DOWN};
    BoardModel model(size, size);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // Empty cells are skipped, so the model holds tiles only where the grid has a level.
        if (grid[i] != kEmpty)
            model.place(static_cast<unsigned>(i), grid[i]);
    }
    TurnHistory history;
    // The turn is opened in both the model and the history before the slide, because the slide
    // writes into the newest record. The tile count passed on is the one before the move, as
    // merges lower it.
    model.beginTurn();
    history.beginTurn(static_cast<unsigned>(model.getTiles().size()));
    model.slide(directions[direction], history.newest());
    model.appendRecords(*history.newest());
    // Read only after the slide and the records are in. The history is new here, so its newest
    // turn is this move.
    score = history.getScoreOfNewest();
    Grid result(grid.size(), kEmpty);
    for (const BoardTile& tile : model.getTiles())
        result[tile.index] = tile.level;
    return result;
}

// The parameter is the side length of a square board. The class moves positions between plain
// grids and the live board, so a test can compare them with the model cell by cell.
class BoardView : public BoardFixture, public ::testing::WithParamInterface<int> {
protected:
    // Puts a grid on the board as a fresh position without past turns, which later checks for an
    // empty turn list rely on. A failed assertion in here ends this helper only, not the test that
    // called it.
    void place(const Grid& grid) {
        board->destroyAllTiles();
        board->removeAllTurns();
        for (std::size_t i = 0; i < grid.size(); ++i) {
            if (grid[i] != kEmpty) {
                ASSERT_TRUE(board->addTile(static_cast<unsigned>(i), static_cast<TileValue>(grid[i])));
            }
        }
        // The move flags are read straight after placing, so they have to be worked out again from
        // the new tiles.
        board->updateStats();
    }
    // Builds the grid from the tile list alone. Two tiles on one cell would overwrite each other
    // here, and expectBookkeeping is what notices that.
    Grid read() const {
        Grid grid(board->getPointsArray().size(), kEmpty);
        for (PlaygroundTile* tile : board->getTiles())
            grid[tile->getPlaygroundIndex()] = tile->getCurrentLevel();
        return grid;
    }
    // Occupancy, tile rows and tile columns agree with the live tiles.
    void expectBookkeeping(const std::string& where) const {
        // The row count also serves as the column count below, so these checks hold for square
        // boards only.
        const int size = board->getRowCount();
        std::set<unsigned> cells;
        for (PlaygroundTile* tile : board->getTiles())
            EXPECT_TRUE(cells.insert(tile->getPlaygroundIndex()).second) << where << ": two tiles on a cell";
        for (std::size_t i = 0; i < board->getPointsArray().size(); ++i) {
            // Checked in both directions: a cell with a tile must be occupied, and a cell without
            // one must be free.
            EXPECT_EQ(board->getPointsArray()[i].isOccupied(), cells.count(static_cast<unsigned>(i)) == 1)
                << where << ", cell " << i;
        }
        std::size_t inRows = 0, inColumns = 0;
        for (int r = 0; r < size; ++r) {
            // Index divided by size gives the row and the remainder gives the column. On a 4x4
            // board index 7 belongs to row 1 and column 3.
            for (PlaygroundTile* tile : board->getTileRows()[static_cast<std::size_t>(r)])
                EXPECT_EQ(static_cast<int>(tile->getPlaygroundIndex()) / size, r) << where;
            for (PlaygroundTile* tile : board->getTileColumns()[static_cast<std::size_t>(r)])
                EXPECT_EQ(static_cast<int>(tile->getPlaygroundIndex()) % size, r) << where;
            inRows += board->getTileRows()[static_cast<std::size_t>(r)].size();
            inColumns += board->getTileColumns()[static_cast<std::size_t>(r)].size();
        }
        // The loops above accept a list that lacks a tile, even an empty one. Comparing the totals
        // with the number of filled cells catches tiles missing from the rows or columns.
        EXPECT_EQ(inRows, cells.size()) << where;
        EXPECT_EQ(inColumns, cells.size()) << where;
    }
};

TEST_P(BoardView, EveryDirectionOfGeneratedBoardsFollowsTheRules) {
    const int size = GetParam();
    makeBoard(size, size);
    // A fixed seed for each size, 1004 for 4x4 and 1005 for 5x5, so a failing board comes up again
    // on the next run.
    std::mt19937 random(static_cast<unsigned>(1000 + size));
    const char* names[] = {"left", "right", "up", "down"};
    for (int round = 0; round < 60; ++round) {
        const Grid before = randomGrid(random, size);
        for (int direction = 0; direction < 4; ++direction) {
            const std::string where = showGrid(before, size) + " " + names[direction];
            // Each direction starts from the same grid, placed anew, so one direction's outcome
            // can't leak into the next.
            place(before);
            board->enableTilesControl();
            int score = 0;
            const Grid expected = modelMove(before, direction, size, score);
            // A move is legal exactly when the model ends up with a different grid. The flag and
            // the return value are both held to this.
            const bool changes = expected != before;
            // Taken before the move, since a move changes the flags.
            const bool flags[] = {board->getIsPossibleToMoveLeft(), board->getIsPossibleToMoveRight(),
                                  board->getIsPossibleToMoveUp(), board->getIsPossibleToMoveDown()};
            ASSERT_EQ(flags[direction], changes) << where;
            // Called without an argument, so no tile is spawned and the board can be compared
            // directly with the model's grid.
            const bool moved = direction == 0   ? board->moveLeft()
                               : direction == 1 ? board->moveRight()
                               : direction == 2 ? board->moveUp()
                                                : board->moveDown();
            ASSERT_EQ(moved, changes) << where;
            ASSERT_EQ(read(), expected) << where << " gave " << showGrid(read(), size);
            expectBookkeeping(where);
            // A refused move must leave no turn behind, and with nothing to undo the remaining
            // checks don't apply.
            if (!moved) {
                EXPECT_TRUE(board->getPlaygroundTurns().empty()) << where;
                continue;
            }
            EXPECT_EQ(board->getScoreForLastTurn(), score) << where;

            // The record names every tile of the board before the move exactly once, by where it
            // was and what it was; consumed tiles come first.
            const auto turn = board->getPlaygroundTurns().back();
            // Pairs of cell and level. With multisets, a tile recorded twice fails the comparison
            // just as a forgotten one does.
            std::multiset<std::pair<int, int>> was, recorded;
            for (std::size_t i = 0; i < before.size(); ++i) {
                if (before[i] != kEmpty)
                    was.insert({static_cast<int>(i), before[i]});
            }
            // Stays true until the first record of another kind. A sequence of destroyed, moved,
            // destroyed therefore fails at its third record.
            bool destroyedPart = true;
            int merged = 0, destroyed = 0;
            for (const auto& stats : turn->getStatss()) {
                recorded.insert({stats->getPreviousIndex(), stats->getPreviousLevel()});
                const TileAction action = stats->getAction();
                if (action != TILE_DESTROYED)
                    destroyedPart = false;
                EXPECT_TRUE(action != TILE_DESTROYED || destroyedPart) << where << ": consumed tiles first";
                destroyed += action == TILE_DESTROYED ? 1 : 0;
                merged += action == TILE_MERGED ? 1 : 0;
                // A merge raises the level by exactly one: two 2 tiles of level 1 become a 4 of
                // level 2. Moved, stayed and consumed tiles keep their level.
                const int rise = action == TILE_MERGED ? 1 : 0;
                EXPECT_EQ(stats->getPreviousLevel() + rise, stats->getCurrentLevel()) << where;
                // Only stayed and moved records are tied to an index rule; merged and consumed
                // ones may have either relation between old and new cell.
                if (action == TILE_STAYED) {
                    EXPECT_EQ(stats->getPreviousIndex(), stats->getCurrentIndex()) << where;
                }
                if (action == TILE_MOVED) {
                    EXPECT_NE(stats->getPreviousIndex(), stats->getCurrentIndex()) << where;
                }
            }
            EXPECT_EQ(recorded, was) << where;
            EXPECT_EQ(merged, destroyed) << where;

            // Once the slide is over, undo takes the move back.
            settle();
            ASSERT_TRUE(board->undo()) << where;
            EXPECT_EQ(read(), before) << where << " undone to " << showGrid(read(), size);
            expectBookkeeping(where + " undone");
            // Undo also removes the turn it took back, which was the only one.
            EXPECT_TRUE(board->getPlaygroundTurns().empty()) << where;
            settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardView, ::testing::Values(4, 5));

// --- the move sound ------------------------------------------------------------------------------

struct SoundCase {
    const char* name;
    bool soundsEnabled;
    bool needToPlaySound;
    bool movePossible;
    // How many times the move sound is expected, for one move.
    int moveSounds;
};

class MoveSound : public BoardFixture, public ::testing::WithParamInterface<SoundCase> {
protected:
    // Counts the recorded effects whose file name contains the stem. If the audio engine isn't the
    // silent one it gives -1, which matches no expected count, so the test fails instead of
    // passing unnoticed.
    static int played(const char* stem) {
        auto* audio = dynamic_cast<engine::SilentAudioEngine*>(&engine::AudioEngine::getInstance());
        if (audio == nullptr)
            return -1;
        const auto files = audio->playedEffects();
        return static_cast<int>(std::count_if(files.begin(), files.end(), [stem](const std::string& file) {
            return file.find(stem) != std::string::npos;
        }));
    }
};

TEST_P(MoveSound, PlayedOncePerMoveWhenBothSwitchesAreOn) {
    const SoundCase& c = GetParam();
    engine::AudioEngine::setInstance(nullptr);  // a fresh recording backend
    settings.soundsEnabled = c.soundsEnabled;
    board->setIsNeedToPlaySound(c.needToPlaySound);
    // In the second column the 2 has a free cell to its left. In the first column it is already at
    // the edge, so the move is refused.
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", c.movePossible ? "_ 2 _ _" : "2 _ _ _"});
    script({0, 5});  // the spawn after the move: a 2 on a free cell
    board->moveLeft(true);
    EXPECT_EQ(played("moveSound"), c.moveSounds);
    // The clock sound ignores the board's own switch: in the BoardMuted case the move is silent
    // but the clock is still heard once.
    board->blink(0.2f);
    EXPECT_EQ(played("clockSound"), c.soundsEnabled ? 1 : 0) << "the blink's clock follows the sounds switch";
}

INSTANTIATE_TEST_SUITE_P(Switches, MoveSound,
                         ::testing::Values(SoundCase{"On", true, true, true, 1},
                                           SoundCase{"SoundsOff", false, true, true, 0},
                                           SoundCase{"BoardMuted", true, false, true, 0},
                                           SoundCase{"RefusedMove", true, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
