// A game before its first move is saved with its starting tiles: the screen made again (a style
// switch, a resize, a posture change rebuild it) shows the same tiles, with nothing to undo.

#include <functional>
#include <map>

#include "ModesFixture.h"
#include "modes/GameSurvivalLayer.h"
#include "modes/GameWithUndoLayer.h"
#include "modes/GameXTileLayer.h"

namespace {

using modes_testing::ModesFixture;

using Factory = std::function<GameClassicLayer*(const char* key)>;

class StartingTilesTest : public ModesFixture {
protected:
    // The board as cell → level.
    static std::map<unsigned, int> tilesOf(GameClassicLayer* screen) {
        std::map<unsigned, int> out;
        for (PlaygroundTile* tile : screen->getPlayground()->getTiles())
            out[tile->getPlaygroundIndex()] = tile->getCurrentLevel();
        return out;
    }

    GameClassicLayer* show(const Factory& make, const std::string& key) {
        if (layer != nullptr)
            layer->removeFromParent();
        layer = make(key.c_str());
        EXPECT_NE(layer, nullptr);
        if (layer != nullptr)
            m_scene->addChild(layer);
        return layer;
    }

    void clearKey(const std::string& key) {
        for (const char* suffix : {"Score", "BestScore", "MaxTile"})
            store()->setInt(0, key + suffix);
        store()->setFloat(0.f, key + "Rotation");
        store()->setPlaygroundTurns(std::vector<PlaygroundTurn*>{}, key);
    }
};

struct Mode {
    const char* name;
    Factory make;
    bool undo;  // the screen has an undo button
};

const Mode kModes[] = {
    {"classic", [](const char* key) { return GameClassicLayer::createLayer(4, 4, key); }, false},
    {"practice", [](const char* key) { return GameWithUndoLayer::createLayer(4, 4, key); }, true},
    {"practice5", [](const char* key) { return GameWithUndoLayer::createLayer(5, 5, key); }, true},
    {"xtile", [](const char* key) { return GameXTileLayer::createLayer(4, 4, key); }, false},
    {"survival", [](const char* key) { return GameSurvivalLayer::createLayer(4, 4, key); }, false},
};

TEST_F(StartingTilesTest, RebuildBeforeTheFirstMoveKeepsTheStartingTiles) {
    for (const Mode& mode : kModes) {
        // Made again once the tiles stand, and at once (their pop-ins still pending).
        for (const bool settled : {true, false}) {
            SCOPED_TRACE(std::string(mode.name) + (settled ? " settled" : " at once"));
            const std::string key = std::string("start_") + mode.name + (settled ? "S" : "N");
            clearKey(key);
            show(mode.make, key);
            if (settled)
                settle();
            const std::map<unsigned, int> first = tilesOf(layer);
            ASSERT_GE(first.size(), 2u);
            layer->saveStates();
            // Several rebuilds in a row: none of them may draw new tiles.
            for (int again = 0; again < 3; ++again) {
                show(mode.make, key);
                settle();
                EXPECT_EQ(tilesOf(layer), first) << "rebuild " << again;
                EXPECT_TRUE(layer->getPlayground()->getPlaygroundTurns().empty()) << "an undo step appeared";
                EXPECT_EQ(layer->getUpperLayer()->getScore(), 0);
                layer->saveStates();
            }
            if (mode.undo) {
                auto* practice = dynamic_cast<GameWithUndoLayer*>(layer);
                ASSERT_NE(practice, nullptr);
                practice->undo();
                settle();
                EXPECT_EQ(tilesOf(layer), first) << "undo changed the starting board";
            }
        }
    }
}

TEST_F(StartingTilesTest, FirstMoveAfterARebuildPlaysOnTheSameBoardAndUndoesToIt) {
    const std::string key = "start_practice_move";
    clearKey(key);
    const Factory practice = [](const char* k) { return GameWithUndoLayer::createLayer(4, 4, k); };
    show(practice, key);
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 _ _ 2"});
    layer->saveStates();
    show(practice, key);
    settle();
    const std::map<unsigned, int> start = tilesOf(layer);
    ASSERT_EQ(start, (std::map<unsigned, int>{{0u, 1}, {3u, 1}}));
    layer->moveLeft();
    settle();
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 4);
    ASSERT_EQ(layer->getPlayground()->getPlaygroundTurns().size(), 1u);
    dynamic_cast<GameWithUndoLayer*>(layer)->undo();
    settle();
    EXPECT_EQ(tilesOf(layer), start);
    EXPECT_TRUE(layer->getPlayground()->getPlaygroundTurns().empty());
    // Saved once undone to the start, it still comes back as the start.
    layer->saveStates();
    show(practice, key);
    settle();
    EXPECT_EQ(tilesOf(layer), start);
    EXPECT_TRUE(layer->getPlayground()->getPlaygroundTurns().empty());
}

// A restart saves the new starting tiles: the finished game's board never comes back.
TEST_F(StartingTilesTest, RestartedGameComesBackWithItsNewTiles) {
    const std::string key = "start_restart";
    clearKey(key);
    const Factory classic = [](const char* k) { return GameClassicLayer::createLayer(4, 4, k); };
    show(classic, key);
    setBoard({"2 4 8 16", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    layer->saveStates();
    layer->restart();
    settle();
    const std::map<unsigned, int> fresh = tilesOf(layer);
    layer->saveStates();
    show(classic, key);
    settle();
    EXPECT_EQ(tilesOf(layer), fresh);
}

}  // namespace
