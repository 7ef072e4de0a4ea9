#pragma once
// One thing that happened to one tile in a slide or an undo, in the order it happened, so that a
// view can replay it onto its own pictures of the cells.

struct BoardStep {
    enum Kind {
        SLIDE,   // the tile on `from` went to the free cell `to`
        MERGE,   // the tile on `from` went onto the equal tile on `to`, consumed it and rose a level
        STAY,    // undo: a tile is back on `to` (== from) without moving
        RETURN,  // undo: a tile is back on `from` and slides back to `to`, where it was before
        VANISH,  // undo: the tile spawned on `from` is taken away
    };

    Kind kind = SLIDE;
    unsigned from = 0;
    unsigned to = 0;
    int level = 0;  // the tile's level after the step
};
