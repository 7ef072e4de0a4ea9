// The save point of a long-played profile: handing SaveController a 25-turn practice board and
// flush() (the board document built from the turns, settings with every key the game stores for
// all eight modes) against writing the same bytes with a plain write + fsync + rename + fsync of
// the folder, timed alternately in the same loop (medians of each), so both are crash-safe. The flush adds
// building the documents, serialising and the temporary file; it must stay within 3x the plain write. Loading
// the profile (settings and the practice board) must take at most 5 ms. Each figure is printed beside its
// goal; the program exits 1 on a miss, outside smoke runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SmokeRun.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "persistence/SaveController.h"

namespace {

const char* const kModes[] = {"practice4x4", "classic4x4", "xtile4x4", "survival4x4",
                              "practice5x5", "classic5x5", "xtile5x5", "survival5x5"};

// On the real disk beside the working directory: a memory file system would hide the syncs.
const std::string& benchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::current_path() / "quadrim-bench-save-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()) ? pattern + "/" : "./");
    }();
    return folder;
}

void fillProfile(SaveController& store) {
    store.setInt(2, "swipeIndex");
    store.setInt(1, "animationIndex");
    store.setInt(15, "highscoreAvailablesLeves");
    store.setInt(1, "LimitedAvailablesLeves");
    for (int level = 0; level < 15; ++level)
        store.setInt(level % 4, "highscoreChallenge" + std::to_string(level));
    for (int level = 0; level < 15; ++level)
        store.setInt(0, "LimitedChallenge" + std::to_string(level));
    store.setBool(true, "musicEnabled");
    store.setBool(true, "soundEnabled");
    store.setInt(2, "lastOrientation");
    store.setInt(1, "GameScaleStaffKey");
    store.setBool(true, "isDefLoaded");
    store.setBool(true, "dataWasTransfered");
    store.setInt(3, "lastStyle");
    store.setInt(4, "lastGamelayer");
    int seed = 1;
    for (const char* mode : kModes) {
        const std::string key = mode;
        store.setFloat(90.f * static_cast<float>(seed % 4), key + "Rotation");
        store.setInt(12000 + seed * 977, key + "Score");
        store.setInt(250000 + seed * 7919, key + "BestScore");
        store.setInt(2048 << (seed % 3), key + "MaxTile");
        store.setInt(37 + seed, key + "SurvivalTime");
        store.setInt(600 + seed, key + "SurvivalPlayerTime");
        store.setInt(1800 + seed, key + "BestSurvivalTime");
        ++seed;
    }
    store.setInt(57, "GamesWon4x4");
    store.setInt(12, "GamesWon5x5");
    store.setInt(33, "OnlineMatches");
    for (int i = 0; i < 18; ++i)
        store.setBool(i % 3 != 0, "Achievement_CgkIqd7xkYgTEAIQ" + std::to_string(i));
    store.setInt(7, "Achievement_Collected_CgkIqd7xkYgTEAIQ17");
}

// Turns as a game records them (the store judges a loaded board's turns and ends the game at the
// first that makes no sense): each slides fifteen tiles to cells of their own, one of them spawned
// and one merged, with the tile the merge consumed.
std::vector<engine::RefPtr<PlaygroundTurn>> practiceTurns() {
    std::vector<engine::RefPtr<PlaygroundTurn>> turns;
    for (int t = 0; t < 25; ++t) {
        engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(16);
        turn->addTileStats(TileStats(t % 16, (t + 1) % 16, 3, 3, TILE_DESTROYED));
        for (int cell = 0; cell < 15; ++cell) {
            const int to = (cell + t) % 16;
            const int level = 1 + (cell + t) % 11;
            if (cell == 0)
                turn->addTileStats(TileStats(to, -1, 1, -1, TILE_CREATED));
            else if (cell == 1)
                turn->addTileStats(TileStats(to, cell, level + 1, level, TILE_MERGED));
            else
                turn->addTileStats(TileStats(to, cell, level, level, to == cell ? TILE_STAYED : TILE_MOVED));
        }
        turns.push_back(turn);
    }
    return turns;
}

