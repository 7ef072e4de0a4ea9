// Relay latency of quadrim-tournamentd on loopback: many clients in tournaments of four, each
// sending score messages ten times a second, every message relayed to the three others. The server
// runs as its own process (its CPU is read from /proc); the clients run on a few threads here.
// Prints the latency percentiles (p50, p99, p999) from send to receipt, the messages per second
// in and relayed, and the server's CPU share. QUADRIM_RELAY_CLIENTS and QUADRIM_RELAY_SECONDS
// change the load (5000 clients for 5 s; a smoke run takes 40 for 1 s), and
// QUADRIM_RELAY_SERVER_THREADS the server's threads (6). Then the same load runs through two servers
// as gateways of one service on a nats-server of its own (when Debian's nats-server is installed),
// each client on one of the two, and prints that case's figures beside the first.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SmokeRun.h"
#include "netplay/FrameCodec.h"
#include "support/TempFolder.h"
#include "tournamentd/NatsServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
constexpr int kThreads = 4;
constexpr int kConcurrentConnects = 200;

std::int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

// The server's user + system CPU ticks so far.
long serverTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

struct Shared {
    std::atomic<int> seated{0};
    std::atomic<int> failed{0};
    std::atomic<bool> measuring{false};
    std::atomic<long> sent{0};
};

// One client: hello, join, then it records the latency of every payload it receives.
class Client final : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context& io, Shared& shared, std::vector<std::uint32_t>& latencies)
        : m_socket(io), m_shared(shared), m_latencies(latencies) {}

    void connect(std::uint16_t port, std::function<void()> connected) {
        auto self = shared_from_this();
        m_socket.async_connect({asio::ip::make_address("127.0.0.1"), port},
                               [self, connected](const asio::error_code& error) {
                                   connected();
                                   if (error) {
                                       ++self->m_shared.failed;
                                       return;
                                   }
                                   self->m_socket.set_option(asio::ip::tcp::no_delay(true));
                                   netplay::Message hello;
                                   hello.type = netplay::MessageType::Hello;
                                   hello.protocolVersion = netplay::FrameCodec::kVersion;
                                   hello.applicationKey = kKey;
                                   hello.playerName = "Bench";
                                   self->write(hello);
                                   netplay::Message join;
                                   join.type = netplay::MessageType::JoinLobby;
                                   join.kind = "QDC000000000000000001";  // the game's classic id
                                   self->write(join);
                                   self->read();
                               });
    }

    void sendScore() {
        if (!m_seated)
            return;
        netplay::Message payload;
        payload.type = netplay::MessageType::Payload;
        const std::int64_t sentAt = nowNanos();
        payload.data = netplay::FrameCodec::scoreBytes(++m_score);
        for (int i = 0; i < 8; ++i)
            payload.data.push_back(static_cast<std::uint8_t>((sentAt >> (8 * i)) & 0xff));
        write(payload);
        if (m_shared.measuring)
            ++m_shared.sent;
    }

    void close() {
        asio::error_code ignored;
        m_socket.close(ignored);
    }

private:
    void write(const netplay::Message& message) {
        m_queue.push_back(netplay::FrameCodec::encode(message));
        if (m_queue.size() == 1)
            writeNext();
    }
    void writeNext() {
        auto self = shared_from_this();
        asio::async_write(m_socket, asio::buffer(m_queue.front()),
                          [self](const asio::error_code& error, std::size_t) {
                              if (error)
                                  return;
                              self->m_queue.pop_front();
                              if (!self->m_queue.empty())
                                  self->writeNext();
                          });
    }
    void read() {
        auto self = shared_from_this();
        m_socket.async_read_some(
            asio::buffer(m_buffer), [self](const asio::error_code& error, std::size_t count) {
                if (error)
                    return;
                self->m_pending.insert(self->m_pending.end(), self->m_buffer.begin(),
                                       self->m_buffer.begin() + static_cast<std::ptrdiff_t>(count));
                std::size_t at = 0;
                while (true) {
                    const auto result =
                        netplay::FrameCodec::decode(self->m_pending.data() + at, self->m_pending.size() - at);
                    if (result.status != netplay::FrameCodec::Status::Ok)
                        break;
                    at += result.consumed;
                    self->onMessage(result.message);
                }
                self->m_pending.erase(self->m_pending.begin(),
                                      self->m_pending.begin() + static_cast<std::ptrdiff_t>(at));
                self->read();
            });
    }
    void onMessage(const netplay::Message& message) {
        if (message.type == netplay::MessageType::TournamentStart && !m_seated) {
            m_seated = true;
            ++m_shared.seated;
        } else if (message.type == netplay::MessageType::Payload && message.data.size() == 12 &&
                   m_shared.measuring) {
            std::int64_t sentAt = 0;
            for (int i = 7; i >= 0; --i)
                sentAt = (sentAt << 8) | message.data[4 + static_cast<std::size_t>(i)];
            m_latencies.push_back(
                static_cast<std::uint32_t>(std::max<std::int64_t>(0, nowNanos() - sentAt) / 1000));
        }
    }

    asio::ip::tcp::socket m_socket;
    Shared& m_shared;
    std::vector<std::uint32_t>& m_latencies;  // this client's thread's; microseconds
    std::array<std::uint8_t, 8192> m_buffer{};
    std::vector<std::uint8_t> m_pending;
    std::deque<std::vector<std::uint8_t>> m_queue;
    std::uint32_t m_score = 0;
    bool m_seated = false;
};

