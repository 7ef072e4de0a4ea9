/*
 * Keeps a tile grid in two linked forms, a list of tiles in creation order and a per-cell position
 * into that list, and plays moves on it. A move runs as beginTurn, slide, an optional spawn, then
 * appendRecords; this order lets untouched tiles be recorded as staying and a spawned one as
 * created. The four directions share one slide algorithm, because the constructor lists the cells
 * of each row and column starting at the side the tiles travel toward. The records left in a
 * PlaygroundTurn are enough for undo to rebuild the board before the move and for load to rebuild
 * the one after it.
 */
#include "rules/BoardModel.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/Random.h"
#include "rules/PlaygroundTurn.h"

BoardModel::BoardModel(int rowCount, int columnCount)
    : m_rowCount(rowCount),
      m_columnCount(columnCount),
      m_cellTile(static_cast<std::size_t>(std::max(0, rowCount * columnCount)), -1) {
    const unsigned r = static_cast<unsigned>(std::max(0, rowCount));
    const unsigned c = static_cast<unsigned>(std::max(0, columnCount));
    m_lines[LEFT].assign(c, {});
    m_lines[RIGHT].assign(c, {});
    m_lines[DOWN].assign(r, {});
    m_lines[UP].assign(r, {});
    // With 4 cells per row and 3 rows, row 1 is 4,5,6,7 for LEFT and 7,6,5,4 for RIGHT.
    for (unsigned y = 0; y < c; ++y) {
        for (unsigned x = 0; x < r; ++x) {
            m_lines[LEFT][y].push_back(y * r + x);
            m_lines[RIGHT][y].push_back(y * r + (r - 1 - x));
        }
    }
    // On the same 4 by 3 board, column 1 is 1,5,9 for DOWN and 9,5,1 for UP.
    for (unsigned x = 0; x < r; ++x) {
        for (unsigned y = 0; y < c; ++y) {
            m_lines[DOWN][x].push_back(y * r + x);
            m_lines[UP][x].push_back((c - 1 - y) * r + x);
        }
    }
}

const std::vector<BoardModel::Line>& BoardModel::linesOf(Direction direction) const {
    return m_lines[direction];
}

// The pointer leads into m_tiles, so adding or removing tiles may invalidate it.
const BoardTile* BoardModel::tileAt(unsigned cell) const {
    if (cell >= getCellCount() || m_cellTile[cell] < 0)
        return nullptr;
    return &m_tiles[static_cast<std::size_t>(m_cellTile[cell])];
}

bool BoardModel::place(unsigned cell, int level) {
    if (!isFree(cell))
        return false;
    // The size before the push is the position the new tile will get.
    m_cellTile[cell] = static_cast<int>(m_tiles.size());
    // The tile keeps its default action TILE_CREATED and previous values of -1 until the next
    // beginTurn, so a spawn after a slide is recorded as created.
    BoardTile tile;
    tile.index = cell;
    tile.level = level;
    m_tiles.push_back(tile);
    return true;
}

bool BoardModel::remove(unsigned cell) {
    if (tileAt(cell) == nullptr)
        return false;
    m_tiles.erase(m_tiles.begin() + m_cellTile[cell]);
    // Erasing shifts every later tile down one position, so their cells' entries would otherwise
    // point at the wrong tile.
    reindex();
    return true;
}

void BoardModel::reindex() {
    std::fill(m_cellTile.begin(), m_cellTile.end(), -1);
    for (std::size_t k = 0; k < m_tiles.size(); ++k)
        m_cellTile[m_tiles[k].index] = static_cast<int>(k);
}

void BoardModel::clear() {
    m_tiles.clear();
    std::fill(m_cellTile.begin(), m_cellTile.end(), -1);
}

int BoardModel::drawSpawnLevel(bool foursAllowed) {
    // The short circuit matters: when fours are not allowed no random number is used up, which
    // keeps a scripted sequence aligned.
    const bool four = foursAllowed && engine::Random::get().next() % 7 == 1;
    return four ? 2 : 1;
}

unsigned BoardModel::drawFreeCell() const {
    if (!hasFreeCell())
        return kNoFreeCell;
    const auto count = static_cast<std::uint32_t>(m_cellTile.size());
    // Draws until a free cell is hit. A source that keeps repeating taken cells (a short scripted
    // one) would never stop, so after kFreeCellDrawsPerCell draws per cell the first free cell
    // after the last draw is taken; a uniform source gets there with a chance below e^-60.
    unsigned index = 0;
    // On 16 cells this allows 1024 draws.
    for (std::uint32_t draw = 0; draw < kFreeCellDrawsPerCell * count; ++draw) {
        index = engine::Random::get().next() % count;
        if (isFree(index))
            return index;
    }
    // Wraps around the end: after a last draw of 14 on 16 cells it tries 15, 0, 1 and so on.
    for (std::uint32_t step = 1; step <= count; ++step) {
        const unsigned next = (index + step) % count;
        if (isFree(next))
            return next;
    }
    return kNoFreeCell;
}

