// The quadrim program as a player meets it, each figure printed beside its goal and the reference
// it is a ratio of; the program exits 1 when a figure misses its goal (never in a smoke run):
//
// - start: process start to the first presented frame (QUADRIM_EXIT_AFTER_FIRST_FRAME=1 makes the
//   game say "quadrim: first frame presented" on its error stream then), headless and, when Xvfb
//   is installed, in a real 540 x 960 window on a private X server, each against its floor started
//   alternately in the same loop: headless an empty program linked to SDL2 alone (bench_sdl_floor;
//   goal at most 3x), in a window a program linked to SDL2 alone that opens the same window as the
//   game and presents one frame (bench_window_floor; goal at most 1.3x). Peak resident memory of
//   the started game is shown.
// - idle: the game in a window under Xvfb left alone for 10 s (after 3 s to settle) draws no
//   frame, uses at most 1% of one core (CPU time from /proc), wakes no thread (voluntary and
//   involuntary context switches of every thread, from /proc/PID/task/*/status, a thread that
//   started or ended in the time counting as woken) and holds at most 40 MB resident (VmRSS after
//   the settling time). The same again for a window that played one click a second after start
//   (QUADRIM_CLICK_AFTER_START=1; its log must show the audio device open and close again), so
//   the sound's device and thread must have gone quiet too.
// - swipe frames: a real classic screen with a full 5x5 board at 540 x 960, swiped by touches as
//   a finger would, every frame's update + draw on the software renderer; the slowest frame
//   against half the 60 Hz budget (8.3 ms), and the mean against one full-surface clear.
//
// QUADRIM_BENCH_SMOKE=1 (SmokeRun.h): two starts and swipes each, 2 s + 1.5 s of idle window; it
// checks that the game starts, draws and idles, not how fast.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProcessSupport.h"
#include "SmokeRun.h"
#include "board/Playground.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "modes/GameClassicLayer.h"

