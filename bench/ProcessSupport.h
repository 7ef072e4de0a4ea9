#pragma once
// What the benchmarks that run programs share: starting a program and timing it to a line of its
// error stream, a private X server, a process's CPU time and resident memory from /proc, and the
// goals a run missed (each benchmark program's main() exits 1 on a miss, outside smoke runs).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SmokeRun.h"

extern char** environ;

namespace bench_support {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct RunResult {
    double seconds = 0.0;
    double maxResidentMegabytes = 0.0;
    bool ok = false;
};

inline std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// The environment plus `extra` ("NAME=VALUE").
inline std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env(extra);
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    return env;
}

// Starts `args` with stdout to /dev/null and stderr to `errFile` (or /dev/null); 0 on failure.
inline pid_t spawn(std::vector<std::string> args, std::vector<std::string> env,
                   const std::string& errFile = "") {
    std::vector<char*> argv = argvOf(args);
    std::vector<char*> envp = argvOf(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// Starts `args` and times it until it writes a line starting with `marker` on its error stream
// (then lets it finish); with no marker, until it exits. ok only when the marker came (if any) and
// the program exited with 0.
inline RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            const std::string& marker = "") {
    RunResult result;
    int err[2];
    if (pipe(err) != 0)
        return result;
    std::vector<std::string> argsCopy = args;
    std::vector<std::string> envCopy = env;
    std::vector<char*> argv = argvOf(argsCopy);
    std::vector<char*> envp = argvOf(envCopy);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        return result;
    }
    // Read the error stream to its end (so the program never blocks on it), noting the marker.
    std::string text;
    bool marked = marker.empty();
    auto markedAt = Clock::now();
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
        if (!marked && (text.rfind(marker, 0) == 0 || text.find("\n" + marker) != std::string::npos)) {
            marked = true;
            markedAt = Clock::now();
        }
    }
    close(err[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds =
        std::chrono::duration<double>((marker.empty() ? Clock::now() : markedAt) - start).count();
    result.maxResidentMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    result.ok = marked && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// Goals missed by any benchmark of this run (main() exits 1 when one is, outside smoke runs).
inline std::vector<std::string>& missedGoals() {
    static std::vector<std::string> missed;
    return missed;
}
// Runs that could not measure because the game did not start, draw or play: a fault in smoke runs too.
inline std::vector<std::string>& brokenRuns() {
    static std::vector<std::string> broken;
    return broken;
}
inline void broken(benchmark::State& state, const std::string& why) {
    brokenRuns().push_back(why);
    state.SkipWithError(why.c_str());
}

inline void checkGoal(bool met, const std::string& what) {
    std::printf("%s: %s\n", what.c_str(), met ? "goal met" : "GOAL MISSED");
    if (!met)
        missedGoals().push_back(what);
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A private X server (Xvfb picks a free display and reports it); stopped when this goes.
class VirtualDisplay {
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit VirtualDisplay(const std::string& screen = "1280x1024x24") {
        if (!fs::exists("/usr/bin/Xvfb"))
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                         "-screen",       "0",          screen,
                                         "-nolisten",     "tcp"};
        std::vector<char*> argv = argvOf(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // Xvfb may write the number and its newline separately: read up to the newline, or the
        // server dies of SIGPIPE writing the rest into a closed pipe.
        std::string number;
        char c = 0;
        while (m_pid != 0 && number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (c == '\n' && !number.empty())
            m_display = ":" + number;
    }
    ~VirtualDisplay() {
        if (m_pid != 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ok() const { return !m_display.empty(); }
    std::string env() const { return "DISPLAY=" + m_display; }
    const std::string& name() const { return m_display; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

// utime + stime of a process in seconds; negative when it cannot be read.
inline double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values;
    for (std::string field; fields >> field;)
        values.push_back(field);
    // After the name: state is field 3, utime 14 and stime 15 (1-based), here 0-based from state.
    if (values.size() < 13)
        return -1.0;
    const double ticks = std::stod(values[11]) + std::stod(values[12]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Time on a CPU of every thread of `pid` in seconds, to the nanosecond (the sum of the threads'
// /proc schedstat; a thread that ended is not counted); cpuSeconds when that cannot be read.
inline double preciseCpuSeconds(pid_t pid) {
    std::error_code error;
    double total = 0.0;
    bool any = false;
    for (const fs::directory_entry& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long nanoseconds = 0;
        if (in >> nanoseconds) {
            total += static_cast<double>(nanoseconds) / 1e9;
            any = true;
        }
    }
    return any && !error ? total : cpuSeconds(pid);
}

// VmRSS of `pid` in MB; negative when it cannot be read.
inline double residentMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        long long kib = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %lld kB", &kib) == 1)
            return static_cast<double>(kib) / 1024.0;
    }
    return -1.0;
}

// What a benchmark program's main() returns: 1 when a run broke (in smoke runs too) or, outside
// smoke runs, when a goal was missed; each is named on the error stream.
inline int exitStatus(const char* program) {
    for (const std::string& why : brokenRuns())
        std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    if (!brokenRuns().empty())
        return 1;
    if (smokeRun())
        return 0;  // a smoke run checks that everything runs, never its timing
    for (const std::string& missed : missedGoals())
        std::fprintf(stderr, "%s: goal missed: %s\n", program, missed.c_str());
    return missedGoals().empty() ? 0 : 1;
}

// A benchmark program's whole main(): runs the benchmarks the command line picks and returns
// exitStatus(program).
inline int runAndJudge(int argc, char** argv, const char* program) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return exitStatus(program);
}

}  // namespace bench_support
