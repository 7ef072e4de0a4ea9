/*
 * Lets a test drive a real game screen in simulated time. SetUp brings up the director, a scene,
 * the day style and a seeded random source; makeLayer then puts one screen into the scene,
 * setBoard replaces its tiles, and press or direct calls on the layer act on it. Animations
 * advance when frames or settle steps the main loop, so a test steps before it reads the outcome
 * of a move. The save store outlives each test, which is why makeLayer clears its key unless told
 * to keep it.
 */
#pragma once
// A running scene hosting one classic game screen over the generated assets, with a temporary
// writable folder (once per test program, so the process-wide save store and settings live
// there), a 640 x 900 window (two zoom steps) and helpers to lay out boards and press buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/Playground.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "modes/GameClassicLayer.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "style/StyleManager.h"
#include "support/GameAssets.h"
#include "widgets/AlertLayer.h"

namespace modes_testing {

inline constexpr float kFrame = 1.f / 60.f;
inline const engine::Size kWindow{640.f, 900.f};

// "2 _ 4" rows, top row first, "_" empty.
inline int levelOf(const std::string& token) {
    if (token == "_")
        return -1;
    const long long value = std::stoll(token);
    // Finds the smallest level whose power of two reaches the value: 2 gives 1, 8 gives 3, 512
    // gives 9. Other values round up, so 6 also gives 3.
    int level = 0;
    while ((1LL << level) < value)
        ++level;
    return level;
}

class ModesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        engine::Director::getInstance()->setFrameSize(kWindow);
        StyleManager::getInstance()->setStyle(Styles::DAY);
        // The fixed seed makes random draws, and so the spawned tiles, repeat from run to run.
        engine::Random::set(std::make_unique<engine::SeededRandom>(7u));
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        engine::Director::getInstance()->mainLoop(0.f);
    }
    void TearDown() override {
        // Undoes a disabled dispatcher that a test may have left behind.
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        engine::Director::destroyInstance();
        engine::Random::set(nullptr);
    }

    static SaveController* store() { return SaveController::getInstance(); }

    // A fresh screen under `key`; the key's stored values and board are cleared first.
    GameClassicLayer* makeLayer(int size, const std::string& key, bool clear = true) {
        if (clear) {
            for (const char* suffix : {"Score", "BestScore", "MaxTile"})
                store()->setInt(0, key + suffix);
            store()->setFloat(0.f, key + "Rotation");
            store()->setPlaygroundTurns(std::vector<PlaygroundTurn*>{}, key);
        }
        if (layer != nullptr)
            layer->removeFromParent();
        layer = GameClassicLayer::createLayer(size, size, key.c_str());
        EXPECT_NE(layer, nullptr);
        if (layer != nullptr)
            m_scene->addChild(layer);
        settle();
        return layer;
    }

    // Needs at least as many rows as the board has. A short row leaves its remaining cells empty,
    // and surplus tokens are ignored.
    void setBoard(const std::vector<std::string>& rows) {
        Playground* board = layer->getPlayground();
        board->destroyAllTiles();
        const int n = board->getRowCount();
        for (int row = 0; row < n; ++row) {
            std::istringstream in(rows[static_cast<std::size_t>(row)]);
            std::string token;
            for (int x = 0; x < n && in >> token; ++x) {
                // Rows are written top down while cells count from the bottom left: on a 4 x 4
                // board the first token of the first row lands in cell (4 - 1 - 0) * 4 + 0 = 12.
                const int level = levelOf(token);
                if (level >= 0)
                    board->addTile(static_cast<unsigned>((n - 1 - row) * n + x),
                                   static_cast<TileValue>(level));
            }
        }
        // The tiles were placed without a move, so the board's figures are refreshed by hand.
        board->updateStats();
    }

    int tileCount() const { return static_cast<int>(layer->getPlayground()->getTiles().size()); }

    AlertLayer* alert() const {
        return dynamic_cast<AlertLayer*>(layer->getChildByTag(AlertLayer::ALERT_TAG));
    }

    // Returns void because ASSERT_NE can only be used in such a function.
    static void press(LabelButton* button) {
        ASSERT_NE(button, nullptr);
        button->getMenuItem()->activate();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // 90 frames are 1.5 seconds of game time, meant to outlast a slide, a spawn or a zoom.
    void settle() { frames(90); }

    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }

    engine::Scene* m_scene = nullptr;   // weak: the director runs it
    GameClassicLayer* layer = nullptr;  // weak: the scene retains it
};

}  // namespace modes_testing
