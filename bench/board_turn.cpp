// The cost of one full board turn (rules, records, occupancy, animations scheduled and run to the
// end, spawn) on 4x4 and 5x5 boards, against a thousandth of a 60 Hz frame, and 5x5 against 4x4.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "board/Playground.h"
#include "engine/base/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "style/TextureManager.h"

namespace {

// Board size -> seconds per iteration: setting the board up (load + one frame) with and without the
// turn; the turn's cost is the difference.
std::map<int, double> g_secondsWithTurn;
std::map<int, double> g_secondsSetUpOnly;
std::string g_assets;  // the build's resource root, beside bench/

// A board with merges in most rows, so a move left slides, merges and spawns.
Playground::TurnList startingBoard(int size) {
    Playground::TurnList turns;
    turns.emplace_back(PlaygroundTurn::create(0));
    const int pattern[] = {1, 1, 2, 2, 3};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if ((x + y) % 3 == 2)
                continue;  // some gaps to close
            const int cell = y * size + x;
            turns[0]->addTileStats(TileStats(cell, cell, pattern[(x + y) % 5] + y, 0, TILE_STAYED));
        }
    }
    return turns;
}

void BM_BoardTurn(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    engine::FileUtils::getInstance().setResourceRoot(g_assets);
    engine::FileUtils::getInstance().setSearchPaths({"ImagesBig"});
    TextureManager::getInstance()->loadTextureStyle(Styles::DAY);
    engine::Director* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.f);
    Playground* board = Playground::createPlayground(size, size, [] {
        return PlaygroundSettings{0.1f, 50.f, false};
    });
    scene->addChild(board);
    const auto turns = startingBoard(size);

    const auto begin = std::chrono::steady_clock::now();
    std::int64_t count = 0;
    const bool withTurn = state.range(1) != 0;
    for (auto _ : state) {
        board->loadPlayground(turns);
        if (withTurn)
            benchmark::DoNotOptimize(board->moveLeft(true));
        director->mainLoop(0.5f);  // every slide, pop and removal finishes; the pool drains
        ++count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    (withTurn ? g_secondsWithTurn : g_secondsSetUpOnly)[size] = seconds / static_cast<double>(count);
    engine::Director::destroyInstance();
}

BENCHMARK(BM_BoardTurn)->Args({4, 0})->Args({4, 1})->Args({5, 0})->Args({5, 1});

}  // namespace

int main(int argc, char** argv) {
    g_assets = std::filesystem::path(argv[0]).parent_path().parent_path().string() + "/assets";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double budget = 1.0 / 60.0 / 1000.0;  // a thousandth of a 60 Hz frame
    std::map<int, double> g_secondsPerTurn;
    for (int size : {4, 5}) {
        if (g_secondsWithTurn.count(size) && g_secondsSetUpOnly.count(size))
            g_secondsPerTurn[size] = std::max(g_secondsWithTurn[size] - g_secondsSetUpOnly[size], 1e-9);
    }
    if (g_secondsPerTurn.count(4) && g_secondsPerTurn.count(5)) {
        std::printf("turn 4x4: %.2f us, ratio to 1/1000 frame: %.3f (target <= 1)\n",
                    g_secondsPerTurn[4] * 1e6, g_secondsPerTurn[4] / budget);
        std::printf("turn 5x5: %.2f us, ratio to 1/1000 frame: %.3f (target <= 1)\n",
                    g_secondsPerTurn[5] * 1e6, g_secondsPerTurn[5] / budget);
        std::printf("ratio 5x5 / 4x4: %.3f (target <= 2)\n", g_secondsPerTurn[5] / g_secondsPerTurn[4]);
    }
    return 0;
}
