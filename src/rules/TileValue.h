#pragma once
// The kind of a tile. A tile's level is its only value: levels 1..26 are ordinary tiles of face
// value 2^level; the three named kinds below never merge.

enum TileValue : int {
    TILE_X = 0,        // blank X tile: slides like any tile, never merges
    TILE_WALL = 998,   // never moves, never merges, nothing passes it
    TILE_EMPTY = 999,  // the empty-cell look drawn under live tiles; any unknown level maps here
};

// The highest ordinary level (a 67108864 tile).
constexpr int kMaxTileLevel = 26;

// 0..26 and 998 are themselves; every other number (from a damaged file, say) is TILE_EMPTY.
constexpr TileValue tileValueOfLevel(int level) {
    if ((level >= 0 && level <= kMaxTileLevel) || level == TILE_WALL)
        return static_cast<TileValue>(level);
    return TILE_EMPTY;
}