// `nats` empty: a server that is its own service; otherwise one gateway on that NATS server.
pid_t startServer(const test_support::TempFolder& folder, const std::string& name, int clients,
                  const std::string& nats, std::uint16_t& port) {
    const std::string log = folder.file(name + ".log");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(log.c_str(), "w", stderr);
        const std::string connections = std::to_string(clients + 16);
        const std::string threads = std::to_string(envInt("QUADRIM_RELAY_SERVER_THREADS", 6));
        if (nats.empty())
            ::execl(QUADRIM_TOURNAMENTD, QUADRIM_TOURNAMENTD, "--key", kKey, "--port", "0", "--min-players",
                    "4", "--max-players", "4", "--time", "3600", "--connections-per-address",
                    connections.c_str(), "--joins-per-minute", connections.c_str(), "--rate", "100",
                    "--threads", threads.c_str(), nullptr);
        else
            ::execl(QUADRIM_TOURNAMENTD, QUADRIM_TOURNAMENTD, "--key", kKey, "--port", "0", "--min-players",
                    "4", "--max-players", "4", "--time", "3600", "--connections-per-address",
                    connections.c_str(), "--joins-per-minute", connections.c_str(), "--rate", "100",
                    "--threads", threads.c_str(), "--nats", nats.c_str(), nullptr);
        ::_exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line))
            if (const auto at = line.find("listening on 127.0.0.1:"); at != std::string::npos) {
                port = static_cast<std::uint16_t>(std::atoi(line.c_str() + at + 23));
                return pid;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
}

double percentile(const std::vector<std::uint32_t>& sorted, double fraction) {
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index] / 1000.0;
}

