#pragma once
// The built quadrim-tournamentd as a process of its own for a test: its flags, an optional
// descriptor limit set before it starts, its log in a temporary file, its port read from that log.
// It can be stopped with SIGTERM or killed outright; the object's end kills what is still running.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace tournament_test {

class ServerProcess final {
public:
    // `descriptors` > 0 sets both the soft and the hard descriptor limit of the process.
    explicit ServerProcess(std::vector<std::string> flags, int descriptors = 0) {
        m_logFile = m_folder.file("server.log");
        bool onNats = false;
        for (const auto& flag : flags)
            onNats = onNats || flag == "--nats";
        std::vector<std::string> arguments = {
            QUADRIM_TOURNAMENTD, "--key", "0123456789abcdef0123456789abcdef", "--port", "0",
            "--metrics-port",    "0"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Everything the child touches is made before the fork: it only sets limits and execs.
        const rlimit limit{static_cast<rlim_t>(descriptors), static_cast<rlim_t>(descriptors)};
        const int log = ::open(m_logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (descriptors > 0)
                ::setrlimit(RLIMIT_NOFILE, &limit);
            ::dup2(log, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(log);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && running()) {
            const std::string text = logText();
            const auto at = text.find("listening on ");
            const auto end = at == std::string::npos ? at : text.find('\n', at);
            if (end != std::string::npos) {
                const std::string line = text.substr(at, end - at);
                m_port = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
                // On NATS the gateway is ready once it says so; without, once it listens.
                if (!onNats || text.find("as gateway ") != std::string::npos)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~ServerProcess() { kill(SIGKILL); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when the server did not come up.
    std::uint16_t port() const { return m_port; }
    std::string logText() const {
        std::ifstream file(m_logFile);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // True once the log holds `fragment` (within the limit).
    bool waitForLog(const std::string& fragment, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (logText().find(fragment) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool running() {
        if (m_pid <= 0)
            return false;
        if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid > 0;
    }
    // Sends the signal and returns at once.
    void signal(int signal) const {
        if (m_pid > 0)
            ::kill(m_pid, signal);
    }
    // Sends the signal and waits for the end; the exit status (or 128 + the signal).
    int kill(int signal) {
        if (m_pid <= 0)
            return exitStatus();
        ::kill(m_pid, signal);
        ::waitpid(m_pid, &m_status, 0);
        m_pid = -1;
        return exitStatus();
    }
    // Waits up to `limit` for the process to end by itself; its status, or -1 when it still runs.
    int waitForExit(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exitStatus();
    }

private:
    int exitStatus() const {
        if (WIFEXITED(m_status))
            return WEXITSTATUS(m_status);
        return WIFSIGNALED(m_status) ? 128 + WTERMSIG(m_status) : -1;
    }

    test_support::TempFolder m_folder;
    std::string m_logFile;
    pid_t m_pid = -1;
    int m_status = 0;
    std::uint16_t m_port = 0;
};

}  // namespace tournament_test