namespace {

using namespace bench_support;

struct Folder {
    Folder() : path(fs::temp_directory_path() / ("quadrim-bench-app-" + std::to_string(getpid()))) {
        fs::create_directories(path / "data");
    }
    ~Folder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

// --- start-up ------------------------------------------------------------------------------------

void startToFirstFrame(benchmark::State& state, bool window) {
    Folder folder;
    std::optional<VirtualDisplay> display;
    std::vector<std::string> env = {"QUADRIM_EXIT_AFTER_FIRST_FRAME=1"};
    std::vector<std::string> game = {QUADRIM_PROGRAM, "--data-dir", (folder.path / "data").string()};
    if (window) {
        display.emplace();
        if (!display->ok()) {
            state.SkipWithError("no Xvfb here: the window start is not measured");
            return;
        }
        env.push_back(display->env());
        env.push_back("SDL_AUDIODRIVER=dummy");
    } else {
        const std::string script = (folder.path / "first_frame.txt").string();
        std::ofstream(script) << "wait 1\n";  // ends early: the first drawn frame ends the program
        game.insert(game.end(), {"--headless", "--script", script});
    }
    if (window)
        game.insert(game.end(), {"--window", "540x960"});
    const std::vector<std::string> fullEnv = environmentWith(env);
    // A window start against a program that opens the same window and presents one frame; a
    // headless one against an empty program.
    const std::vector<std::string> floor =
        window ? std::vector<std::string>{QUADRIM_WINDOW_FLOOR, "540x960", "--exit-after-first-frame"}
               : std::vector<std::string>{QUADRIM_FLOOR_PROGRAM};
    const std::string floorReady = window ? "floor: first frame presented" : "floor: ready";
    const std::string presented = "quadrim: first frame presented";
    if (!runProgram(game, fullEnv, presented).ok) {  // the first start writes the save files
        broken(state, "quadrim did not start");
        return;
    }
    std::vector<double> starts;
    std::vector<double> floors;
    double memory = 0.0;
    for (auto _ : state) {
        const RunResult started = runProgram(game, fullEnv, presented);
        const RunResult version = runProgram(floor, fullEnv, floorReady);
        if (!started.ok || !version.ok) {
            broken(state, "quadrim failed");
            return;
        }
        starts.push_back(started.seconds);
        floors.push_back(version.seconds);
        memory = std::max(memory, started.maxResidentMegabytes);
    }
    const double startMs = median(starts) * 1000.0;
    const double floorMs = median(floors) * 1000.0;
    state.counters["start_ms"] = startMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["start_over_floor"] = startMs / floorMs;
    state.counters["max_rss_MB"] = memory;
    if (window) {
        std::printf(
            "start to first presented frame (window 540x960): %.1f ms = %.2fx the floor (an SDL2 program "
            "that "
            "opens the same window and presents one frame, %.1f ms) (goal: at most 1.3x); peak RSS %.1f MB\n",
            startMs, startMs / floorMs, floorMs, memory);
        checkGoal(startMs <= 1.3 * floorMs, "window start within 1.3x the floor");
    } else {
        std::printf(
            "start to first presented frame (headless): %.1f ms = %.2fx the floor (empty SDL2 program, "
            "%.1f ms) (goal: at most 3x); peak RSS %.1f MB\n",
            startMs, startMs / floorMs, floorMs, memory);
        checkGoal(startMs <= 3.0 * floorMs, "headless start within 3x the floor");
    }
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    startToFirstFrame(state, false);
}
void BM_StartToFirstFrameWindow(benchmark::State& state) {
    startToFirstFrame(state, true);
}
BENCHMARK(BM_StartToFirstFrameHeadless)
    ->Iterations(smokeOr(15, 2))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StartToFirstFrameWindow)
    ->Iterations(smokeOr(9, 2))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- idle ----------------------------------------------------------------------------------------

// The drawn-frame count of the last "quadrim: frames F drawn D" line; -1 when there is none.
long long lastDrawnFrames(const std::string& errFile) {
    std::ifstream in(errFile);
    long long drawn = -1;
    for (std::string line; std::getline(in, line);) {
        unsigned long long frames = 0;
        unsigned long long d = 0;
        if (std::sscanf(line.c_str(), "quadrim: frames %llu drawn %llu", &frames, &d) == 2)
            drawn = static_cast<long long>(d);
    }
    return drawn;
}

struct ThreadSwitches {
    std::string name;
    long long switches = 0;
};
// Context switches (voluntary and involuntary) of each thread of `pid` so far, by thread id: each
// is a thread that woke up or was woken; empty when /proc cannot be read.
std::map<int, ThreadSwitches> contextSwitches(pid_t pid) {
    std::map<int, ThreadSwitches> threads;
    std::error_code error;
    for (const fs::directory_entry& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        ThreadSwitches thread;
        std::ifstream in(task.path() / "status");
        bool any = false;
        for (std::string line; std::getline(in, line);) {
            long long count = 0;
            char name[64] = {};
            if (std::sscanf(line.c_str(), "Name: %63s", name) == 1)
                thread.name = name;
            if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %lld", &count) == 1 ||
                std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %lld", &count) == 1) {
                thread.switches += count;
                any = true;
            }
        }
        if (any)
            threads[std::atoi(task.path().filename().c_str())] = thread;
    }
    if (error)
        threads.clear();
    return threads;
}

// Wake-ups between two readings of every thread: the switches of the threads there both times, all
// of those of a thread that started in between, and one for each that ended (its last ones are
// gone with it). `who` names the threads that woke.
long long wakeupsBetween(const std::map<int, ThreadSwitches>& before,
                         const std::map<int, ThreadSwitches>& after, std::string& who) {
    long long total = 0;
    auto note = [&who](const std::string& name, int tid, long long count, const char* how) {
        if (count > 0)
            who += (who.empty() ? "" : ", ") + name + " (" + std::to_string(tid) + how + ") " +
                   std::to_string(count);
    };
    for (const auto& [tid, thread] : after) {
        const auto old = before.find(tid);
        const long long count = thread.switches - (old != before.end() ? old->second.switches : 0);
        total += count;
        note(thread.name, tid, count, old != before.end() ? "" : ", started");
    }
    for (const auto& [tid, thread] : before) {
        if (after.count(tid) == 0) {
            ++total;
            note(thread.name, tid, 1, ", ended");
        }
    }
    return total;
}

