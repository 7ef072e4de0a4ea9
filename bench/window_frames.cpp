// What an animating window costs, measured from outside the process as a player's machine pays it:
// the quadrim program in a real window on a private X server (Xvfb), a 5x5 Classic board moved by
// an arrow key every 250 ms (keys sent to its window as the X server sends them), at 540 x 960 and
// 3840 x 2160. Its CPU time (every thread's, from /proc) per drawn frame, the X server's CPU time per frame
// and its resident memory are printed against the floor: bench_window_floor, an SDL2 program with the game's
// hints that opens the same window and draws every key press as ten whole frames (a clear and a present of
// the whole window), run alternately with the game on the same server.
//
// Goals: CPU per frame at most 1.5x the floor's at 540 x 960 and at most 1x at 3840 x 2160; the X
// server's time per frame at most 0.5x the floor's at 3840 x 2160; resident memory at most 2.5x the
// floor's at both sizes. Each round runs the game and then the floor; the ratios judged are the
// medians of the rounds' ratios, the times printed the medians of the rounds. QUADRIM_BENCH_SMOKE=1: one
// short round at each size, to show that the game starts, animates and is measured.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProcessSupport.h"
#include "SmokeRun.h"

namespace {

using namespace bench_support;

// The frame count of the last report line "PREFIX N" in `errFile` (the game's "quadrim: frames F
// drawn D" counts D); -1 when there is none.
long long lastReportedFrames(const std::string& errFile, bool game) {
    std::ifstream in(errFile);
    long long frames = -1;
    for (std::string line; std::getline(in, line);) {
        unsigned long long steps = 0;
        unsigned long long count = 0;
        if (game ? std::sscanf(line.c_str(), "quadrim: frames %llu drawn %llu", &steps, &count) == 2
                 : std::sscanf(line.c_str(), "floor: frames %llu", &count) == 1)
            frames = static_cast<long long>(count);
    }
    return frames;
}

// Key presses sent to the top-level window of one process on an X server.
class KeySender {
public:
    explicit KeySender(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
    ~KeySender() {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    KeySender(const KeySender&) = delete;
    KeySender& operator=(const KeySender&) = delete;

    // Finds the mapped window of `pid` (by _NET_WM_PID, which SDL sets) and gives it the keyboard.
    bool findWindowOf(pid_t pid) {
        if (m_display == nullptr)
            return false;
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (pidAtom == None ||
            XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0)
            return false;
        for (unsigned i = 0; i < count && m_window == 0; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes attributes;
            if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &after, &data) == Success &&
                data != nullptr && items == 1 && format == 32 &&
                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
                XGetWindowAttributes(m_display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                m_window = children[i];
            if (data != nullptr)
                XFree(data);
        }
        if (children != nullptr)
            XFree(children);
        if (m_window != 0) {
            XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
            XSync(m_display, False);
        }
        return m_window != 0;
    }

    void press(KeySym key) {
        XKeyEvent event{};
        event.display = m_display;
        event.window = m_window;
        event.root = DefaultRootWindow(m_display);
        event.time = CurrentTime;
        event.same_screen = True;
        event.keycode = XKeysymToKeycode(m_display, key);
        for (const int type : {KeyPress, KeyRelease}) {
            event.type = type;
            XSendEvent(m_display, m_window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&event));
        }
        XFlush(m_display);
    }

private:
    Display* m_display = nullptr;  // owned
    Window m_window = 0;           // 0 until found
};

struct FrameFigures {
    double cpuPerFrameMs = 0.0;
    double serverPerFrameMs = 0.0;
    double residentMegabytes = 0.0;
    long long frames = 0;
    std::string error;  // empty when measured
};

// One run of the game (or the floor) in a window of `size` ("WxH"), moved by an arrow key every
// 250 ms for `seconds`, counted between two moments when it is still.
FrameFigures animate(const VirtualDisplay& display, const fs::path& folder, const fs::path& prepared,
                     const std::string& size, bool game, double seconds) {
    FrameFigures figures;
    const std::string errFile = (folder / (game ? "game.txt" : "floor.txt")).string();
    std::vector<std::string> args;
    std::vector<std::string> env = {display.env(), "SDL_AUDIODRIVER=dummy"};
    if (game) {
        const fs::path data = folder / "data";
        std::error_code error;
        fs::remove_all(data, error);
        fs::copy(prepared, data, fs::copy_options::recursive, error);  // the same board every run
        args = {QUADRIM_PROGRAM, "--data-dir", data.string(), "--window", size};
        env.push_back("QUADRIM_REPORT_FRAMES=1");
    } else {
        args = {QUADRIM_WINDOW_FLOOR, size};
    }
    const pid_t pid = spawn(args, environmentWith(env), errFile);
    if (pid == 0) {
        figures.error = "could not start " + args[0];
        return figures;
    }
    KeySender keys(display.name());
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!keys.findWindowOf(pid) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Start-up animations end and a frame report comes (once a second).
    std::this_thread::sleep_for(std::chrono::milliseconds(smokeOr(2500, 2000)));
    const long long framesBefore = lastReportedFrames(errFile, game);
    const double cpuBefore = preciseCpuSeconds(pid);
    const double serverBefore = preciseCpuSeconds(display.pid());
    const KeySym arrows[] = {XK_Left, XK_Up, XK_Right, XK_Down};
    const int presses = static_cast<int>(seconds * 4.0);
    for (int i = 0; i < presses; ++i) {
        keys.press(arrows[i % 4]);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // The last move ends and the report after it counts every frame drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    const double cpuAfter = preciseCpuSeconds(pid);
    const double serverAfter = preciseCpuSeconds(display.pid());
    const long long framesAfter = lastReportedFrames(errFile, game);
    figures.residentMegabytes = residentMegabytes(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    figures.frames = framesAfter - framesBefore;
    if (cpuBefore < 0.0 || cpuAfter < 0.0 || framesBefore < 0 || framesAfter < 0 || figures.frames <= 0) {
        std::ifstream in(errFile);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        figures.error = std::string(game ? "the game" : "the floor") + " drew no frames under the keys (" +
                        std::to_string(figures.frames) + "): " + log.substr(0, 300);
        return figures;
    }
    const double frames = static_cast<double>(figures.frames);
    figures.cpuPerFrameMs = (cpuAfter - cpuBefore) * 1000.0 / frames;
    figures.serverPerFrameMs = (serverAfter - serverBefore) * 1000.0 / frames;
    return figures;
}

// A 5x5 Classic game, past the tutorial, saved where the window runs find it.
bool prepareBoard(const fs::path& data, const fs::path& folder) {
    const std::string script = (folder / "prepare.txt").string();
    std::ofstream(script) << "key menu\nwait 0.5\nwait 0.3\nkey menu\nwait 0.3\nkey up\nkey enter\nwait 0.3\n"
                             "key down\nkey enter\nwait 0.2\nkey down\nkey enter\nwait 0.3\nkey menu\n"
                             "wait 0.5\nbackground\n";
    const RunResult run = runProgram(
        {QUADRIM_PROGRAM, "--headless", "--data-dir", data.string(), "--script", script, "--seed", "7"},
        environmentWith({}));
    return run.ok;
}

void windowFrames(benchmark::State& state, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    VirtualDisplay display("3840x2160x24");
    if (!display.ok()) {
        state.SkipWithError("no Xvfb here: the window's frames are not measured");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("quadrim-bench-window-" + std::to_string(getpid()));
    fs::create_directories(folder);
    struct Cleanup {
        fs::path path;
        ~Cleanup() {
            std::error_code error;
            fs::remove_all(path, error);
        }
    } cleanup{folder};
    const fs::path prepared = folder / "prepared";
    if (!prepareBoard(prepared, folder)) {
        broken(state, "quadrim could not prepare a 5x5 Classic game");
        return;
    }
    const double seconds = smokeOr(8.0, 2.0);
    // Each round's game against the floor run right after it (both under the same load of the
    // machine); the medians of the rounds' ratios are judged.
    std::vector<double> cpu, floorCpu, server, floorServer, memory, floorMemory;
    std::vector<double> cpuRatios, serverRatios, memoryRatios;
    for (auto _ : state) {
        const FrameFigures played = animate(display, folder, prepared, size, true, seconds);
        const FrameFigures floor = animate(display, folder, prepared, size, false, seconds);
        for (const FrameFigures* run : {&played, &floor}) {
            if (!run->error.empty()) {
                broken(state, run->error);
                return;
            }
        }
        cpu.push_back(played.cpuPerFrameMs);
        floorCpu.push_back(floor.cpuPerFrameMs);
        server.push_back(played.serverPerFrameMs);
        floorServer.push_back(floor.serverPerFrameMs);
        memory.push_back(played.residentMegabytes);
        floorMemory.push_back(floor.residentMegabytes);
        cpuRatios.push_back(played.cpuPerFrameMs / floor.cpuPerFrameMs);
        serverRatios.push_back(floor.serverPerFrameMs > 0.0 ? played.serverPerFrameMs / floor.serverPerFrameMs
                                                            : 0.0);
        memoryRatios.push_back(played.residentMegabytes / floor.residentMegabytes);
        std::printf(
            "  round at %s: game %lld frames, %.3f ms CPU, X %.3f ms, %.1f MB; floor %lld frames, %.3f ms "
            "CPU, X %.3f ms, %.1f MB\n",
            size.c_str(), played.frames, played.cpuPerFrameMs, played.serverPerFrameMs,
            played.residentMegabytes, floor.frames, floor.cpuPerFrameMs, floor.serverPerFrameMs,
            floor.residentMegabytes);
    }
    const double cpuRatio = median(cpuRatios);
    const double serverRatio = median(serverRatios);
    const double memoryRatio = median(memoryRatios);
    state.counters["cpu_per_frame_ms"] = median(cpu);
    state.counters["cpu_over_floor"] = cpuRatio;
    state.counters["x_over_floor"] = serverRatio;
    state.counters["rss_over_floor"] = memoryRatio;
    const bool large = width * height >= 3840 * 2160;
    const double cpuGoal = large ? 1.0 : 1.5;
    std::printf(
        "window %s, CPU per drawn frame: %.3f ms = %.2fx the floor's full redraw (%.3f ms) (goal: at most "
        "%.1fx)\n",
        size.c_str(), median(cpu), cpuRatio, median(floorCpu), cpuGoal);
    checkGoal(cpuRatio <= cpuGoal, "window " + size + " CPU per frame within " +
                                       std::to_string(cpuGoal).substr(0, 3) + "x the floor");
    std::printf("window %s, X server per frame: %.3f ms = %.2fx the floor's (%.3f ms)%s\n", size.c_str(),
                median(server), serverRatio, median(floorServer), large ? " (goal: at most 0.5x)" : "");
    if (large)
        checkGoal(serverRatio <= 0.5, "window " + size + " X server per frame within 0.5x the floor's");
    std::printf("window %s, resident memory: %.1f MB = %.2fx the floor's (%.1f MB) (goal: at most 2.5x)\n",
                size.c_str(), median(memory), memoryRatio, median(floorMemory));
    checkGoal(memoryRatio <= 2.5, "window " + size + " resident memory within 2.5x the floor's");
}

void BM_WindowFramesPhone(benchmark::State& state) {
    windowFrames(state, 540, 960);
}
void BM_WindowFrames4K(benchmark::State& state) {
    windowFrames(state, 3840, 2160);
}
BENCHMARK(BM_WindowFramesPhone)->Iterations(smokeOr(3, 1))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowFrames4K)->Iterations(smokeOr(3, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::runAndJudge(argc, argv, "bench_window_frames");
}
