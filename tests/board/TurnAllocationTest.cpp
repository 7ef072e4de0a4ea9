// A board turn in the steady state allocates nothing: once a game has played a while, the move
// call (rules, records, slides, merges, the spawn and its label) takes everything from pools and
// kept storage. Counted by the replaced operator new of AllocationCounter, only inside a move call.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "board/Playground.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "style/StyleManager.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

namespace {

std::string buildPath(const char* tail) {
    std::string path(QUADRIM_BUILD_DIR);
    path.append(tail);
    return path;
}

struct TurnCase {
    const char* name;
    int size;
    int xTiles;    // X tiles a new game starts with (the X-tile mode)
    bool spawn;    // a tile is added after each move (off: the slide and merges alone)
    bool restart;  // a board with no move starts a new game (else it loads the same board again)
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.name;
}

class TurnAllocationTest : public ::testing::TestWithParam<TurnCase> {
protected:
    static constexpr float kFrame = 0.12f;  // three frames play a turn's animations out
    static constexpr int kWarmUpTurns = 400;
    static constexpr int kCountedTurns = 400;

    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(buildPath("/assets"));
        engine::FileUtils::getInstance().setSearchPaths({"ImagesBig"});
        // The style's settings are saved here.
        engine::FileUtils::getInstance().setWritablePath(m_data.path());
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Random::set(std::make_unique<engine::SeededRandom>(20261225u));
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        runFrames(1);
    }
    void TearDown() override {
        test_support::AllocationCounter::setCounting(false);
        engine::Director::destroyInstance();
        engine::Random::set(nullptr);
    }

    static void runFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }

    // One move in the first possible direction of a rotating order; false when none is left.
    bool turn(Playground& board, bool counted) {
        const TurnCase& c = GetParam();
        for (int attempt = 0; attempt < 4; ++attempt) {
            const int direction = (m_order + attempt) % 4;
            test_support::AllocationCounter::setCounting(counted);
            const bool moved = direction == 0   ? board.moveLeft(c.spawn)
                               : direction == 1 ? board.moveDown(c.spawn)
                               : direction == 2 ? board.moveRight(c.spawn)
                                                : board.moveUp(c.spawn);
            test_support::AllocationCounter::setCounting(false);
            if (moved) {
                m_order = (m_order + 1) % 4;
                return true;
            }
        }
        return false;
    }

    // Plays `turns` turns with their animations; a stuck board starts again, uncounted.
    void play(Playground& board, const Playground::TurnList& start, int turns, bool counted) {
        const TurnCase& c = GetParam();
        for (int i = 0; i < turns; ++i) {
            if (!turn(board, counted)) {
                if (c.restart)
                    board.restart(c.xTiles);
                else
                    board.loadPlayground(start);
                runFrames(4);
                board.enableTilesControl();
                continue;
            }
            runFrames(3);
            ++m_played;
        }
    }

    test_support::TempFolder m_data;
    engine::Scene* m_scene = nullptr;
    int m_order = 0;
    int m_played = 0;
};

TEST_P(TurnAllocationTest, AMoveAllocatesNothingOnceTheBoardHasPlayedAWhile) {
    const TurnCase& c = GetParam();
    Playground* board = Playground::createPlayground(c.size, c.size, [] {
        return PlaygroundSettings{0.1f, 50.f, false};
    });
    ASSERT_NE(board, nullptr);
    m_scene->addChild(board);
    board->enableTilesControl();
    board->restart(c.xTiles);
    runFrames(4);
    board->enableTilesControl();
    // Without spawns the board empties: it starts from a crowded one and comes back to it.
    Playground::TurnList start;
    if (!c.spawn) {
        start.emplace_back(PlaygroundTurn::create(0));
        for (int cell = 0; cell < c.size * c.size; ++cell) {
            if (cell % 3 != 1)
                start[0]->addTileStats(TileStats(cell, cell, 1 + cell % 4, 1 + cell % 4, TILE_STAYED));
        }
        board->loadPlayground(start);
    }

    play(*board, start, kWarmUpTurns, false);
    test_support::AllocationCounter::reset();
    m_played = 0;
    play(*board, start, kCountedTurns, true);

    EXPECT_GT(m_played, kCountedTurns / 2) << "the board was stuck more than it played";
    EXPECT_EQ(test_support::AllocationCounter::count(), 0)
        << "allocations in " << m_played << " counted moves";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TurnAllocationTest,
    ::testing::Values(TurnCase{"Classic4x4", 4, 0, true, true}, TurnCase{"Classic5x5", 5, 0, true, true},
                      TurnCase{"XTile4x4", 4, 2, true, true}, TurnCase{"XTile5x5", 5, 3, true, true},
                      TurnCase{"SlideOnly4x4", 4, 0, false, false},
                      TurnCase{"SlideOnly5x5", 5, 0, false, false}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

}  // namespace
