#pragma once
// A running scene with one board on it, fixed settings and a scripted random source, plus helpers
// that write and read boards as rows of face values ("2 _ X W", top row first).

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/Playground.h"
#include "engine/base/Random.h"
#include "engine/base/ScriptedRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "rules/BoardText.h"

namespace board_testing {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr float kMoveDuration = 0.1f;
inline constexpr float kSwipeLength = 50.f;

// Boards written as rows of face values, shared with the model's tests.
using rules_testing::levelOfToken;
using rules_testing::tokenOfLevel;
using rules_testing::tokens;

// A path below the build folder. (Built by appending: g++ 12 at -O2 misreads `string + literal`
// here as an out-of-bounds copy.)
inline std::string buildPath(std::string_view tail) {
    std::string path(QUADRIM_BUILD_DIR);
    path.append(tail);
    return path;
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(buildPath("/assets"));
        engine::FileUtils::getInstance().setSearchPaths({"ImagesBig"});
        // The style registry reads its last style from the save store on first use; keep that
        // store inside the build folder, never in the user's data.
        engine::FileUtils::getInstance().setWritablePath(buildPath("/board_tests_data/"));
        engine::Random::set(std::make_unique<engine::ScriptedRandom>(std::vector<std::uint32_t>{0}));
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        engine::Director::getInstance()->mainLoop(0.f);
        makeBoard(4, 4);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::Random::set(nullptr);
    }

    void makeBoard(int rows, int columns) {
        if (board != nullptr)
            board->removeFromParent();
        board = Playground::createPlayground(rows, columns, [this] { return settings; });
        ASSERT_NE(board, nullptr);
        board->setPosition(270.f, 480.f);
        m_scene->addChild(board);
    }

    // The next random numbers the board draws (spawn value, then cells).
    static void script(std::vector<std::uint32_t> numbers) {
        engine::Random::set(std::make_unique<engine::ScriptedRandom>(std::move(numbers)));
    }

    // Places tiles from rows of tokens, top row first, then recomputes the move flags.
    void setBoard(const std::vector<std::string>& rows) {
        board->destroyAllTiles();
        const int r = board->getRowCount();
        const int c = board->getColumnCount();
        ASSERT_EQ(static_cast<int>(rows.size()), c);
        for (int row = 0; row < c; ++row) {
            const auto cells = tokens(rows[static_cast<std::size_t>(row)]);
            ASSERT_EQ(static_cast<int>(cells.size()), r) << rows[static_cast<std::size_t>(row)];
            const int y = c - 1 - row;
            for (int x = 0; x < r; ++x) {
                const int level = levelOfToken(cells[static_cast<std::size_t>(x)]);
                if (level >= 0) {
                    ASSERT_TRUE(
                        board->addTile(static_cast<unsigned>(y * r + x), static_cast<TileValue>(level)));
                }
            }
        }
        board->updateStats();
    }

    // The board as rows of tokens, top row first, from the live tiles' data.
    std::vector<std::string> boardRows() const {
        const int r = board->getRowCount();
        const int c = board->getColumnCount();
        std::vector<std::string> rows;
        for (int row = 0; row < c; ++row) {
            std::string line;
            const int y = c - 1 - row;
            for (int x = 0; x < r; ++x) {
                PlaygroundTile* tile = board->getTileFromPlaygroundIndex(static_cast<unsigned>(y * r + x));
                line += (x > 0 ? " " : "") + tokenOfLevel(tile != nullptr ? tile->getCurrentLevel() : -1);
            }
            rows.push_back(line);
        }
        return rows;
    }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(dt);
    }
    // Lets every slide, pop and control lock finish.
    void settle() { frames(60); }

    PlaygroundSettings settings{kMoveDuration, kSwipeLength, false};
    Playground* board = nullptr;  // retained by the scene
    engine::Scene* m_scene = nullptr;
};

}  // namespace board_testing
