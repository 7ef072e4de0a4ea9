#pragma once
// The pictures of a board on its sprite: an empty-cell tile under every cell and one tile picture
// per occupied cell of the model. Replays what the model reports (slides, merges, undo) as
// animations; which tile goes where is the model's to decide.

#include <vector>

#include "board/PlaygroundTile.h"
#include "engine/base/RefPtr.h"
#include "rules/BoardStep.h"
#include "rules/BoardTile.h"

namespace engine {
class Sprite;
}  // namespace engine
class BoardGeometry;

class BoardPictures final {
public:
    static constexpr int kConsumedZOrder = 99;       // a consumed tile covers the tile arriving on it
    static constexpr float kUndoSlideDelay = 0.07f;  // undone tiles slide back after this pause

    // The sprite the pictures go on and where its cells lie; both weak (the board owns them and
    // outlives its pictures). Drops every picture it held.
    void attach(engine::Sprite* board, const BoardGeometry* geometry);
    void setSlideDuration(float seconds) { m_slideDuration = seconds; }

    // --- empty cells -----------------------------------------------------------------------------
    void createCells();
    void removeCells();
    bool hasCells() const { return !m_cells.empty(); }
    std::vector<PlaygroundTile*> getCells() const;

    // --- tiles -----------------------------------------------------------------------------------
    // The picture on the cell, or null.
    PlaygroundTile* at(unsigned cell) const { return cell < m_tiles.size() ? m_tiles[cell].get() : nullptr; }
    // A picture of the model's tile on its cell, drawn above every picture shown, turned by
    // `angle`; hidden for `delay` seconds when delay > 0. False when none could be made.
    bool show(const BoardTile& tile, float delay, float angle);
    // Takes every picture off the board into the pool, where the next tiles find them.
    void removeTiles();
    // Lets the pooled pictures go (the board leaves the scene: the style may change before it
    // comes back).
    void emptyPool() { m_pool.clear(); }
    // A new turn: every picture stays where and what it is until the slide says otherwise.
    void beginTurn();
    // The model's slide: pictures move, merge and the consumed ones leave when the slide ends.
    void replaySlide(const std::vector<BoardStep>& steps);
    // The model's undo onto a board without pictures: tiles appear where the turn left them and
    // slide back; spawned ones shrink away.
    void replayUndo(const std::vector<BoardStep>& steps, float angle);
    void setAngle(float angle);
    // A new style or tile size: every picture is drawn again on its cell.
    void restyle();

private:
    PlaygroundTile* create(unsigned cell, int level, float delay, float angle);
    void slide(PlaygroundTile* tile, unsigned cell, float delay);
    void consume(PlaygroundTile* tile);
    // Takes the tile off the board into the pool (a consumed tile once its slide ended).
    void recycle(PlaygroundTile* tile);

    engine::Sprite* m_board = nullptr;                    // weak: the board's sprite, parent of every picture
    const BoardGeometry* m_geometry = nullptr;            // weak: the board's own
    float m_slideDuration = 0.13f;                        // seconds per slide
    std::vector<engine::RefPtr<PlaygroundTile>> m_cells;  // one TILE_EMPTY tile per cell
    std::vector<engine::RefPtr<PlaygroundTile>> m_tiles;  // the picture on each cell, or null
    // Tiles that left the board, kept with their pictures, labels and actions for the next spawn
    // or load: a turn then builds no node. At most two boards' worth (a full board's tiles
    // taken off at once while the tiles its last turn consumed are still leaving); emptied with
    // attach, restyle and emptyPool.
    std::vector<engine::RefPtr<PlaygroundTile>> m_pool;
};
