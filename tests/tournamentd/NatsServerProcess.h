#pragma once
// A `nats-server -js` of its own for a test or bench: a free loopback port, its JetStream store in
// a temporary folder, stopped (and the folder gone) with the object. Not started when Debian's
// nats-server is not installed: available() says so.

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/TempFolder.h"

namespace tournament_test {

class NatsServerProcess final {
public:
    NatsServerProcess() {
        const std::string program = find();
        if (program.empty() || m_folder.path().empty())
            return;
        m_port = freePort();
        m_monitorPort = freePort();
        const std::string monitor = std::to_string(m_monitorPort);
        const std::string port = std::to_string(m_port);
        const std::string store = m_folder.file("store");
        const std::string logFile = m_folder.file("nats.log");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execl(program.c_str(), program.c_str(), "-js", "-a", "127.0.0.1", "-p", port.c_str(), "-m",
                    monitor.c_str(), "-sd", store.c_str(), "-l", logFile.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_ready = waitForPort(m_port);
    }
    ~NatsServerProcess() { kill(SIGTERM); }
    // Stops it with the signal (SIGKILL: outright) and waits for its end.
    void kill(int signal) {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    // True once something accepts connections on the loopback port (within 5 s).
    static bool waitForPort(std::uint16_t port) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            asio::io_context io;
            asio::ip::tcp::socket socket(io);
            asio::error_code error;
            socket.connect({asio::ip::make_address("127.0.0.1"), port}, error);
            if (!error)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    NatsServerProcess(const NatsServerProcess&) = delete;
    NatsServerProcess& operator=(const NatsServerProcess&) = delete;

    static bool installed() { return !find().empty(); }
    static std::string program() { return find(); }
    bool ready() const { return m_ready; }
    pid_t pid() const { return m_pid; }
    std::string url() const { return "nats://127.0.0.1:" + std::to_string(m_port); }
    // The server's count of subscriptions, from its monitoring page (-1 when it does not answer).
    int subscriptions() const {
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        asio::error_code error;
        socket.connect({asio::ip::make_address("127.0.0.1"), m_monitorPort}, error);
        if (error)
            return -1;
        const std::string request = "GET /subsz HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        asio::write(socket, asio::buffer(request), error);
        std::string response;
        char buffer[4096];
        while (true) {
            const std::size_t count = socket.read_some(asio::buffer(buffer), error);
            response.append(buffer, count);
            if (error)
                break;
        }
        const auto at = response.find("\"num_subscriptions\":");
        return at == std::string::npos ? -1 : std::atoi(response.c_str() + at + 20);
    }

private:
    static std::string find() {
        // The first executable path in this order wins; PATH is not searched.
        for (const char* path :
             {"/usr/sbin/nats-server", "/usr/bin/nats-server", "/usr/local/bin/nats-server"})
            if (::access(path, X_OK) == 0)
                return path;
        return {};
    }
    // Port 0 lets the system choose. The acceptor closes on return, which leaves the port for the
    // server to bind.
    static std::uint16_t freePort() {
        asio::io_context io;
        asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
        return acceptor.local_endpoint().port();
    }

    test_support::TempFolder m_folder;
    std::uint16_t m_port = 0;
    std::uint16_t m_monitorPort = 0;
    pid_t m_pid = -1;
    bool m_ready = false;
};

}  // namespace tournament_test