struct IdleFigures {
    double cpuShare = -1.0;
    double wakeupsPerSecond = -1.0;
    std::string wokenThreads;  // which threads woke, and how often
    double residentMegabytes = -1.0;
    long long drawnFrames = -1;
    std::string error;
};

// The game started in a window, left alone to settle and then measured for the idle time. With
// `reportFrames` it reports its drawn frames (a timer that wakes it once a second, so the other
// figures come from a run without it). With `click` it plays one click a second after start.
IdleFigures idleRun(const VirtualDisplay& display, const Folder& folder, bool reportFrames,
                    bool click = false) {
    IdleFigures figures;
    const std::string errFile = (folder.path / "frames.txt").string();
    std::vector<std::string> env = {display.env(), "SDL_AUDIODRIVER=dummy"};
    if (reportFrames)
        env.push_back("QUADRIM_REPORT_FRAMES=1");
    if (click)
        env.insert(env.end(), {"QUADRIM_CLICK_AFTER_START=1", "QUADRIM_LOG_DEBUG=1"});
    const pid_t pid = spawn({QUADRIM_PROGRAM, "--data-dir", (folder.path / "data").string()},
                            environmentWith(env), errFile);
    if (pid == 0) {
        figures.error = "quadrim did not start";
        return figures;
    }
    std::this_thread::sleep_for(smokeOr(std::chrono::milliseconds(3000),
                                        std::chrono::milliseconds(2000)));  // start-up animations end
    figures.residentMegabytes = residentMegabytes(pid);
    const double cpuBefore = cpuSeconds(pid);
    const std::map<int, ThreadSwitches> switchesBefore = contextSwitches(pid);
    const long long drawnBefore = lastDrawnFrames(errFile);
    const auto start = Clock::now();
    std::this_thread::sleep_for(smokeOr(std::chrono::milliseconds(10000), std::chrono::milliseconds(1500)));
    const double cpuAfter = cpuSeconds(pid);
    const std::map<int, ThreadSwitches> switchesAfter = contextSwitches(pid);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The last report of the idle time (once a second) comes before the window closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long long drawnAfter = lastDrawnFrames(errFile);
    kill(pid, SIGTERM);  // SDL makes it a window close: the game saves and ends
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(errFile);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cpuBefore < 0.0 || cpuAfter < 0.0 || switchesBefore.empty() || switchesAfter.empty() ||
        (reportFrames && (drawnBefore < 0 || drawnAfter < 0))) {
        figures.error = "no CPU time, thread or frame figures from quadrim: " + log.substr(0, 300);
        return figures;
    }
    if (click && (log.find("D/audio: the audio device opened") == std::string::npos ||
                  log.find("D/audio: the audio device closed") == std::string::npos)) {
        figures.error = "the click did not open and close the audio device: " + log.substr(0, 300);
        return figures;
    }
    figures.cpuShare = (cpuAfter - cpuBefore) / seconds;
    figures.wakeupsPerSecond =
        static_cast<double>(wakeupsBetween(switchesBefore, switchesAfter, figures.wokenThreads)) / seconds;
    figures.drawnFrames = reportFrames ? drawnAfter - drawnBefore : 0;
    return figures;
}

