#pragma once
// Where the cells of a board lie in its picture: the gap between tiles, the tile size and each
// cell's centre, measured from the picture's size and the board's cells per row and rows.

#include <vector>

#include "engine/math/Geometry.h"

class BoardGeometry final {
public:
    BoardGeometry() = default;
    // The gap is an eleventh of a cell's share of the picture on each axis; cells are numbered
    // y * rowCount + x from the bottom-left.
    BoardGeometry(const engine::Size& board, int rowCount, int columnCount);

    const engine::Size& getBoardSize() const { return m_boardSize; }
    const engine::Size& getTileSize() const { return m_tileSize; }
    const engine::Size& getIndentSize() const { return m_indentSize; }
    unsigned getCellCount() const { return static_cast<unsigned>(m_centres.size()); }
    // Centre of the cell in the board picture's space; the origin for a cell the board lacks.
    engine::Vec2 getCellCentre(unsigned cell) const;
    // The first cell centred exactly at (x, y); 0 if none.
    unsigned cellAt(float x, float y) const;

private:
    engine::Size m_boardSize;
    engine::Size m_tileSize;
    engine::Size m_indentSize;
    std::vector<engine::Vec2> m_centres;  // by cell index
};