std::unique_ptr<SaveController> openProfile() {
    auto store = std::make_unique<SaveController>(benchFolder());
    store->setReportHook([](const std::string&, const std::string&, const std::string&) {});
    store->init();
    store->loadData();
    return store;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The reference: the simplest crash-safe write of ready bytes, the folder synced after the rename
// as the save store does.
bool plainWrite(const std::string& path, const std::string& data) {
    const std::string temporary = path + ".plain";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok =
        ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0)
        return false;
    const int folder = ::open(benchFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool synced = ::fsync(folder) == 0;
    ::close(folder);
    return synced;
}

// The flush and the plain write of the same bytes, one after the other in every iteration, so
// both meet the same disk and the same load (fsync times wander by several times over seconds).
void BM_FlushAgainstPlainWrite(benchmark::State& state) {
    engine::AutoreleasePool pool;
    auto store = openProfile();
    fillProfile(*store);
    const auto turns = practiceTurns();
    store->setPlaygroundTurns(turns, "practice4x4");
    if (!store->flush()) {
        state.SkipWithError("flush failed");
        return;
    }
    const std::string settings = readFile(benchFolder() + "settings.xml");
    const std::string board = readFile(benchFolder() + "practice4x4.xml");
    const std::string settingsPath = benchFolder() + "plain-settings.xml";
    const std::string boardPath = benchFolder() + "plain-practice4x4.xml";
    std::vector<double> flushes;
    std::vector<double> plains;
    using Clock = std::chrono::steady_clock;
    bool flushFirst = true;  // the order changes every iteration: neither pays for the other's writes
    for (auto _ : state) {
        const auto flush = [&] {
            const auto start = Clock::now();
            // Timed too: the board document is built from the turns as the game saves them.
            store->setPlaygroundTurns(turns, "practice4x4");
            const bool ok = store->flush();
            flushes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            return ok;
        };
        const auto plain = [&] {
            const auto start = Clock::now();
            const bool ok = plainWrite(settingsPath, settings) && plainWrite(boardPath, board);
            plains.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            return ok;
        };
        const bool ok = flushFirst ? flush() && plain() : plain() && flush();
        flushFirst = !flushFirst;
        if (!ok) {
            state.SkipWithError("flush or plain write failed");
            return;
        }
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["flush_us"] = median(flushes);
    state.counters["plain_us"] = median(plains);
    state.counters["flush_over_plain"] = median(plains) > 0.0 ? median(flushes) / median(plains) : 0.0;
}
BENCHMARK(BM_FlushAgainstPlainWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadProfile(benchmark::State& state) {
    engine::AutoreleasePool pool;
    {
        auto store = openProfile();
        fillProfile(*store);
        store->setPlaygroundTurns(practiceTurns(), "practice4x4");
        store->flush();
    }
    for (auto _ : state) {
        engine::AutoreleasePool frame;
        auto store = openProfile();
        auto turns = store->getPlaygroundTurns("practice4x4");
        if (turns.size() != 25 || store->getInt("practice4x4BestScore") == 0)
            state.SkipWithError("profile did not load");
        benchmark::DoNotOptimize(turns);
    }
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMicrosecond)->UseRealTime();

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            m_microseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                m_counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        const auto it = m_microseconds.find(name);
        return it == m_microseconds.end() ? -1.0 : it->second;
    }

    double counter(const std::string& name) const {
        const auto it = m_counters.find(name);
        return it == m_counters.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> m_microseconds;
    std::map<std::string, double> m_counters;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(benchFolder(), error);

    int status = 0;
    const double flush = reporter.counter("flush_us");
    const double plain = reporter.counter("plain_us");
    if (flush > 0 && plain > 0) {
        const double ratio = flush / plain;
        std::printf(
            "flush with the board document built %.1f us = %.2fx the plain write of the same bytes "
            "(%.1f us, folder synced too, timed alternately with it) (goal: at most 3x): %s\n",
            flush, ratio, plain, ratio <= 3.0 ? "met" : "MISSED");
        status |= ratio <= 3.0 ? 0 : 1;
    } else {
        std::printf("ratio flush / plain write: not measured (filtered out)\n");
    }
    const double load = reporter.time("BM_LoadProfile/real_time");
    if (load > 0) {
        std::printf("load of the profile = %.3f ms (goal: at most 5 ms): %s\n", load / 1000.0,
                    load <= 5000.0 ? "met" : "MISSED");
        status |= load <= 5000.0 ? 0 : 1;
    }
    // A smoke run's few iterations are too noisy to judge.
    return bench_support::smokeRun() ? 0 : status;
}
