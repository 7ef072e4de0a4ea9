#pragma once
// Starts a program directly with posix_spawnp and an argument vector: no shell ever parses the
// arguments, so a text can never become a second command.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace host {

class ProcessSpawner final {
public:
    ProcessSpawner() = delete;

    // argv[0] is looked up on PATH. The child's pid, or -1 when it could not be started (empty
    // argv, unknown program, no resources).
    static pid_t spawn(const std::vector<std::string>& argv);
    // Waits for the child and answers its exit status, or -1 when it did not exit normally.
    static int waitForExit(pid_t pid);
    // Reaps the child if it has ended, never waiting: nothing while it runs, else its exit status,
    // or -1 when it was killed or is no child of this process (so nothing is left to wait for).
    static std::optional<int> reapIfEnded(pid_t pid);
    // Starts the program and reaps it on a detached thread, so no zombie is left behind while
    // the game goes on. True when it started.
    static bool spawnDetached(const std::vector<std::string>& argv);
};

}  // namespace host