unsigned BoardModel::spawn(bool foursAllowed) {
    if (!hasFreeCell())
        return kNoFreeCell;
    // Level before cell is a fixed order; swapping the two would give a different board for the
    // same random sequence.
    const int level = drawSpawnLevel(foursAllowed);
    const unsigned cell = drawFreeCell();
    if (cell != kNoFreeCell)
        place(cell, level);
    return cell;
}

// Must run before slide, which rewrites only the tiles it moves or merges; the others are recorded
// with what is set here.
void BoardModel::beginTurn() {
    for (BoardTile& tile : m_tiles) {
        tile.action = TILE_STAYED;
        tile.previousLevel = tile.level;
        tile.previousIndex = static_cast<int>(tile.index);
    }
}

// For each target cell i, the nearest tile behind it is pulled in or merged. Levels 1,1,2 become
// 2,2 and not 3: the first pair merges on cell 0, i moves on, and the last tile slides to cell 1
// without meeting the merged one.
const std::vector<BoardStep>& BoardModel::slide(Direction direction, PlaygroundTurn* turn) {
    m_steps.clear();
    // Flags go by position in m_tiles. Consumed tiles stay in the list until the scan ends, so the
    // positions held in m_cellTile remain valid meanwhile.
    m_consumed.assign(m_tiles.size(), false);
    bool anyConsumed = false;
    for (const Line& line : linesOf(direction)) {
        const std::size_t n = line.size();
        std::size_t i = 0;
        while (i < n) {
            if (m_cellTile[line[i]] < 0) {
                std::size_t j = i;
                while (j < n && m_cellTile[line[j]] < 0)
                    ++j;
                // The rest of the line is empty, so nothing more can move in it.
                if (j == n)
                    break;
                const int moving = m_cellTile[line[j]];
                BoardTile& tile = m_tiles[static_cast<std::size_t>(moving)];
                if (tile.level == TILE_WALL) {
                    i = j + 1;  // nothing passes a wall
                    continue;
                }
                // A tile changes cell at most once per slide, so its index here is still the one
                // from the start of the turn.
                tile.previousIndex = static_cast<int>(tile.index);
                tile.index = line[i];
                tile.action = TILE_MOVED;
                m_cellTile[line[j]] = -1;
                m_cellTile[line[i]] = moving;
                m_steps.push_back({BoardStep::SLIDE, line[j], line[i], tile.level});
                continue;  // the filled cell may still take a merge
            }
            std::size_t j = i + 1;
            while (j < n && m_cellTile[line[j]] < 0)
                ++j;
            if (j < n) {
                const int standing = m_cellTile[line[i]];
                const int arriving = m_cellTile[line[j]];
                BoardTile& target = m_tiles[static_cast<std::size_t>(standing)];
                BoardTile& tile = m_tiles[static_cast<std::size_t>(arriving)];
                const int level = target.level;
                // Testing the arriving tile for a wall covers both sides, since the levels must
                // also be equal.
                if (tile.level != TILE_WALL && tile.level == level && level != TILE_X) {
                    tile.previousIndex = static_cast<int>(tile.index);
                    tile.index = line[i];
                    // Saved before the level rises, because undo restores a merged tile from it.
                    tile.previousLevel = tile.level;
                    ++tile.level;
                    // The arriving tile survives and the standing one is consumed, so the merged
                    // tile keeps the arriving tile's place in creation order.
                    tile.action = TILE_MERGED;
                    target.action = TILE_DESTROYED;
                    // Recorded now because compact drops this tile before appendRecords runs. If
                    // it slid earlier in this move, its record still holds the cell it came from.
                    if (turn != nullptr)
                        turn->addTileStats(target.record());
                    m_consumed[static_cast<std::size_t>(standing)] = true;
                    anyConsumed = true;
                    m_cellTile[line[j]] = -1;
                    m_cellTile[line[i]] = arriving;
                    m_steps.push_back({BoardStep::MERGE, line[j], line[i], tile.level});
                }
            }
            ++i;  // a cell is passed only after it was examined as a merge target
        }
    }
    // Without a merge the list is unchanged and m_cellTile was kept current during the scan.
    if (anyConsumed)
        compact();
    return m_steps;
}

void BoardModel::compact() {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < m_tiles.size(); ++k) {
        // kept never exceeds k, so a tile is read before its slot is overwritten, and creation
        // order survives.
        if (!m_consumed[k])
            m_tiles[kept++] = m_tiles[k];
    }
    m_tiles.resize(kept);
    reindex();
}

void BoardModel::appendRecords(PlaygroundTurn& turn) const {
    for (const BoardTile& tile : m_tiles)
        turn.addTileStats(tile.record());
}

void BoardModel::appendStartingRecords(PlaygroundTurn& turn) const {
    for (const BoardTile& tile : m_tiles)
        turn.addTileStats(TileStats(static_cast<int>(tile.index), -1, tile.level, -1, TILE_CREATED));
}

