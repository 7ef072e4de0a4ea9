/*
 * Keeps the tile pictures on the board's sprite in step with the model's tiles. m_tiles holds the
 * picture standing on each cell; a picture that leaves goes through recycle() into m_pool, and
 * create() takes it from there before building a new one. attach() must come first, because it
 * sizes m_tiles to the geometry and gives the sprite the pictures are added to. A turn is
 * beginTurn() followed by replaySlide(), while an undo starts from an emptied board and runs
 * replayUndo().
 */
#include "board/BoardPictures.h"

#include <algorithm>

#include "board/BoardGeometry.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Sprite.h"

namespace {
constexpr float kSlideEaseRate = 1.5f;
constexpr int kCellZOrder = 2;
constexpr int kLowestTileZOrder = 6;  // the first tile; each new one is drawn above the others
}  // namespace

void BoardPictures::attach(engine::Sprite* board, const BoardGeometry* geometry) {
    m_board = board;
    m_geometry = geometry;
    m_cells.clear();
    m_pool.clear();
    m_tiles.assign(geometry != nullptr ? geometry->getCellCount() : 0u, nullptr);
}

// --- empty cells ---------------------------------------------------------------------------------

void BoardPictures::createCells() {
    // Old cells go first, so calling this again after a style change replaces the cells and does
    // not stack a second set.
    removeCells();
    if (m_board == nullptr || m_geometry == nullptr)
        return;
    for (unsigned i = 0; i < m_geometry->getCellCount(); ++i) {
        PlaygroundTile* tile = PlaygroundTile::createTile(m_geometry->getTileSize());
        if (tile == nullptr)
            continue;
        tile->setTileValue(TILE_EMPTY);
        tile->setPosition(m_geometry->getCellCentre(i));
        m_board->addChild(tile, kCellZOrder);
        m_cells.emplace_back(tile);
    }
}

void BoardPictures::removeCells() {
    for (const auto& tile : m_cells)
        tile->removeFromParentAndCleanup(true);
    m_cells.clear();
}

std::vector<PlaygroundTile*> BoardPictures::getCells() const {
    std::vector<PlaygroundTile*> tiles;
    tiles.reserve(m_cells.size());
    for (const auto& tile : m_cells)
        tiles.push_back(tile.get());
    return tiles;
}

// --- tiles ---------------------------------------------------------------------------------------

bool BoardPictures::show(const BoardTile& model, float delay, float angle) {
    // create() places the picture but does not enter it in m_tiles; that happens here, once the
    // tile has also taken over the model's previous index, level and action.
    PlaygroundTile* tile = create(model.index, model.level, delay, angle);
    if (tile == nullptr)
        return false;
    tile->setPreviousPlaygroundIndex(model.previousIndex);
    tile->setPreviousLevel(model.previousLevel);
    tile->setLastAction(model.action);
    m_tiles[model.index] = tile;
    return true;
}

// Returns a picture already added to the board, from the pool if possible. The caller decides
// whether it gets a slot in m_tiles, since a vanishing tile must not have one.
PlaygroundTile* BoardPictures::create(unsigned cell, int level, float delay, float angle) {
    if (m_board == nullptr || cell >= m_tiles.size())
        return nullptr;
    const engine::Size size = m_geometry->getTileSize();
    PlaygroundTile* tile = nullptr;
    if (!m_pool.empty()) {
        // One that shows the level already needs no new look; else the newest.
        auto pick = std::find_if(m_pool.rbegin(), m_pool.rend(), [level](const auto& pooled) {
            return pooled->getDisplayedLevel() == level;
        });
        // Turns the reverse iterator into a forward one for erase(). A reverse iterator's base()
        // lies one past its element, hence the std::next: in a pool of 3, a match on the last tile
        // gives index 2.
        auto chosen = pick != m_pool.rend() ? std::next(pick).base() : std::prev(m_pool.end());
        // The pool's reference moves to the board below (addChild retains before it is dropped).
        tile = chosen->get();
        // The pool may hold the last reference, so the tile is retained across erase();
        // autorelease() balances that once addChild has taken its own.
        tile->retain();
        m_pool.erase(chosen);
        tile->autorelease();
        tile->reuse(size, level, delay);
    } else {
        tile =
            delay > 0.f ? PlaygroundTile::createTileWithDelay(size, delay) : PlaygroundTile::createTile(size);
        // Made while the board makes new things anyway: its first turns then build nothing.
        if (tile != nullptr)
            tile->prepareTurnActions(m_slideDuration, kSlideEaseRate, [this, tile] { recycle(tile); });
    }
    if (tile == nullptr)
        return nullptr;
    // One above the highest picture in m_tiles: with tiles at 6 and 7 the new one gets 8. Consumed
    // tiles at 99 are no longer in m_tiles and so do not push the order up.
    int z = kLowestTileZOrder;
    for (const auto& shown : m_tiles) {
        if (shown)
            z = std::max(z, shown->getLocalZOrder() + 1);
    }
    tile->setLevel(level);
    tile->setPlaygroundIndex(cell);
    tile->setRotation(angle);
    tile->setPosition(m_geometry->getCellCentre(cell));
    m_board->addChild(tile, z);
    return tile;
}

