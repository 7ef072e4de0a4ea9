// The built server under a stand-in for systemd's notify socket: ready once it listens, the
// watchdog fed at half its interval, reloading and ready again on SIGHUP, stopping on SIGTERM.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "support/TempFolder.h"

namespace {

using namespace tournament_test;

// A datagram socket where the server's sd_notify calls arrive.
class NotifySocket final {
public:
    explicit NotifySocket(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket() { ::close(m_fd); }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;
    bool bound() const { return m_bound; }
    // The messages that come within `limit` until one holds `fragment`; empty when none did.
    std::vector<std::string> until(const std::string& fragment, int limitMs) {
        std::vector<std::string> seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 50) != 1)
                continue;
            char buffer[512];
            const auto got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                continue;
            seen.emplace_back(buffer, static_cast<std::size_t>(got));
            if (seen.back().find(fragment) != std::string::npos)
                return seen;
        }
        return {};
    }

private:
    int m_fd;
    bool m_bound = false;
};

TEST(ServiceNotifierTest, ReadyWatchdogReloadAndStoppingReachTheServiceManager) {
    test_support::TempFolder folder;
    const std::string path = folder.file("notify");
    NotifySocket socket(path);
    ASSERT_TRUE(socket.bound());
    ::setenv("NOTIFY_SOCKET", path.c_str(), 1);
    ::setenv("WATCHDOG_USEC", "400000", 1);
    ServerProcess server({});
    ::unsetenv("NOTIFY_SOCKET");
    ::unsetenv("WATCHDOG_USEC");
    ASSERT_NE(server.port(), 0) << server.logText();

    const auto ready = socket.until("READY=1", 5000);
    ASSERT_FALSE(ready.empty()) << server.logText();
    EXPECT_NE(ready.back().find("STATUS=listening on port " + std::to_string(server.port())),
              std::string::npos)
        << ready.back();
    // Half of 0.4 s: at least four beats in a second.
    const auto start = std::chrono::steady_clock::now();
    for (int beat = 0; beat < 4; ++beat)
        ASSERT_FALSE(socket.until("WATCHDOG=1", 1000).empty()) << "beat " << beat;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));

    server.signal(SIGHUP);
    EXPECT_FALSE(socket.until("RELOADING=1", 3000).empty());
    EXPECT_FALSE(socket.until("READY=1", 3000).empty());
    server.signal(SIGTERM);
    EXPECT_FALSE(socket.until("STOPPING=1", 3000).empty());
    EXPECT_EQ(server.waitForExit(std::chrono::seconds(5)), 0) << server.logText();
}

}  // namespace
