#pragma once
// Boards written as rows of face values ("2 _ X W", top row first) for the model's tests, and the
// model's board read back the same way.

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rules/BoardModel.h"

namespace rules_testing {

// "_" empty, "X" an X tile, "W" a wall, otherwise a face value; -1 for empty.
inline int levelOfToken(const std::string& token) {
    if (token == "_")
        return -1;
    if (token == "X")
        return TILE_X;
    if (token == "W")
        return TILE_WALL;
    const long long value = std::stoll(token);
    int level = 0;
    while ((1LL << level) < value)
        ++level;
    return level;
}

inline std::string tokenOfLevel(int level) {
    if (level < 0)
        return "_";
    if (level == TILE_X)
        return "X";
    if (level == TILE_WALL)
        return "W";
    return std::to_string(1LL << level);
}

inline std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string token; in >> token;)
        out.push_back(token);
    return out;
}

// A board as wide as the first row and as high as the rows given; tiles placed row by row from
// the top, left to right (so that is their creation order).
inline BoardModel modelOf(const std::vector<std::string>& rows) {
    const int columns = static_cast<int>(rows.size());
    const int width = static_cast<int>(tokens(rows.front()).size());
    BoardModel model(width, columns);
    for (int row = 0; row < columns; ++row) {
        const auto cells = tokens(rows[static_cast<std::size_t>(row)]);
        const int y = columns - 1 - row;
        for (int x = 0; x < width && x < static_cast<int>(cells.size()); ++x) {
            const int level = levelOfToken(cells[static_cast<std::size_t>(x)]);
            if (level >= 0)
                model.place(static_cast<unsigned>(y * width + x), level);
        }
    }
    return model;
}

inline std::vector<std::string> rowsOf(const BoardModel& model) {
    std::vector<std::string> rows;
    const int width = model.getRowCount();
    for (int y = model.getColumnCount() - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const BoardTile* tile = model.tileAt(static_cast<unsigned>(y * width + x));
            line += (x > 0 ? " " : "") + tokenOfLevel(tile != nullptr ? tile->level : -1);
        }
        rows.push_back(line);
    }
    return rows;
}

// Level per cell index (y * size + x), -1 empty: the generated boards of the rules tests.
using Grid = std::vector<int>;
inline constexpr int kEmpty = -1;

// A square board with about a third empty, a few X tiles and walls, the rest 2 to 16.
inline Grid randomGrid(std::mt19937& random, int size) {
    Grid grid(static_cast<std::size_t>(size * size));
    for (int& cell : grid) {
        const unsigned roll = random() % 100;
        cell = roll < 35   ? kEmpty
               : roll < 42 ? TILE_X
               : roll < 46 ? TILE_WALL
                           : static_cast<int>(1 + random() % 4);
    }
    return grid;
}

// The grid's rows top first, "/" after each, for failure messages.
inline std::string showGrid(const Grid& grid, int size) {
    std::ostringstream text;
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x)
            text << tokenOfLevel(grid[static_cast<std::size_t>(y * size + x)]) << ' ';
        text << '/';
    }
    return text.str();
}

}  // namespace rules_testing
