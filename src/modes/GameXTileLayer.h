#pragma once
// X-Tile mode: the classic screen whose every new game starts with blank X tiles on the board
// (they slide but never merge): one on 4 x 4, two on 5 x 5, four on 6 x 6, none otherwise. Saved X
// tiles come back with the board like any other tile.

#include "engine/events/Touch.h"  // the screen keeps touches it retains
#include "modes/GameClassicLayer.h"

class GameXTileLayer final : public GameClassicLayer {
public:
    static GameXTileLayer* createLayer(int rows, int columns, const char* key);
    static GameXTileLayer* createLayer(int rows, int columns);
    using GameClassicLayer::initLayer;
    bool initLayer(int rows, int columns) override;

    // A new game with the board size's X tiles. The state is saved at the next save point, not at
    // once.
    void restart() override;

    // X tiles at the start of a game on a board of `rows` rows.
    static int getCountOfXTiles(int rows);

    const char* getDescription() const override { return "GameXTileLayer"; }
};
