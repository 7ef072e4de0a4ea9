// The cost of one full board turn on 4x4 and 5x5 boards in the Day style: the rules, the turn
// record, occupancy, the slides, merges and pop-ins scheduled, and the spawned tile (BM_BoardTurn
// times the move call alone); and the same turn with its animations played to their end
// (BM_BoardTurnPlayed). Games are played from a mid-game board with a fixed
// seed, turning in the first possible direction of a rotating order; a board with no move is set
// up again with the clock stopped.
//
// Printed ratios:
// - the turn against a thousandth of a 60 Hz frame (target <= 1);
// - the played turn against a reference measured in the same run: the same number of plain
//   sprites, each moved by one eased MoveTo over the same frames (what animating the tiles costs
//   the engine without any rules, records or labels);
// - 5x5 against 4x4 (target <= 2: the turn grows with the cells, not faster);
// - the allocations of the move calls, counted by AllocationCounter's operator new after a
//   warm-up of some thousand turns (goal: none at all once the board has played a while: tiles,
//   labels, turn records and animations come from pools; the warm-up lets the pool reach the
//   most tiles a board ever has at once, turns in, consumed tiles still leaving).
//
// Goals: the move call <= 4 us on 4x4 and <= 5 us on 5x5, no allocation per turn; the program
// exits non-zero when one misses, except in a smoke run (QUADRIM_BENCH_SMOKE=1), which checks
// only that turns are played and tiles stay on the board.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SmokeRun.h"
#include "board/Playground.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "style/StyleManager.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

namespace {

constexpr double kGoal4x4Seconds = 4e-6;
constexpr double kGoal5x5Seconds = 5e-6;

constexpr float kMoveDuration = 0.1f;
// Three long frames play every animation of a turn to its end: the slide, the merged tile's new
// look and bounce, the spawn's pop-in. (At 60 Hz the same work spreads over about eleven frames;
// long frames keep the drawing of idle frames out of the turn's cost.)
constexpr float kFrame = 0.12f;
constexpr int kFramesPerTurn = 3;

std::map<int, double> g_turnSeconds;       // board size -> seconds per turn (the move call)
std::map<int, double> g_playedSeconds;     // board size -> seconds per turn with its animations
std::map<int, double> g_referenceSeconds;  // board size -> seconds per reference step
std::map<int, double> g_tilesPerTurn;      // board size -> live tiles on average
std::map<int, long long> g_allocations;    // board size -> allocations in the counted move calls
std::map<int, long long> g_countedTurns;   // board size -> move calls counted
std::string g_assets;                      // the build's resource root, beside bench/

void setUpEngine() {
    engine::FileUtils::getInstance().setResourceRoot(g_assets);
    engine::FileUtils::getInstance().setSearchPaths({"ImagesBig"});
    // The style's settings are saved here; the folder goes when the program ends.
    static const test_support::TempFolder scratch;
    engine::FileUtils::getInstance().setWritablePath(scratch.path());
    StyleManager::getInstance()->setStyle(Styles::DAY);
    engine::Random::set(std::make_unique<engine::SeededRandom>(20261222u));
}

void runFrames(int count) {
    for (int i = 0; i < count; ++i)
        engine::Director::getInstance()->mainLoop(kFrame);
}

// About two thirds of the cells filled with 2 .. 64, neighbours often equal: a game in its middle.
Playground::TurnList midGameBoard(int size) {
    Playground::TurnList turns;
    turns.emplace_back(PlaygroundTurn::create(0));
    const int levels[] = {1, 1, 2, 3, 2, 4, 5, 1, 6, 3, 3, 2};
    for (int cell = 0; cell < size * size; ++cell) {
        if (cell % 3 == 1)
            continue;
        turns[0]->addTileStats(TileStats(cell, cell, levels[cell % 12], levels[cell % 12], TILE_STAYED));
    }
    return turns;
}

bool turnOnce(Playground* board, int& order) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int direction = (order + attempt) % 4;
        const bool moved = direction == 0   ? board->moveLeft(true)
                           : direction == 1 ? board->moveDown(true)
                           : direction == 2 ? board->moveRight(true)
                                            : board->moveUp(true);
        if (moved) {
            order = (order + 1) % 4;
            return true;
        }
    }
    return false;
}

