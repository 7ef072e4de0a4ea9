#pragma once
// One live tile of the board model: the cell it stands on, its level, and what the current turn
// did to it (the fields a turn record is written from).

#include "rules/TileStats.h"

struct BoardTile {
    unsigned index = 0;
    int level = 1;
    int previousIndex = -1;  // -1 until the tile has stood on a cell for a turn
    int previousLevel = -1;  // -1 for a tile created this turn
    TileAction action = TILE_CREATED;

    TileStats record() const {
        return TileStats(static_cast<int>(index), previousIndex, level, previousLevel, action);
    }
};