// Runs the load against the servers (clients spread over their ports in turn) and prints its
// figures under `label`; `cpuOf` are the processes whose CPU it reports. True when every client
// was seated; `p99` receives the relay latency's 99th percentile (ms).
bool measure(const char* label, const std::vector<std::uint16_t>& ports, const std::vector<pid_t>& cpuOf,
             int clients, int seconds, double& p99) {
    Shared shared;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<std::vector<std::uint32_t>> latencies(kThreads);
    for (int i = 0; i < kThreads; ++i)
        contexts.push_back(std::make_unique<asio::io_context>());
    std::vector<std::shared_ptr<Client>> all;
    for (int i = 0; i < clients; ++i)
        all.push_back(std::make_shared<Client>(*contexts[static_cast<std::size_t>(i % kThreads)], shared,
                                               latencies[static_cast<std::size_t>(i % kThreads)]));
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads;
    for (auto& io : contexts) {
        guards.push_back(asio::make_work_guard(*io));
        threads.emplace_back([&io] { io->run(); });
    }
    // A few hundred connections at a time, so the listen queue never overflows.
    std::atomic<int> next{0};
    std::function<void()> connectNext = [&] {
        const int index = next++;
        if (index < clients)
            asio::post(contexts[static_cast<std::size_t>(index % kThreads)]->get_executor(), [&, index] {
                all[static_cast<std::size_t>(index)]->connect(
                    ports[static_cast<std::size_t>(index) % ports.size()], connectNext);
            });
    };
    for (int i = 0; i < std::min(kConcurrentConnects, clients); ++i)
        connectNext();
    const auto seatDeadline = Clock::now() + std::chrono::seconds(60);
    while (shared.seated + shared.failed < clients && Clock::now() < seatDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // Ten messages a second per client, spread evenly over a hundred slots of 1 ms (bursts would
    // measure the burst, not the relay).
    shared.measuring = true;
    const auto ticks = [&] {
        long sum = 0;
        for (const pid_t pid : cpuOf)
            sum += serverTicks(pid);
        return sum;
    };
    const long ticksBefore = ticks();
    const auto start = Clock::now();
    for (int tick = 0; Clock::now() - start < std::chrono::seconds(seconds); ++tick) {
        for (int i = tick % 100; i < clients; i += 100) {
            auto& client = all[static_cast<std::size_t>(i)];
            asio::post(contexts[static_cast<std::size_t>(i % kThreads)]->get_executor(),
                       [client] { client->sendScore(); });
        }
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * (tick + 1)));
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long ticksAfter = ticks();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last relays land
    shared.measuring = false;
    for (std::size_t i = 0; i < contexts.size(); ++i)
        asio::post(*contexts[i], [&all, i] {
            for (std::size_t c = i; c < all.size(); c += kThreads)
                all[c]->close();
        });
    guards.clear();
    for (auto& thread : threads)
        thread.join();

    std::vector<std::uint32_t> merged;
    for (const auto& part : latencies)
        merged.insert(merged.end(), part.begin(), part.end());
    std::sort(merged.begin(), merged.end());
    const double cpu = 100.0 * static_cast<double>(ticksAfter - ticksBefore) /
                       (static_cast<double>(::sysconf(_SC_CLK_TCK)) * elapsed);
    std::printf("%s: %d clients (%d seated, %d failed) in tournaments of 4 for %.1f s\n", label, clients,
                shared.seated.load(), shared.failed.load(), elapsed);
    std::printf("%s: %.0f messages/s in, %.0f relayed/s\n", label, static_cast<double>(shared.sent) / elapsed,
                static_cast<double>(merged.size()) / elapsed);
    p99 = percentile(merged, 0.99);
    std::printf("%s: latency p50 %.3f ms, p99 %.3f ms, p999 %.3f ms\n", label, percentile(merged, 0.5), p99,
                percentile(merged, 0.999));
    std::printf("%s: server CPU %.0f%% of one core\n", label, cpu);
    return shared.seated == clients;
}

void stopServer(pid_t pid) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

int main() {
    const bool smoke = bench_support::smokeRun();
    const int clients = envInt("QUADRIM_RELAY_CLIENTS", smoke ? 40 : 5000) / 4 * 4;
    const int seconds = envInt("QUADRIM_RELAY_SECONDS", smoke ? 1 : 5);
    test_support::TempFolder folder;
    std::uint16_t port = 0;
    const pid_t server = startServer(folder, "server", clients, {}, port);
    if (port == 0) {
        std::fprintf(stderr, "relay: the server did not start\n");
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
        return 1;
    }
    // The goal is for one server; the gateways on NATS print their figures beside it.
    constexpr double kGoalP99 = 2.0;
    double p99 = 0.0;
    bool seatedAll = measure("relay", {port}, {server}, clients, seconds, p99);
    stopServer(server);
    const bool metGoal = smoke || p99 <= kGoalP99;
    std::printf("relay: p99 %.3f ms against the goal of <= %.1f ms on one server%s\n", p99, kGoalP99,
                smoke ? " (smoke run: not judged)" : (metGoal ? "" : ": MISSED"));
    seatedAll = seatedAll && metGoal;

    if (!tournament_test::NatsServerProcess::installed()) {
        std::printf("relay on NATS: skipped, nats-server is not installed\n");
        return seatedAll ? 0 : 1;
    }
    tournament_test::NatsServerProcess nats;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    const pid_t gatewayA = nats.ready() ? startServer(folder, "gateway-a", clients, nats.url(), first) : -1;
    const pid_t gatewayB = nats.ready() ? startServer(folder, "gateway-b", clients, nats.url(), second) : -1;
    if (first == 0 || second == 0) {
        std::fprintf(stderr, "relay on NATS: the servers did not start\n");
        seatedAll = false;
    } else {
        // Its CPU figure is the two gateways' and nats-server's together.
        double gatewaysP99 = 0.0;
        seatedAll = measure("relay on NATS, 2 gateways", {first, second}, {gatewayA, gatewayB, nats.pid()},
                            clients, seconds, gatewaysP99) &&
                    seatedAll;
    }
    for (const pid_t pid : {gatewayA, gatewayB})
        if (pid > 0)
            stopServer(pid);
    return seatedAll ? 0 : 1;
}