// Plays turns on a mid-game board; `timeAnimations` says whether the frames that play each turn's
// animations out count, or only the move call.
void playTurns(benchmark::State& state, bool timeAnimations) {
    const int size = static_cast<int>(state.range(0));
    setUpEngine();
    engine::Director* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    runFrames(1);
    Playground* board = Playground::createPlayground(size, size, [] {
        return PlaygroundSettings{kMoveDuration, 50.f, false};
    });
    scene->addChild(board);
    board->enableTilesControl();
    const auto start = midGameBoard(size);
    board->loadPlayground(start);
    runFrames(kFramesPerTurn);
    int order = 0;
    double tiles = 0.;
    // Warm-up turns, untimed: pools fill, caches grow to the board's needs. (The last new tile
    // a seeded 5x5 game needs comes after about three thousand turns.)
    const int warmUpTurns = bench_support::smokeOr(5000, 64);
    for (int i = 0; i < warmUpTurns; ++i) {
        if (!turnOnce(board, order))
            board->loadPlayground(start);
        runFrames(kFramesPerTurn);
    }
    long long allocations = 0;
    long long countedTurns = 0;
    for (auto _ : state) {
        test_support::AllocationCounter::reset();
        test_support::AllocationCounter::setCounting(true);
        const auto begin = std::chrono::steady_clock::now();
        const bool turned = turnOnce(board, order);
        auto end = std::chrono::steady_clock::now();
        test_support::AllocationCounter::setCounting(false);
        if (turned) {
            allocations += test_support::AllocationCounter::count();
            ++countedTurns;
        }
        if (!turned) {
            // No move left: set the board up again, untimed, and turn from there.
            board->loadPlayground(start);
            runFrames(kFramesPerTurn);
            const auto again = std::chrono::steady_clock::now();
            turnOnce(board, order);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count());
            runFrames(kFramesPerTurn);
            continue;
        }
        runFrames(kFramesPerTurn);
        if (timeAnimations)
            end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        tiles += static_cast<double>(board->getTiles().size());
    }
    g_tilesPerTurn[size] = tiles / static_cast<double>(state.iterations());
    state.counters["tiles"] = g_tilesPerTurn[size];
    if (!timeAnimations && countedTurns > 0) {
        g_allocations[size] = allocations;
        g_countedTurns[size] = countedTurns;
        state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(countedTurns);
    }
    engine::Director::destroyInstance();
}

void BM_BoardTurn(benchmark::State& state) {
    playTurns(state, false);
}
void BM_BoardTurnPlayed(benchmark::State& state) {
    playTurns(state, true);
}

// The same number of sprites, each moved by one eased MoveTo back and forth, over the same frames.
void BM_SpriteMoveReference(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    setUpEngine();
    engine::Director* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    runFrames(1);
    const int count =
        static_cast<int>(g_tilesPerTurn.count(size) ? g_tilesPerTurn[size] + 0.5 : size * size / 2);
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < count; ++i) {
        engine::Sprite* sprite = engine::Sprite::create("tileBackground.png");
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    bool out = false;
    for (auto _ : state) {
        out = !out;
        for (engine::Sprite* sprite : sprites) {
            sprite->runAction(engine::EaseOut::create(
                engine::MoveTo::create(kMoveDuration, engine::Vec2(out ? 100.f : 0.f, 0.f)), 1.5f));
        }
        runFrames(kFramesPerTurn);
    }
    engine::Director::destroyInstance();
}

BENCHMARK(BM_BoardTurn)->Arg(4)->Arg(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardTurnPlayed)->Arg(4)->Arg(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteMoveReference)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

// Records each run's real time per iteration next to the console output.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / 1e6;  // the unit is microseconds
            const std::string name = run.benchmark_name();
            const std::size_t slash = name.find('/');  // "BM_Name/4" or "BM_Name/4/manual_time"
            const int size = slash == std::string::npos ? 0 : name[slash + 1] - '0';
            if (name.rfind("BM_BoardTurnPlayed", 0) == 0)
                g_playedSeconds[size] = seconds;
            else if (name.rfind("BM_BoardTurn", 0) == 0)
                g_turnSeconds[size] = seconds;
            else if (name.rfind("BM_SpriteMoveReference", 0) == 0)
                g_referenceSeconds[size] = seconds;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Absolute: resolved file names are read again through the resource root, so a relative root
    // would find no fonts.
    g_assets = (std::filesystem::absolute(argv[0]).lexically_normal().parent_path().parent_path() / "assets")
                   .string();
    // Without the pictures and fonts every tile would draw nothing and log a warning a turn, which
    // is not the work being measured.
    if (!std::filesystem::is_directory(std::filesystem::path(g_assets) / "ImagesBig")) {
        std::fprintf(stderr, "no generated assets in %s: build the quadrim_assets target first\n",
                     g_assets.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    for (int size : {4, 5}) {
        if (!g_turnSeconds.count(size))
            continue;
        const double goal = size == 4 ? kGoal4x4Seconds : kGoal5x5Seconds;
        const long long allocations = g_allocations.count(size) ? g_allocations[size] : 0;
        const long long counted = g_countedTurns.count(size) ? g_countedTurns[size] : 0;
        std::printf("turn %dx%d: %.2f us (goal <= %.0f us), %lld allocations in %lld move calls (goal 0)\n",
                    size, size, g_turnSeconds[size] * 1e6, goal * 1e6, allocations, counted);
        ok = ok && g_turnSeconds[size] <= goal && allocations == 0;
        if (g_playedSeconds.count(size) && g_referenceSeconds.count(size)) {
            std::printf("turn %dx%d played out: %.2f us, ratio to moving the same sprites: %.3f\n", size,
                        size, g_playedSeconds[size] * 1e6, g_playedSeconds[size] / g_referenceSeconds[size]);
        }
        // What a smoke run checks: turns were played and left tiles on the board.
        if (!g_tilesPerTurn.count(size) || g_tilesPerTurn[size] < 1.) {
            std::printf("turn %dx%d: no tiles on the board after the turns\n", size, size);
            return 1;
        }
    }
    if (g_turnSeconds.count(4) && g_turnSeconds.count(5))
        std::printf("ratio 5x5 / 4x4: %.3f (target <= 2)\n", g_turnSeconds[5] / g_turnSeconds[4]);
    return ok || bench_support::smokeRun() ? 0 : 1;
}
