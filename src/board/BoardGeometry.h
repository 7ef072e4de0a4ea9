#pragma once
// Where the cells of a board lie in its picture: the gap between tiles, the tile size and each
// cell's centre, measured from the picture's size and the board's cells per row and rows.

#include <functional>
#include <vector>

#include "board/PlaygroundPoint.h"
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
    // Every cell's centre by cell index, marked taken where `isTaken(cell)` says so.
    std::vector<PlaygroundPoint> points(const std::function<bool(unsigned)>& isTaken) const;

    // The items by the row of their cell (cell / rowCount, one group per row) or by its column
    // (cell % rowCount), each group in the items' order; `groups` is reused. `cellOf(item, i)`
    // names the cell of the i-th item.
    template <class T, class CellOf>
    void groupByRow(const std::vector<T>& items, CellOf cellOf, std::vector<std::vector<T>>& groups) const {
        group(items, cellOf, true, groups);
    }
    template <class T, class CellOf>
    void groupByColumn(const std::vector<T>& items, CellOf cellOf,
                       std::vector<std::vector<T>>& groups) const {
        group(items, cellOf, false, groups);
    }

private:
    template <class T, class CellOf>
    void group(const std::vector<T>& items, CellOf cellOf, bool byRow,
               std::vector<std::vector<T>>& groups) const {
        groups.resize(byRow ? m_columnCount : m_rowCount);
        for (auto& g : groups)
            g.clear();
        for (std::size_t i = 0; i < items.size() && m_rowCount > 0; ++i) {
            const auto cell = static_cast<unsigned>(cellOf(items[i], static_cast<unsigned>(i)));
            groups[byRow ? cell / m_rowCount : cell % m_rowCount].push_back(items[i]);
        }
    }

    engine::Size m_boardSize;
    engine::Size m_tileSize;
    engine::Size m_indentSize;
    std::vector<engine::Vec2> m_centres;  // by cell index
    unsigned m_rowCount = 0;              // cells per row
    unsigned m_columnCount = 0;           // cells per column
};