bool BoardModel::isStartingRecord(const PlaygroundTurn& turn) {
    const auto& stats = turn.getStatss();
    // The empty check is needed because all_of is true for an empty range.
    return !stats.empty() && std::all_of(stats.begin(), stats.end(),
                                         [](const auto& s) { return s->getAction() == TILE_CREATED; });
}

// Follows the same scan as slide but stops at the first possible move or merge; a change to the
// rules in one must be made in the other.
bool BoardModel::canSlide(Direction direction) const {
    for (const Line& line : linesOf(direction)) {
        const std::size_t n = line.size();
        std::size_t i = 0;
        while (i < n) {
            std::size_t j = i + 1;
            while (j < n && m_cellTile[line[j]] < 0)
                ++j;
            if (m_cellTile[line[i]] < 0) {
                if (j == n)
                    break;
                if (tileAt(line[j])->level != TILE_WALL)
                    return true;
                i = j + 1;  // skip the wall and go on behind it
                continue;
            }
            if (j < n) {
                const int level = tileAt(line[i])->level;
                const int next = tileAt(line[j])->level;
                if (next != TILE_WALL && next == level && level != TILE_X)
                    return true;
            }
            ++i;
        }
    }
    return false;
}

bool BoardModel::hasTileOf(TileValue value) const {
    return std::any_of(m_tiles.begin(), m_tiles.end(),
                       [value](const BoardTile& tile) { return tileValueOfLevel(tile.level) == value; });
}

int BoardModel::getMaxTileValue() const {
    int best = 0;
    for (const BoardTile& tile : m_tiles) {
        // Keeps a wall's 998 out of the shift. An X tile, level 0, counts as 1.
        if (tile.level >= 0 && tile.level <= kMaxTileLevel)
            best = std::max(best, 1 << tile.level);
    }
    return best;
}

bool BoardModel::isRowOf(TileValue value) const {
    // Either horizontal direction would do, as the order of cells does not affect the test.
    for (const Line& row : m_lines[LEFT]) {
        if (std::all_of(row.begin(), row.end(), [this, value](unsigned cell) {
                const BoardTile* tile = tileAt(cell);
                return tile != nullptr && tileValueOfLevel(tile->level) == value;
            }))
            return true;
    }
    return false;
}

bool BoardModel::isColumnOf(TileValue value) const {
    for (const Line& column : m_lines[DOWN]) {
        if (std::all_of(column.begin(), column.end(), [this, value](unsigned cell) {
                const BoardTile* tile = tileAt(cell);
                return tile != nullptr && tileValueOfLevel(tile->level) == value;
            }))
            return true;
    }
    return false;
}

// Merging level 1 tiles from cells 0 and 1 leaves a destroyed record on 0 and a merged one from 1
// to 0; undo yields STAY on 0 and RETURN from 0 to 1, both at level 1. The rebuilt tiles take the
// order of the records.
const std::vector<BoardStep>& BoardModel::undo(const PlaygroundTurn& turn) {
    clear();
    m_steps.clear();
    for (const auto& stats : turn.getStatss()) {
        const int current = stats->getCurrentIndex();
        const int previous = stats->getPreviousIndex();
        const TileAction action = stats->getAction();
        // A merged record's current level is the risen one, so the level before the move comes
        // from its previous level.
        const int level = action == TILE_MERGED ? stats->getPreviousLevel() : stats->getCurrentLevel();
        // Records from a damaged file may name cells or levels the board does not have.
        if (!isValidCell(current) || tileValueOfLevel(level) == TILE_EMPTY)
            continue;
        const auto from = static_cast<unsigned>(current);
        if (action == TILE_CREATED) {
            m_steps.push_back({BoardStep::VANISH, from, from, level});
            continue;
        }
        // A consumed tile goes back only if it had slid before being merged onto; an unusable
        // previous cell leaves the tile where the record ends.
        const bool goesBack = (action == TILE_MOVED || action == TILE_MERGED ||
                               (action == TILE_DESTROYED && previous != current)) &&
                              isValidCell(previous);
        const unsigned to = goesBack ? static_cast<unsigned>(previous) : from;
        // Two records ending on one cell come only from a damaged file: the first one stays.
        if (!place(to, level))
            continue;
        m_steps.push_back({goesBack ? BoardStep::RETURN : BoardStep::STAY, from, to, level});
    }
    return m_steps;
}

void BoardModel::load(const PlaygroundTurn& turn) {
    clear();
    for (const auto& stats : turn.getStatss()) {
        // A consumed tile shares its cell with the merging tile and is recorded first, so placing
        // it would keep the merged tile off the board.
        if (stats->getAction() == TILE_DESTROYED)
            continue;
        const int index = stats->getCurrentIndex();
        const int level = stats->getCurrentLevel();
        if (!isValidCell(index) || tileValueOfLevel(level) == TILE_EMPTY)
            continue;
        // A damaged file naming one cell twice gives one tile.
        place(static_cast<unsigned>(index), level);
    }
}
