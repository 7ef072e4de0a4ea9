/*
 * Divides a board picture into evenly spaced cells and answers questions about their centres. The
 * constructor computes everything once; the lookups then only read the stored centres.
 */
#include "board/BoardGeometry.h"

#include <algorithm>

// Despite its name, rowCount counts the cells along x and columnCount those along y. With a width
// of 440 and 4 cells, the gap is 440 / 44 = 10 and a tile is (440 - 5 * 10) / 4 = 97.5 wide.
BoardGeometry::BoardGeometry(const engine::Size& board, int rowCount, int columnCount)
    : m_boardSize(board),
      m_rowCount(static_cast<unsigned>(std::max(rowCount, 0))),
      m_columnCount(static_cast<unsigned>(std::max(columnCount, 0))) {
    const auto rows = static_cast<float>(rowCount);
    const auto columns = static_cast<float>(columnCount);
    m_indentSize = engine::Size(board.width / (rows * 11.f), board.height / (columns * 11.f));
    m_tileSize = engine::Size((board.width - (rows + 1.f) * m_indentSize.width) / rows,
                              (board.height - (columns + 1.f) * m_indentSize.height) / columns);
    // x runs in the inner loop, which makes the position in m_centres the cell index y * rowCount
    // + x.
    for (int y = 0; y < columnCount; ++y) {
        for (int x = 0; x < rowCount; ++x) {
            m_centres.emplace_back(m_indentSize.width + m_tileSize.width / 2.f +
                                       static_cast<float>(x) * (m_indentSize.width + m_tileSize.width),
                                   m_indentSize.height + m_tileSize.height / 2.f +
                                       static_cast<float>(y) * (m_indentSize.height + m_tileSize.height));
        }
    }
}

engine::Vec2 BoardGeometry::getCellCentre(unsigned cell) const {
    return cell < m_centres.size() ? m_centres[cell] : engine::Vec2();
}

unsigned BoardGeometry::cellAt(float x, float y) const {
    for (std::size_t i = 0; i < m_centres.size(); ++i) {
        // Exact comparison works for coordinates copied from m_centres, as points() hands them
        // out; a recomputed or rounded position may not match.
        if (m_centres[i].x == x && m_centres[i].y == y)
            return static_cast<unsigned>(i);
    }
    return 0;
}

std::vector<PlaygroundPoint> BoardGeometry::points(const std::function<bool(unsigned)>& isTaken) const {
    std::vector<PlaygroundPoint> points;
    points.reserve(m_centres.size());
    for (unsigned i = 0; i < getCellCount(); ++i)
        points.emplace_back(m_centres[i].x, m_centres[i].y, isTaken(i));
    return points;
}
