// The best tile each mode keeps: nothing on a fresh install, whatever the starting tiles are; it
// rises when a turn ends and a stored value comes back as it was stored.

#include <functional>
#include <string>

#include "ModesFixture.h"
#include "modes/GameSurvivalLayer.h"
#include "modes/GameWithUndoLayer.h"
#include "modes/GameXTileLayer.h"

namespace {

using modes_testing::ModesFixture;

struct Screen {
    const char* name;
    std::function<GameClassicLayer*(int size, const char* key)> create;
};

const Screen kScreens[] = {
    {"practice",
     [](int n, const char* key) -> GameClassicLayer* { return GameWithUndoLayer::createLayer(n, n, key); }},
    {"classic", [](int n, const char* key) { return GameClassicLayer::createLayer(n, n, key); }},
    {"xtile",
     [](int n, const char* key) -> GameClassicLayer* { return GameXTileLayer::createLayer(n, n, key); }},
    {"survival",
     [](int n, const char* key) -> GameClassicLayer* { return GameSurvivalLayer::createLayer(n, n, key); }},
};

class BestTileTest : public ModesFixture {
protected:
    // A screen under `key` over whatever the store holds for it (nothing for a new key).
    GameClassicLayer* open(const Screen& screen, int size, const std::string& key) {
        if (layer != nullptr)
            layer->removeFromParent();
        layer = screen.create(size, key.c_str());
        EXPECT_NE(layer, nullptr) << screen.name;
        if (layer != nullptr)
            m_scene->addChild(layer);
        settle();
        return layer;
    }
};

TEST_F(BestTileTest, FreshInstallKeepsNoBestTileUntilATurnEnds) {
    for (const Screen& screen : kScreens) {
        for (const int size : {4, 5}) {
            SCOPED_TRACE(std::string(screen.name) + " " + std::to_string(size));
            const std::string key = std::string("fresh_") + screen.name + std::to_string(size);
            ASSERT_NE(open(screen, size, key), nullptr);
            ASSERT_GE(tileCount(), 2);  // the starting tiles are on the board
            EXPECT_EQ(layer->getMaxTile(), 0);
            layer->disableGameLayer();  // the save point the menu brings
            EXPECT_EQ(store()->getInt(key + "MaxTile"), 0);
            layer->enabledGameLayer();

            // A restart before any move still is no best tile.
            layer->restart();
            settle();
            layer->saveStates();
            EXPECT_EQ(store()->getInt(key + "MaxTile"), 0);

            setBoard(size == 4 ? std::vector<std::string>{"4 4 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ 2"}
                               : std::vector<std::string>{"4 4 _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _",
                                                          "_ _ _ _ 2"});
            layer->moveLeft();
            settle();
            EXPECT_EQ(layer->getMaxTile(), 8);
            layer->saveStates();
            EXPECT_EQ(store()->getInt(key + "MaxTile"), 8);
        }
    }
}

TEST_F(BestTileTest, StoredBestTileComesBackAsStored) {
    struct Case {
        const char* label;
        int stored;
        bool withBoard;  // a saved board showing a 64
    };
    const Case cases[] = {
        {"a 2 stored earlier stays", 2, false},
        {"a stored best above the board stays", 512, true},
        {"a board's tiles raise nothing by themselves", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string key = std::string("stored_") + std::to_string(c.stored) + (c.withBoard ? "b" : "");
        store()->setInt(c.stored, key + "MaxTile");
        if (c.withBoard) {
            ASSERT_NE(open(kScreens[1], 4, key), nullptr);
            setBoard({"64 _ _ _", "_ _ _ _", "_ _ _ _", "2 _ _ 2"});
            // Saved as a board file with its newest turn, and the stored best put back as it was.
            layer->moveRight();
            settle();
            layer->saveStates();
            store()->setInt(c.stored, key + "MaxTile");
        }
        ASSERT_NE(open(kScreens[1], 4, key), nullptr);
        if (c.withBoard) {
            ASSERT_EQ(layer->getPlayground()->getMaxTileValue(), 64);
        }
        EXPECT_EQ(layer->getMaxTile(), c.stored);
        layer->disableGameLayer();
        EXPECT_EQ(store()->getInt(key + "MaxTile"), c.stored);
    }
}

}  // namespace