void BM_IdleWindow(benchmark::State& state) {
    VirtualDisplay display;
    if (!display.ok()) {
        state.SkipWithError("no Xvfb here: idle use is not measured");
        return;
    }
    Folder folder;
    // A first start opens on the tutorial and its animated arrows; the idle game is a later start.
    (void)idleRun(display, folder, false);
    for (auto _ : state) {
        const IdleFigures frames = idleRun(display, folder, true);
        const IdleFigures quiet = idleRun(display, folder, false);
        for (const IdleFigures* run : {&frames, &quiet}) {
            if (!run->error.empty()) {
                broken(state, run->error.c_str());
                return;
            }
        }
        state.counters["idle_cpu_percent"] = quiet.cpuShare * 100.0;
        state.counters["idle_wakeups_per_s"] = quiet.wakeupsPerSecond;
        state.counters["idle_drawn_frames"] = static_cast<double>(frames.drawnFrames);
        state.counters["window_rss_MB"] = quiet.residentMegabytes;
        std::printf(
            "idle window: %lld frames drawn (goal 0); CPU %.2f%% of a core (goal at most 1%%, %.2fx of it); "
            "%.1f thread wake-ups a second (goal 0); resident memory after start %.1f MB (goal at most "
            "40 MB, %.2fx of it)\n",
            frames.drawnFrames, quiet.cpuShare * 100.0, quiet.cpuShare / 0.01, quiet.wakeupsPerSecond,
            quiet.residentMegabytes, quiet.residentMegabytes / 40.0);
        checkGoal(frames.drawnFrames == 0, "idle window draws no frame");
        checkGoal(quiet.cpuShare <= 0.01, "idle window within 1% of a core");
        if (!quiet.wokenThreads.empty())
            std::printf("idle window: threads that woke: %s\n", quiet.wokenThreads.c_str());
        checkGoal(quiet.wakeupsPerSecond == 0.0, "idle window wakes no thread");
        checkGoal(quiet.residentMegabytes <= 40.0, "window resident memory after start at most 40 MB");
    }
}
BENCHMARK(BM_IdleWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleWindowAfterASound(benchmark::State& state) {
    VirtualDisplay display;
    if (!display.ok()) {
        state.SkipWithError("no Xvfb here: idle use after a sound is not measured");
        return;
    }
    Folder folder;
    (void)idleRun(display, folder, false);  // past the first start's tutorial, as above
    for (auto _ : state) {
        const IdleFigures quiet = idleRun(display, folder, false, true);
        if (!quiet.error.empty()) {
            broken(state, quiet.error);
            return;
        }
        state.counters["idle_cpu_percent"] = quiet.cpuShare * 100.0;
        state.counters["idle_wakeups_per_s"] = quiet.wakeupsPerSecond;
        std::printf(
            "idle window after one click: CPU %.2f%% of a core (goal at most 1%%); %.1f thread wake-ups a "
            "second (goal 0)\n",
            quiet.cpuShare * 100.0, quiet.wakeupsPerSecond);
        if (!quiet.wokenThreads.empty())
            std::printf("idle window after one click: threads that woke: %s\n", quiet.wokenThreads.c_str());
        checkGoal(quiet.cpuShare <= 0.01, "idle window after a sound within 1% of a core");
        checkGoal(quiet.wakeupsPerSecond == 0.0, "idle window after a sound wakes no thread");
    }
}
BENCHMARK(BM_IdleWindowAfterASound)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- swipe frames ----------------------------------------------------------------------------------

constexpr float kWidth = 540.f;
constexpr float kHeight = 960.f;
constexpr double kHalfBudgetMs = 1000.0 / 60.0 / 2.0;

// A full 5x5 board whose every row merges on a left swipe, so every tile moves.
void fillBoard(Playground* board) {
    board->destroyAllTiles();
    const int n = board->getRowCount();
    for (int cell = 0; cell < n * n; ++cell) {
        const int column = cell % n;
        const int level = 1 + (column / 2) + (cell / n) % 3;  // pairs of equal tiles along each row
        board->addTile(static_cast<unsigned>(cell), static_cast<TileValue>(level));
    }
    board->updateStats();
}

void BM_SwipeFrames(benchmark::State& state) {
    using namespace engine;
    Folder folder;
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(std::string(QUADRIM_BENCH_ASSETS) + "/");
    files.setSearchPaths({"ImagesBig"});
    files.setWritablePath((folder.path / "data").string() + "/");
    Director* director = Director::getInstance();
    director->setFrameSize(Size(kWidth, kHeight));
    director->setContentScaleFactor(640.f / kWidth);  // the size class of a 540-pixel-wide window
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    GameClassicLayer* layer = GameClassicLayer::createLayer(5, 5, "benchClassic5x5");
    if (layer == nullptr || layer->getPlayground() == nullptr) {
        broken(state, "no classic screen");
        return;
    }
    scene->addChild(layer);
    auto canvas = SoftwareCanvas::create(static_cast<int>(kWidth), static_cast<int>(kHeight));
    if (!canvas) {
        broken(state, "no software canvas");
        return;
    }
    director->setRenderBackend(canvas.get());
    for (int i = 0; i < 60; ++i)
        director->mainLoop(1.f / 60.f);

    // The reference: one full-surface clear on the same canvas.
    RenderQueue empty;
    const auto clearStart = Clock::now();
    constexpr int kClears = 200;
    for (int i = 0; i < kClears; ++i)
        canvas->drawFrame(empty, Size(kWidth, kHeight), 1.f);
    const double clearMs =
        std::chrono::duration<double, std::milli>(Clock::now() - clearStart).count() / kClears;

    EventDispatcher* dispatcher = director->getEventDispatcher();
    const Size win = director->getWinSize();
    const Vec2 centre(win.width / 2.f, win.height / 2.f);
    std::vector<double> frameMs;
    std::uint64_t drawn = 0;
    auto step = [&](auto&& input) {
        const std::uint64_t before = director->getDrawnFrames();
        const auto start = Clock::now();
        input();
        director->mainLoop(1.f / 60.f);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        drawn += director->getDrawnFrames() - before;
    };
    for (auto _ : state) {
        state.PauseTiming();
        fillBoard(layer->getPlayground());
        director->mainLoop(1.f / 60.f);
        state.ResumeTiming();
        // A finger drags a quarter of the width left in 8-point steps, one frame each, then lifts;
        // the tiles then slide and merge for the rest of the animation.
        const float distance = win.width / 4.f;
        const int steps = static_cast<int>(distance / 8.f);
        step([&] { dispatcher->handleTouchesBegin({{0, centre}}); });
        for (int i = 1; i <= steps; ++i)
            step([&] { dispatcher->handleTouchesMove({{0, centre - Vec2(distance * i / steps, 0.f)}}); });
        step([&] { dispatcher->handleTouchesEnd({{0, centre - Vec2(distance, 0.f)}}); });
        for (int i = 0; i < 30; ++i)
            step([] {});
        state.PauseTiming();
        // Pairs merged (25 tiles, then 15 and one new): the swipe really played a turn.
        if (layer->getPlayground()->getTiles().size() >= 25u) {
            broken(state, "the swipe moved nothing");
            break;
        }
        state.ResumeTiming();
    }
    director->setRenderBackend(nullptr);
    Director::destroyInstance();
    if (frameMs.empty() || drawn == 0) {
        broken(state, "no frame was drawn");
        return;
    }
    const double slowest = *std::max_element(frameMs.begin(), frameMs.end());
    double sum = 0.0;
    for (double ms : frameMs)
        sum += ms;
    const double mean = sum / static_cast<double>(frameMs.size());
    state.counters["frame_max_ms"] = slowest;
    state.counters["frame_mean_ms"] = mean;
    state.counters["frame_p95_ms"] = [&] {
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() * 95 / 100];
    }();
    state.counters["clear_ms"] = clearMs;
    state.counters["mean_over_clear"] = mean / clearMs;
    state.counters["max_over_half_budget"] = slowest / kHalfBudgetMs;
    state.counters["drawn_share"] = static_cast<double>(drawn) / static_cast<double>(frameMs.size());
    state.counters["ok_under_8_3ms"] = slowest <= kHalfBudgetMs;
}
BENCHMARK(BM_SwipeFrames)->Iterations(smokeOr(20, 2))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::runAndJudge(argc, argv, "bench_app");
}