void BoardPictures::removeTiles() {
    for (auto& tile : m_tiles) {
        if (tile)
            recycle(tile.get());
        tile = nullptr;
    }
}

// Makes the current state the previous one, so a tile the slide does not touch counts as stayed,
// with equal old and new values.
void BoardPictures::beginTurn() {
    for (const auto& tile : m_tiles) {
        if (tile) {
            tile->setLastAction(TILE_STAYED);
            tile->setPreviousLevel(tile->getCurrentLevel());
            tile->setPreviousPlaygroundIndex(static_cast<int>(tile->getPlaygroundIndex()));
        }
    }
}

void BoardPictures::replaySlide(const std::vector<BoardStep>& steps) {
    for (const BoardStep& step : steps) {
        // Moving out empties the source cell, so a later step can fill it. Steps must run in the
        // order given, since each relies on the slots the earlier ones left.
        engine::RefPtr<PlaygroundTile> tile = std::move(m_tiles[step.from]);
        engine::RefPtr<PlaygroundTile> consumed;
        // Taken out before the slot is overwritten below. In a merge from cell 2 to cell 0, the
        // picture on 0 becomes the consumed one and the picture from 2 takes slot 0.
        if (step.kind == BoardStep::MERGE)
            consumed = std::move(m_tiles[step.to]);
        m_tiles[step.to] = tile;
        if (tile) {
            // The old index has to be saved before setPlaygroundIndex replaces it.
            tile->setPreviousPlaygroundIndex(static_cast<int>(tile->getPlaygroundIndex()));
            tile->setPlaygroundIndex(step.to);
            tile->setLastAction(TILE_MOVED);
            slide(tile.get(), step.to, 0.f);
            if (step.kind == BoardStep::MERGE) {
                // The level rises now; the picture follows when the slide ends.
                tile->increaseLevelWithDelay(m_slideDuration);
                tile->setLastAction(TILE_MERGED);
            }
        }
        // Once the local reference is gone, the board sprite still holds the consumed tile as its
        // child until recycle() removes it.
        if (consumed)
            consume(consumed.get());
    }
}

void BoardPictures::replayUndo(const std::vector<BoardStep>& steps, float angle) {
    for (const BoardStep& step : steps) {
        PlaygroundTile* tile = create(step.from, step.level, 0.f, angle);
        if (tile == nullptr)
            continue;
        // A vanishing tile is never put in m_tiles, so its cell stays free for a tile that returns
        // there.
        if (step.kind == BoardStep::VANISH) {
            tile->destroyWithAnimation();
            continue;
        }
        m_tiles[step.to] = tile;
        if (step.kind == BoardStep::RETURN) {
            tile->setPlaygroundIndex(step.to);
            slide(tile, step.to, kUndoSlideDelay);
        }
    }
}

void BoardPictures::setAngle(float angle) {
    for (const auto& tile : m_tiles) {
        if (tile)
            tile->setRotation(angle);
    }
}

void BoardPictures::restyle() {
    m_pool.clear();  // drawn in the old style and size
    for (const auto& tile : m_tiles) {
        if (tile) {
            // The geometry must be up to date before this runs, as both the tile size and the
            // centre are read from it.
            tile->restyle(m_geometry->getTileSize());
            tile->setPosition(m_geometry->getCellCentre(tile->getPlaygroundIndex()));
        }
    }
}

// Without a delay the tile's own slideTo() does the work; only a delayed slide, as undo uses,
// builds new actions. They run under the tile's slide tag, so a slide already running under it is
// replaced.
void BoardPictures::slide(PlaygroundTile* tile, unsigned cell, float delay) {
    if (delay <= 0.f) {
        tile->slideTo(m_geometry->getCellCentre(cell), m_slideDuration, kSlideEaseRate);
        return;
    }
    engine::FiniteTimeAction* move = engine::EaseOut::create(
        engine::MoveTo::create(m_slideDuration, m_geometry->getCellCentre(cell)), kSlideEaseRate);
    if (delay > 0.f)
        move = engine::Sequence::create(engine::DelayTime::create(delay), move);
    tile->runActionReplacingTag(move, PlaygroundTile::kSlideTag);
}

void BoardPictures::consume(PlaygroundTile* tile) {
    // The model has written the consumed tile's record; the picture covers the arriving tile
    // until the slide ends and then leaves.
    tile->setLastAction(TILE_DESTROYED);
    tile->setLocalZOrder(kConsumedZOrder);
    // The board's pictures outlive the tile's actions: removing a tile from the board stops them.
    tile->runDelayedCall(PlaygroundTile::LEAVE_DELAY, PlaygroundTile::kDestroyTag, m_slideDuration,
                         [this, tile] { recycle(tile); });
}

// Leaves m_tiles alone: the caller clears or has already reassigned the slot. The local reference
// keeps the tile alive while its parent lets go. On a 4x4 board the pool stops at 32 tiles, and a
// tile beyond that is simply released.
void BoardPictures::recycle(PlaygroundTile* tile) {
    const engine::RefPtr<PlaygroundTile> keep(tile);
    tile->removeFromParentAndCleanup(true);
    if (m_pool.size() < 2 * m_tiles.size())
        m_pool.push_back(keep);
}
