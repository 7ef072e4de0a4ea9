#pragma once
// The board's rules without any picture: cells and the tiles on them, the slide and merge of a
// move, spawning, the move tests, won and full boards, and the turn records a move leaves.
//
// Cells are numbered y * RowCount + x, x from the left, y from the bottom (0 is bottom-left); so
// RowCount is the number of cells in a row and ColumnCount the number of rows. Randomness comes
// from engine::Random: a spawn draws the value first when fours are allowed (next() % 7 == 1 gives
// a 4), then cells (next() % cell count until a free one, at most kFreeCellDrawsPerCell draws per
// cell, then the next free cell after the last draw); a full board draws nothing.

#include <vector>

#include "rules/BoardStep.h"
#include "rules/BoardTile.h"
#include "rules/TileValue.h"

class PlaygroundTurn;

class BoardModel final {
public:
    enum Direction { LEFT, RIGHT, UP, DOWN };
    static constexpr unsigned kNoFreeCell = 9999;
    static constexpr unsigned kFreeCellDrawsPerCell = 64;  // then the next free cell is taken

    BoardModel() = default;
    BoardModel(int rowCount, int columnCount);

    int getRowCount() const { return m_rowCount; }
    int getColumnCount() const { return m_columnCount; }
    unsigned getCellCount() const { return static_cast<unsigned>(m_cellTile.size()); }

    // Live tiles in creation order.
    const std::vector<BoardTile>& getTiles() const { return m_tiles; }
    // The tile on a cell, or null (also for a cell the board does not have).
    const BoardTile* tileAt(unsigned cell) const;
    bool isFree(unsigned cell) const { return cell < getCellCount() && m_cellTile[cell] < 0; }
    bool hasFreeCell() const { return m_tiles.size() < m_cellTile.size(); }

    // A new tile of `level` on a free cell; false on a taken or missing cell.
    bool place(unsigned cell, int level);
    // Takes the tile off a cell; false when the cell holds none.
    bool remove(unsigned cell);
    void clear();

    // Spawning draws. The level is 1 (a 2) or 2 (a 4); the cell is kNoFreeCell on a full board.
    static int drawSpawnLevel(bool foursAllowed);
    unsigned drawFreeCell() const;
    // A random spawn: the level is drawn first, then the cell, and the tile is placed there.
    // Returns the cell, or kNoFreeCell (and draws nothing) on a full board.
    unsigned spawn(bool foursAllowed);

    // A turn: beginTurn marks every tile as staying where and what it is; slide then moves the
    // tiles toward one side and returns what happened, in order. Records of consumed tiles go to
    // `turn` at once when one is given; appendRecords adds the live tiles' records afterwards.
    // The steps returned here and by undo stay valid until the next slide or undo.
    void beginTurn();
    const std::vector<BoardStep>& slide(Direction direction, PlaygroundTurn* turn);
    void appendRecords(PlaygroundTurn& turn) const;

    // Whether a slide that way would change the board.
    bool canSlide(Direction direction) const;
    bool hasTileOf(TileValue value) const;
    // The largest face value 2^level among the tiles; 0 without tiles.
    int getMaxTileValue() const;
    // Some row (column) is filled completely with tiles of exactly that value.
    bool isRowOf(TileValue value) const;
    bool isColumnOf(TileValue value) const;

    // The board as it was before `turn`, rebuilt from its records; returns, in record order, where
    // each recreated tile appears and where it goes back to. Records naming cells or levels the
    // board does not have are left out.
    const std::vector<BoardStep>& undo(const PlaygroundTurn& turn);
    // The board after `turn`: its tiles except the consumed ones.
    void load(const PlaygroundTurn& turn);
    // The board as it stands, every tile recorded as created: a game before its first move.
    void appendStartingRecords(PlaygroundTurn& turn) const;
    // True for records made so (no tile of a played turn is ever created alone: the tiles that
    // were there moved, stayed or merged).
    static bool isStartingRecord(const PlaygroundTurn& turn);

private:
    using Line = std::vector<unsigned>;  // cell indices, the cell the tiles travel toward first

    const std::vector<Line>& linesOf(Direction direction) const;
    bool isValidCell(int cell) const { return cell >= 0 && cell < static_cast<int>(m_cellTile.size()); }
    // Drops consumed tiles and renumbers the cells after a slide.
    void compact();
    // Points every cell at the tile standing on it.
    void reindex();

    int m_rowCount = 0;
    int m_columnCount = 0;
    std::vector<BoardTile> m_tiles;  // creation order
    std::vector<bool> m_consumed;    // per tile during a slide
    std::vector<int> m_cellTile;     // tile position in m_tiles per cell, -1 when free
    std::vector<Line> m_lines[4];    // by Direction
    std::vector<BoardStep> m_steps;  // the last slide's or undo's steps
};
