/*
 * Starts programs and collects their exit status through waitpid, either waiting, polling once, or
 * on a detached thread. Each started child must be reaped exactly once, so a pid given to
 * spawnDetached is not for others to wait on.
 */
#include "host/ProcessSpawner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace host {

pid_t ProcessSpawner::spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty())
        return -1;
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    // The pointers borrow the strings of `argv`, which outlive the call; the null added after them
    // ends the list.
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);

    pid_t pid = -1;
    if (::posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0)
        return -1;
    return pid;
}

int ProcessSpawner::waitForExit(pid_t pid) {
    if (pid <= 0)
        return -1;
    int status = 0;
    pid_t result;
    do {
        // A signal can interrupt the wait without the child having ended, so EINTR tries again.
        result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::optional<int> ProcessSpawner::reapIfEnded(pid_t pid) {
    if (pid <= 0)
        return -1;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // With WNOHANG, zero means the child is still running.
    if (result == 0)
        return std::nullopt;
    if (result != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool ProcessSpawner::spawnDetached(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv);
    if (pid < 0)
        return false;
    std::thread([pid] { waitForExit(pid); }).detach();
    return true;
}

}  // namespace host
