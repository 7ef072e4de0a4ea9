// The board model against a plain statement of the rules on many generated boards (4x4 and 5x5,
// with X tiles and walls): every direction's move test, result, score, and the undo that takes
// the move back.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BoardText.h"
#include "engine/base/AutoreleasePool.h"
#include "rules/BoardModel.h"
#include "rules/PlaygroundTurn.h"
#include "rules/TurnHistory.h"

namespace {

using rules_testing::Grid;
using rules_testing::kEmpty;
using rules_testing::randomGrid;
using rules_testing::showGrid;

// Cells of every line in travel order (the cell the tiles travel toward first).
std::vector<std::vector<int>> linesOf(int direction, int size) {
    std::vector<std::vector<int>> lines(static_cast<std::size_t>(size));
    for (int a = 0; a < size; ++a) {
        for (int b = 0; b < size; ++b) {
            const int cell = direction == 0   ? a * size + b               // left: rows, x ascending
                             : direction == 1 ? a * size + (size - 1 - b)  // right: x descending
                             : direction == 2 ? (size - 1 - b) * size + a  // up: columns, y descending
                                              : b * size + a;              // down: y ascending
            lines[static_cast<std::size_t>(a)].push_back(cell);
        }
    }
    return lines;
}

// The rules plainly: walls split a line into pieces; in each piece the tiles close up toward its
// front and equal neighbours (X tiles never) merge pairwise from the front, each tile at most once.
Grid plainMove(const Grid& grid, int direction, int size, int& score) {
    Grid result(grid.size(), kEmpty);
    score = 0;
    for (const auto& line : linesOf(direction, size)) {
        std::size_t start = 0;
        while (start < line.size()) {
            std::size_t end = start;
            while (end < line.size() && grid[static_cast<std::size_t>(line[end])] != TILE_WALL)
                ++end;
            std::vector<int> tiles;
            for (std::size_t k = start; k < end; ++k) {
                if (grid[static_cast<std::size_t>(line[k])] != kEmpty)
                    tiles.push_back(grid[static_cast<std::size_t>(line[k])]);
            }
            std::size_t out = start;
            for (std::size_t k = 0; k < tiles.size(); ++out) {
                int level = tiles[k];
                if (k + 1 < tiles.size() && tiles[k + 1] == level && level != TILE_X) {
                    ++level;
                    score += 1 << level;
                    k += 2;
                } else {
                    ++k;
                }
                result[static_cast<std::size_t>(line[out])] = level;
            }
            if (end < line.size())
                result[static_cast<std::size_t>(line[end])] = TILE_WALL;
            start = end + 1;
        }
    }
    return result;
}

BoardModel modelOfGrid(const Grid& grid, int size) {
    BoardModel model(size, size);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (grid[i] != kEmpty)
            model.place(static_cast<unsigned>(i), grid[i]);
    }
    return model;
}

Grid gridOf(const BoardModel& model) {
    Grid grid(model.getCellCount(), kEmpty);
    for (const BoardTile& tile : model.getTiles())
        grid[tile.index] = tile.level;
    return grid;
}

class GeneratedBoards : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedBoards, EveryDirectionFollowsThePlainRulesAndUndoes) {
    const int size = GetParam();
    engine::AutoreleasePool pool;
    std::mt19937 random(static_cast<unsigned>(2000 + size));
    const BoardModel::Direction directions[] = {BoardModel::LEFT, BoardModel::RIGHT, BoardModel::UP,
                                                BoardModel::DOWN};
    const char* names[] = {"left", "right", "up", "down"};
    for (int round = 0; round < 200; ++round) {
        const Grid before = randomGrid(random, size);
        for (int direction = 0; direction < 4; ++direction) {
            const std::string where = showGrid(before, size) + " " + names[direction];
            BoardModel model = modelOfGrid(before, size);
            int score = 0;
            const Grid expected = plainMove(before, direction, size, score);
            ASSERT_EQ(model.canSlide(directions[direction]), expected != before) << where;

            TurnHistory history;
            model.beginTurn();
            history.beginTurn(static_cast<unsigned>(model.getTiles().size()));
            model.slide(directions[direction], history.newest());
            model.appendRecords(*history.newest());
            ASSERT_EQ(gridOf(model), expected) << where << " gave " << showGrid(gridOf(model), size);
            EXPECT_EQ(history.getScoreOfNewest(), score) << where;
            for (unsigned cell = 0; cell < model.getCellCount(); ++cell) {
                const BoardTile* tile = model.tileAt(cell);
                EXPECT_EQ(model.isFree(cell), tile == nullptr) << where;
                if (tile != nullptr) {
                    EXPECT_EQ(tile->index, cell) << where;
                }
            }

            model.undo(*history.popNewest());
            EXPECT_EQ(gridOf(model), before) << where << " undone to " << showGrid(gridOf(model), size);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GeneratedBoards, ::testing::Values(4, 5));

}  // namespace
