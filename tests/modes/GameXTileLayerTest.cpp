// X-Tile mode: X tiles per board size at every new game, and saved X tiles coming back.

#include <algorithm>

#include "ModesFixture.h"
#include "modes/GameXTileLayer.h"

namespace {

using modes_testing::ModesFixture;

// Runs the X-Tile screen through the helpers of ModesFixture. makeXTile() stores the new screen
// both in xtile and in the inherited layer, so setBoard(), tileCount(), alert() and settle() act
// on it too. It must run before xTiles() or xCells(), which read through xtile. One test checks
// the count by size without a screen; the others start games, then restart through the alert or
// open the same key a second time.
class GameXTileLayerTest : public ModesFixture {
protected:
    // With clear false, whatever is stored under the key stays, which is how a test reopens a
    // saved game.
    GameXTileLayer* makeXTile(int size, const std::string& key, bool clear = true) {
        if (clear) {
            for (const char* suffix : {"Score", "BestScore", "MaxTile"})
                store()->setInt(0, key + suffix);
            store()->setPlaygroundTurns(std::vector<PlaygroundTurn*>{}, key);
            EXPECT_TRUE(store()->flush());
        }
        if (layer != nullptr)
            layer->removeFromParent();
        xtile = GameXTileLayer::createLayer(size, size, key.c_str());
        EXPECT_NE(xtile, nullptr);
        layer = xtile;
        if (xtile != nullptr)
            m_scene->addChild(xtile);
        settle();
        return xtile;
    }
    int xTiles() const {
        const auto tiles = xtile->getPlayground()->getTiles();
        return static_cast<int>(std::count_if(tiles.begin(), tiles.end(),
                                              [](PlaygroundTile* t) { return t->getTileValue() == TILE_X; }));
    }
    std::vector<unsigned> xCells() const {
        std::vector<unsigned> out;
        for (PlaygroundTile* tile : xtile->getPlayground()->getTiles())
            if (tile->getTileValue() == TILE_X)
                out.push_back(tile->getPlaygroundIndex());
        // Sorted so that comparing two boards doesn't depend on the order in which the playground
        // lists its tiles.
        std::sort(out.begin(), out.end());
        return out;
    }

    GameXTileLayer* xtile = nullptr;  // weak: the scene retains it
};

TEST_F(GameXTileLayerTest, CountOfXTilesByBoardSize) {
    struct Case {
        int rows;
        int xTiles;
    };
    for (const Case c : {Case{3, 0}, Case{4, 1}, Case{5, 2}, Case{6, 4}, Case{7, 0}, Case{0, 0}})
        EXPECT_EQ(GameXTileLayer::getCountOfXTiles(c.rows), c.xTiles) << c.rows;
}

TEST_F(GameXTileLayerTest, EveryNewGameStartsWithTheBoardSizesXTilesAndTwoOrdinaryTiles) {
    struct Case {
        int size;
        int xTiles;
    };
    for (const Case c : {Case{4, 1}, Case{5, 2}}) {
        makeXTile(c.size, "xtileStart" + std::to_string(c.size));
        EXPECT_EQ(xTiles(), c.xTiles) << c.size;
        // X tiles are part of tileCount(), so a new 4x4 game holds three tiles: one X and two
        // ordinary.
        EXPECT_EQ(tileCount() - xTiles(), 2) << c.size;
        EXPECT_EQ(xtile->getUpperLayer()->getScore(), 0);

        // The restart button's "Yeah" starts over with X tiles again; the best score stays.
        xtile->getUpperLayer()->setScore(40);
        xtile->getUpperLayer()->setBestScore(40);
        xtile->showRestartAlert();
        ASSERT_NE(alert(), nullptr);
        press(alert()->getConfirmButton());
        settle();
        EXPECT_TRUE(xtile->getIsGameLayerEnabled()) << c.size;
        EXPECT_EQ(xTiles(), c.xTiles) << c.size;
        EXPECT_EQ(tileCount() - xTiles(), 2) << c.size;
        EXPECT_EQ(xtile->getUpperLayer()->getScore(), 0);
        EXPECT_EQ(xtile->getUpperLayer()->getBestScore(), 40);
    }
}

TEST_F(GameXTileLayerTest, XTilesNeverMergeAndComeBackFromTheSave) {
    makeXTile(5, "xtileSaved");
    setBoard({"_ _ _ _ 2", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ 2"});
    Playground* board = xtile->getPlayground();
    // Indexes count from the bottom row, so the top row of a 5x5 board starts at 4 * 5 = 20.
    board->addTile(20u, TILE_X);  // the top row's first two cells
    board->addTile(21u, TILE_X);
    board->updateStats();
    // The two 2s have room to slide, so the move does something, and being in different rows they
    // can't merge and score.
    xtile->moveLeft();
    settle();
    EXPECT_EQ(xTiles(), 2);  // two X tiles side by side stay two
    EXPECT_EQ(xtile->getUpperLayer()->getScore(), 0);
    // Taken now because the next makeXTile() removes this screen from the scene.
    const std::vector<unsigned> cells = xCells();
    const int tiles = tileCount();
    xtile->disableGameLayer();
    ASSERT_TRUE(store()->flush());

    makeXTile(5, "xtileSaved", false);
    EXPECT_EQ(xCells(), cells);
    EXPECT_EQ(tileCount(), tiles);
}

}  // namespace
