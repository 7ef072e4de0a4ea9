// Start-up of the quadrim program, headless: from process start to the first drawn frame (a
// script whose only command is a screenshot), against the process-start floor of the same binary
// (`quadrim --version`, which loads the same libraries and exits at once), measured alternately in
// the same loop. A third run (a script that only waits one frame, nothing drawn) shows how much
// of it is the launch itself and how much the software-drawn, PNG-encoded first frame. Targets: start at most
// 400 ms and at most 4x the floor; peak resident memory of the started game at most 120 MB. The counters show
// both times, their ratio and the memory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct RunResult {
    double seconds = 0.0;
    double maxResidentMegabytes = 0.0;
    bool ok = false;
};

RunResult runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.maxResidentMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quadrim-bench-app";
    std::filesystem::create_directories(folder / "data");
    const std::string script = (folder / "first_frame.txt").string();
    std::ofstream(script) << "screenshot " << (folder / "first.png").string() << "\n";
    const std::vector<std::string> game = {
        QUADRIM_PROGRAM, "--headless", "--data-dir", (folder / "data").string(), "--script", script};
    const std::vector<std::string> floor = {QUADRIM_PROGRAM, "--version"};
    const std::string launchScript = (folder / "launch.txt").string();
    std::ofstream(launchScript) << "wait 0.016\n";
    std::vector<std::string> launch = game;
    launch.back() = launchScript;
    if (!runProgram(game).ok) {  // the first start writes the save files; the rest are ordinary starts
        state.SkipWithError("quadrim did not start");
        return;
    }
    std::vector<double> starts;
    std::vector<double> floors;
    std::vector<double> launches;
    double memory = 0.0;
    for (auto _ : state) {
        const RunResult started = runProgram(game);
        const RunResult version = runProgram(floor);
        const RunResult launched = runProgram(launch);
        if (!started.ok || !version.ok || !launched.ok) {
            state.SkipWithError("quadrim failed");
            return;
        }
        starts.push_back(started.seconds);
        floors.push_back(version.seconds);
        launches.push_back(launched.seconds);
        memory = std::max(memory, started.maxResidentMegabytes);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double startMs = median(starts) * 1000.0;
    const double floorMs = median(floors) * 1000.0;
    state.counters["start_ms"] = startMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["launch_only_ms"] = median(launches) * 1000.0;
    state.counters["start_over_floor"] = startMs / floorMs;
    state.counters["max_rss_MB"] = memory;
    state.counters["ok_400ms_4x_120MB"] = startMs <= 400.0 && startMs <= 4.0 * floorMs && memory <= 120.0;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
