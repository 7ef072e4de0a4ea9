// Relay latency of quadrim-tournamentd on loopback: many clients in tournaments of four, each
// sending score messages ten times a second, every message relayed to the three others. The server
// runs as its own process on cores of its own (QUADRIM_RELAY_SERVER_CORES, a core list as taskset
// takes it; the first four by default), the clients in processes of at most 8,000 (a process's
// descriptors are bounded) on other cores (QUADRIM_RELAY_CLIENT_CORES; up to four of the next). Beside it, in
// the same run and at the same load, two floors: a plain asio relay of the same frames (groups of four on one
// thread each, no lobby, no checks), and, when Debian's nats-server is installed, its own pub/sub round trip
// with one raw client per player on one subject per group. Prints per case p50 / p99 / p999, the server's CPU
// share and its memory per idle connection; then the same load through two gateways on that nats-server.
// QUADRIM_RELAY_CLIENTS lists the client counts ("500,2000,5000,10000,20000"; 5000 by default,
// 40 in a smoke run), QUADRIM_RELAY_SECONDS the time per case (5), QUADRIM_RELAY_SERVER_THREADS
// the server's threads (its cores by default). The goals are printed with met or MISSED.

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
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
constexpr int kConcurrentConnects = 200;

// Send and receipt are both stamped from this steady clock in this one process, so their
// difference is a true duration and the server's clock plays no part.
std::int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// An unset or empty variable gives the fallback. Other text goes through atoi and is raised to at
// least 1, so "0" and "abc" both give 1.
int envInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

// The server's user + system CPU ticks so far; -1 when /proc cannot be read (no descriptor left).
long serverTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return -1;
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

// A core list as taskset takes it ("0-3", "12,13", "4-5,8"); empty when there is none.
std::vector<int> coreList(const char* name) {
    std::vector<int> cores;
    const char* text = std::getenv(name);
    if (!text || !*text)
        return cores;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto dash = item.find('-');
        const int first = std::atoi(item.c_str());
        const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
        for (int core = first; core <= last && core >= 0 && core < CPU_SETSIZE; ++core)
            cores.push_back(core);
    }
    return cores;
}

// The servers' cores (QUADRIM_RELAY_SERVER_CORES, else the first four this process may use) and
// the clients' (QUADRIM_RELAY_CLIENT_CORES, else up to four of the next ones; the servers' only
// when there are too few).
struct Cores {
    std::vector<int> server;
    std::vector<int> clients;
};

Cores splitCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof(allowed), &allowed);
    std::vector<int> all;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &allowed))
            all.push_back(core);
    Cores cores{coreList("QUADRIM_RELAY_SERVER_CORES"), coreList("QUADRIM_RELAY_CLIENT_CORES")};
    if (cores.server.empty())
        for (std::size_t i = 0; i < all.size() && i < 4; ++i)
            cores.server.push_back(all[i]);
    if (cores.clients.empty()) {
        for (const int core : all)
            if (std::find(cores.server.begin(), cores.server.end(), core) == cores.server.end() &&
                cores.clients.size() < 4)
                cores.clients.push_back(core);
        if (cores.clients.empty())
            cores.clients = cores.server;
    }
    return cores;
}

void pin(pid_t thread, const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores)
        CPU_SET(core, &set);
    ::sched_setaffinity(thread, sizeof(set), &set);
}

// Every thread of a running process (nats-server starts its threads at once).
void pinProcess(pid_t pid, const std::vector<int>& cores) {
    std::error_code ignored;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored))
        pin(static_cast<pid_t>(std::atoi(task.path().filename().c_str())), cores);
}

// The process's resident memory in KiB; -1 when /proc cannot be read.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    if (!status)
        return -1;
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Written by the client threads and read by the thread that runs measure(), hence the atomics. A
// client adds to seated or to failed at most once, never to both, so their sum can be compared
// with the number of clients.
struct Shared {
    std::atomic<int> seated{0};
    std::atomic<int> failed{0};
    std::atomic<bool> measuring{false};
    std::atomic<long> sent{0};
};

// The 12 bytes every client sends: its score message and the time it was sent.
std::vector<std::uint8_t> timedScore(std::uint32_t score) {
    auto data = netplay::FrameCodec::scoreBytes(score);
    const std::int64_t sentAt = nowNanos();
    for (int i = 0; i < 8; ++i)
        data.push_back(static_cast<std::uint8_t>((sentAt >> (8 * i)) & 0xff));
    return data;
}

std::uint32_t microsSince(const std::uint8_t* timed) {
    std::int64_t sentAt = 0;
    for (int i = 7; i >= 0; --i)
        sentAt = (sentAt << 8) | timed[4 + static_cast<std::size_t>(i)];
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, nowNanos() - sentAt) / 1000);
}

// One client: hello, join, then it records the latency of every payload it receives. As a raw
// NATS client (the bus's floor) it subscribes to its group's subject without its own echo,
// publishes the same 12 bytes there and records what the three others publish.
class Client final : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context& io, Shared& shared, std::vector<std::uint32_t>& latencies, bool nats, int group)
        : m_socket(io), m_shared(shared), m_latencies(latencies), m_nats(nats), m_group(group) {}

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
                                   self->greet();
                                   self->read();
                               });
    }

    void sendScore() {
        if (!m_seated)
            return;
        const auto data = timedScore(++m_score);
        if (m_nats) {
            const std::string head = "PUB " + subject() + " " + std::to_string(data.size()) + "\r\n";
            std::vector<std::uint8_t> bytes(head.begin(), head.end());
            bytes.insert(bytes.end(), data.begin(), data.end());
            bytes.push_back('\r');
            bytes.push_back('\n');
            write(std::move(bytes));
        } else {
            netplay::Message payload;
            payload.type = netplay::MessageType::Payload;
            payload.data = data;
            write(netplay::FrameCodec::encode(payload));
        }
        if (m_shared.measuring)
            ++m_shared.sent;
    }

    void close() {
        // A pending read or write then completes with an error and its handler returns without
        // starting another, which releases the client and lets the context run out of work.
        asio::error_code ignored;
        m_socket.close(ignored);
    }

private:
    std::string subject() const { return "floor." + std::to_string(m_group); }
    void greet() {
        if (m_nats) {
            // Seated once the server has answered the PING, so the subscription is in place.
            const std::string text = "CONNECT {\"verbose\":false,\"pedantic\":false,\"echo\":false}\r\nSUB " +
                                     subject() + " 1\r\nPING\r\n";
            write(std::vector<std::uint8_t>(text.begin(), text.end()));
            return;
        }
        netplay::Message hello;
        hello.type = netplay::MessageType::Hello;
        hello.protocolVersion = netplay::FrameCodec::kVersion;
        hello.applicationKey = kKey;
        hello.playerName = "Bench";
        write(netplay::FrameCodec::encode(hello));
        netplay::Message join;
        join.type = netplay::MessageType::JoinLobby;
        join.kind = "QDC000000000000000001";  // the game's classic id
        write(netplay::FrameCodec::encode(join));
    }
    void write(std::vector<std::uint8_t> bytes) {
        m_queue.push_back(std::move(bytes));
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
                const std::size_t at = self->m_nats ? self->readNats() : self->readFrames();
                self->m_pending.erase(self->m_pending.begin(),
                                      self->m_pending.begin() + static_cast<std::ptrdiff_t>(at));
                self->read();
            });
    }
    std::size_t readFrames() {
        std::size_t at = 0;
        while (true) {
            const auto result = netplay::FrameCodec::decode(m_pending.data() + at, m_pending.size() - at);
            if (result.status != netplay::FrameCodec::Status::Ok)
                return at;
            at += result.consumed;
            onMessage(result.message);
        }
    }
    // NATS's text protocol: "MSG subject sid size" and the payload; PING wants a PONG.
    std::size_t readNats() {
        std::size_t at = 0;
        while (true) {
            const auto begin = m_pending.begin() + static_cast<std::ptrdiff_t>(at);
            const auto end = std::search(begin, m_pending.end(), kCrLf.begin(), kCrLf.end());
            if (end == m_pending.end())
                return at;
            const std::string line(begin, end);
            std::size_t next = at + line.size() + 2;
            if (line.rfind("MSG ", 0) == 0) {
                const std::size_t size = std::strtoul(line.c_str() + line.rfind(' ') + 1, nullptr, 10);
                if (m_pending.size() < next + size + 2)
                    return at;
                if (size == 12 && m_shared.measuring)
                    m_latencies.push_back(microsSince(m_pending.data() + next));
                next += size + 2;
            } else if (line == "PING") {
                write({'P', 'O', 'N', 'G', '\r', '\n'});
            } else if (line == "PONG" && !m_seated) {
                m_seated = true;
                ++m_shared.seated;
            } else if (line.rfind("-ERR", 0) == 0) {
                std::fprintf(stderr, "relay: nats-server says %s\n", line.c_str());
            }
            at = next;
        }
    }
    void onMessage(const netplay::Message& message) {
        if (message.type == netplay::MessageType::TournamentStart && !m_seated) {
            m_seated = true;
            ++m_shared.seated;
        } else if (message.type == netplay::MessageType::Payload && message.data.size() == 12 &&
                   m_shared.measuring) {
            m_latencies.push_back(microsSince(message.data.data()));
        }
    }

    static constexpr std::array<char, 2> kCrLf{'\r', '\n'};
    asio::ip::tcp::socket m_socket;
    Shared& m_shared;
    std::vector<std::uint32_t>& m_latencies;  // this client's thread's; microseconds
    const bool m_nats;
    const int m_group;  // its tournament of four (the NATS floor's subject)
    std::array<std::uint8_t, 8192> m_buffer{};
    std::vector<std::uint8_t> m_pending;
    std::deque<std::vector<std::uint8_t>> m_queue;
    std::uint32_t m_score = 0;
    bool m_seated = false;
};

// The single server's floor: a plain asio relay of the same frames. Connection k sits in group
// k / 4 and every group on one thread, so it takes no lock and no strand; it answers a group's
// joins with one start frame and relays each payload, stamped with its sender, to the other three.
class FloorRelay final {
public:
    explicit FloorRelay(int threads) {
        for (int i = 0; i < threads; ++i)
            m_contexts.push_back(std::make_unique<asio::io_context>());
        m_acceptor = std::make_unique<asio::ip::tcp::acceptor>(
            *m_contexts[0], asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        m_acceptor->listen(4096);
        netplay::Message start;
        start.type = netplay::MessageType::TournamentStart;
        start.kind = "QDC000000000000000001";
        m_start = std::make_shared<const std::vector<std::uint8_t>>(netplay::FrameCodec::encode(start));
    }
    std::uint16_t port() const { return m_acceptor->local_endpoint().port(); }
    void run() {
        accept();
        std::vector<std::thread> threads;
        for (auto& io : m_contexts)
            threads.emplace_back([&io] {
                auto guard = asio::make_work_guard(*io);
                io->run();
            });
        for (auto& thread : threads)
            thread.join();
    }

private:
    struct Group;
    struct Connection final : std::enable_shared_from_this<Connection> {
        explicit Connection(asio::ip::tcp::socket s) : socket(std::move(s)) {}
        asio::ip::tcp::socket socket;
        Group* group = nullptr;
        std::string sender;
        std::array<std::uint8_t, 4096> buffer{};
        std::vector<std::uint8_t> pending;
        std::vector<std::uint8_t> out;
        std::vector<std::uint8_t> sending;
        bool writing = false;
        bool flushPosted = false;

        void send(const std::vector<std::uint8_t>& frame) {
            out.insert(out.end(), frame.begin(), frame.end());
            if (writing || flushPosted)
                return;
            // As the server does: frames queued by the handlers already due leave in one write.
            flushPosted = true;
            asio::post(socket.get_executor(), [self = shared_from_this()] {
                self->flushPosted = false;
                if (!self->writing)
                    self->flush();
            });
        }
        void flush() {
            if (out.empty()) {
                writing = false;
                return;
            }
            writing = true;
            sending.swap(out);
            out.clear();
            auto self = shared_from_this();
            asio::async_write(socket, asio::buffer(sending),
                              [self](const asio::error_code& error, std::size_t) {
                                  if (!error)
                                      self->flush();
                              });
        }
        void read() {
            auto self = shared_from_this();
            socket.async_read_some(
                asio::buffer(buffer), [self](const asio::error_code& error, std::size_t count) {
                    if (error)
                        return;
                    self->pending.insert(self->pending.end(), self->buffer.begin(),
                                         self->buffer.begin() + static_cast<std::ptrdiff_t>(count));
                    std::size_t at = 0;
                    while (true) {
                        auto result =
                            netplay::FrameCodec::decode(self->pending.data() + at, self->pending.size() - at);
                        if (result.status != netplay::FrameCodec::Status::Ok)
                            break;
                        at += result.consumed;
                        self->group->onMessage(*self, result.message);
                    }
                    self->pending.erase(self->pending.begin(),
                                        self->pending.begin() + static_cast<std::ptrdiff_t>(at));
                    self->read();
                });
        }
    };
    struct Group {
        std::array<std::shared_ptr<Connection>, 4> members;
        std::shared_ptr<const std::vector<std::uint8_t>> start;
        int joined = 0;
        void onMessage(Connection& from, netplay::Message& message) {
            if (message.type == netplay::MessageType::JoinLobby && ++joined == 4) {
                for (auto& member : members)
                    member->send(*start);
            } else if (message.type == netplay::MessageType::Payload) {
                message.sender = from.sender;
                const auto frame = netplay::FrameCodec::encode(message);
                for (auto& member : members)
                    if (member && member.get() != &from)
                        member->send(frame);
            }
        }
    };

    void accept() {
        const std::size_t index = m_accepted;
        auto& io = *m_contexts[(index / 4) % m_contexts.size()];
        m_acceptor->async_accept(
            io, [this, index, &io](const asio::error_code& error, asio::ip::tcp::socket socket) {
                if (error) {
                    accept();
                    return;
                }
                ++m_accepted;
                if (index % 4 == 0) {
                    m_groups.push_back(std::make_unique<Group>());
                    m_groups.back()->start = m_start;
                }
                Group* group = m_groups.back().get();
                auto connection = std::make_shared<Connection>(std::move(socket));
                connection->group = group;
                connection->sender = "P" + std::to_string(index + 1);
                asio::post(io, [connection, group, slot = index % 4] {
                    connection->socket.set_option(asio::ip::tcp::no_delay(true));
                    group->members[slot] = connection;
                    connection->read();
                });
                accept();
            });
    }

    std::vector<std::unique_ptr<asio::io_context>> m_contexts;
    std::unique_ptr<asio::ip::tcp::acceptor> m_acceptor;
    std::shared_ptr<const std::vector<std::uint8_t>> m_start;
    std::vector<std::unique_ptr<Group>> m_groups;  // the acceptor's; each then its own thread's
    std::size_t m_accepted = 0;
};

// Runs the floor relay in a process of its own on the servers' cores; `port` receives its port.
pid_t startFloor(const std::vector<int>& cores, std::uint16_t& port) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        pin(0, cores);
        FloorRelay relay(static_cast<int>(cores.size()));
        const std::uint16_t bound = relay.port();
        if (::write(fds[1], &bound, sizeof(bound)) != sizeof(bound))
            ::_exit(1);
        ::close(fds[1]);
        relay.run();
        ::_exit(0);
    }
    ::close(fds[1]);
    if (::read(fds[0], &port, sizeof(port)) != sizeof(port))
        port = 0;
    ::close(fds[0]);
    return pid;
}

// `nats` empty: a server that is its own service; otherwise one gateway on that NATS server.
pid_t startServer(const test_support::TempFolder& folder, const std::string& name, int clients,
                  const std::string& nats, const std::vector<int>& cores, std::uint16_t& port) {
    const std::string log = folder.file(name + ".log");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(log.c_str(), "w", stderr);
        pin(0, cores);
        const std::string connections = std::to_string(clients + 16);
        const std::string threads = std::to_string(envInt("QUADRIM_RELAY_SERVER_THREADS", 0));
        if (nats.empty())
            ::execl(QUADRIM_TOURNAMENTD, QUADRIM_TOURNAMENTD, "--key", kKey, "--port", "0", "--min-players",
                    "4", "--max-players", "4", "--time", "3600", "--connections-per-address",
                    connections.c_str(), "--joins-per-minute", connections.c_str(), "--rate", "100",
                    // Seating twenty thousand may take longer than the idle time the game's pings keep.
                    "--idle-timeout", "600", "--threads", threads.c_str(), nullptr);
        else
            ::execl(QUADRIM_TOURNAMENTD, QUADRIM_TOURNAMENTD, "--key", kKey, "--port", "0", "--min-players",
                    "4", "--max-players", "4", "--time", "3600", "--connections-per-address",
                    connections.c_str(), "--joins-per-minute", connections.c_str(), "--rate", "100",
                    "--idle-timeout", "600", "--threads", threads.c_str(), "--nats", nats.c_str(), nullptr);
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
    // Needs ascending input. The position is cut down to a whole index: for 1000 values and 0.99
    // it is 989.01, thus element 989. The result turns microseconds into milliseconds.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index] / 1000.0;
}

struct Result {
    bool ran = false;  // false: the case did not run (nothing to compare against)
    int clients = 0;
    int seated = 0;
    double p50 = 0;
    double p99 = 0;
    double p999 = 0;
    double cpu = 0;               // % of one core, the processes named together; -1: not known
    double kibPerConnection = 0;  // their resident memory's growth per seated client; -1: not known
    bool all() const { return ran && seated == clients; }
};

// A process holds one descriptor per client, and a process may hold at most the hard limit
// (20,000 on some machines): larger loads run in several processes of clients.
constexpr int kClientsPerProcess = 8000;

// Moves all `size` bytes through `step` (::read or ::write), however many calls it takes.
template <typename Byte, typename Step>
bool moveAll(int fd, Byte* bytes, std::size_t size, Step step) {
    while (size > 0) {
        const ssize_t moved = step(fd, bytes, size);
        if (moved <= 0)
            return false;
        bytes += moved;
        size -= static_cast<std::size_t>(moved);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    return moveAll(fd, static_cast<const std::uint8_t*>(data), size, ::write);
}

bool readAll(int fd, void* data, std::size_t size) {
    return moveAll(fd, static_cast<std::uint8_t*>(data), size, ::read);
}

// One process of clients, those of [begin, end) (client i on port i % ports, in group i / 4), on
// `threads` threads pinned to `cores`. Tells the bench how many it seated and how many failed,
// waits for its go, sends for `seconds`, then reports what it sent and every latency it recorded.
void runClients(int toBench, int fromBench, const std::vector<std::uint16_t>& ports, int begin, int end,
                int seconds, bool nats, const std::vector<int>& cores, int threads) {
    pin(0, cores);
    const int clients = end - begin;
    Shared shared;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<std::vector<std::uint32_t>> latencies(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        contexts.push_back(std::make_unique<asio::io_context>());
    std::vector<std::shared_ptr<Client>> all;
    for (int i = 0; i < clients; ++i)
        all.push_back(std::make_shared<Client>(*contexts[static_cast<std::size_t>(i % threads)], shared,
                                               latencies[static_cast<std::size_t>(i % threads)], nats,
                                               (begin + i) / 4));
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> running;
    for (auto& io : contexts) {
        guards.push_back(asio::make_work_guard(*io));
        running.emplace_back([&io] { io->run(); });
    }
    // A few hundred connections at a time, so the listen queue never overflows.
    std::atomic<int> next{0};
    std::function<void()> connectNext = [&] {
        const int index = next++;
        if (index < clients)
            asio::post(contexts[static_cast<std::size_t>(index % threads)]->get_executor(), [&, index] {
                all[static_cast<std::size_t>(index)]->connect(
                    ports[static_cast<std::size_t>(begin + index) % ports.size()], connectNext);
            });
    };
    for (int i = 0; i < std::min(kConcurrentConnects, clients); ++i)
        connectNext();
    const auto seatDeadline = Clock::now() + std::chrono::seconds(90);
    while (shared.seated + shared.failed < clients && Clock::now() < seatDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int counts[2] = {shared.seated.load(), shared.failed.load()};
    char go = 0;
    if (writeAll(toBench, counts, sizeof counts) && readAll(fromBench, &go, 1)) {
        // Ten messages a second per client, spread evenly over a hundred slots of 1 ms (bursts
        // would measure the burst, not the relay).
        shared.measuring = true;
        const auto start = Clock::now();
        for (int tick = 0; Clock::now() - start < std::chrono::seconds(seconds); ++tick) {
            // One handler per client thread and slot: the clients of slot `tick % 100` on it.
            for (int thread = 0; thread < threads; ++thread)
                asio::post(contexts[static_cast<std::size_t>(thread)]->get_executor(),
                           [&all, clients, tick, thread, threads] {
                               for (int i = tick % 100; i < clients; i += 100)
                                   if (i % threads == thread)
                                       all[static_cast<std::size_t>(i)]->sendScore();
                           });
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * (tick + 1)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last relays land
        shared.measuring = false;
    }
    for (std::size_t i = 0; i < contexts.size(); ++i)
        asio::post(*contexts[i], [&all, i, threads] {
            for (std::size_t c = i; c < all.size(); c += static_cast<std::size_t>(threads))
                all[c]->close();
        });
    guards.clear();
    for (auto& thread : running)
        thread.join();
    std::vector<std::uint32_t> merged;
    for (const auto& part : latencies)
        merged.insert(merged.end(), part.begin(), part.end());
    const long sent = shared.sent;
    const std::uint64_t count = merged.size();
    if (go != 0)
        (void)(writeAll(toBench, &sent, sizeof sent) && writeAll(toBench, &count, sizeof count) &&
               writeAll(toBench, merged.data(), merged.size() * sizeof(std::uint32_t)));
}

// Runs the load against the servers (clients spread over their ports in turn, in processes of
// clients on `cores`) and prints its figures under `label`; `cpuOf` are the processes whose CPU
// and memory it reports.
Result measure(const std::string& label, const std::vector<std::uint16_t>& ports,
               const std::vector<pid_t>& cpuOf, int clients, int seconds, bool nats,
               const std::vector<int>& cores) {
    // -1: not known.
    const auto sumOf = [&](long (*read)(pid_t)) {
        long sum = 0;
        for (const pid_t pid : cpuOf) {
            const long value = read(pid);
            if (value < 0)
                return -1L;
            sum += value;
        }
        return sum;
    };
    const auto resident = [&] { return sumOf(residentKiB); };
    const long residentBefore = resident();
    const int processes = std::max(1, (clients + kClientsPerProcess - 1) / kClientsPerProcess);
    const int threads = std::max(1, (static_cast<int>(cores.size()) + processes - 1) / processes);
    struct Worker {
        pid_t pid = -1;
        int fromWorker = -1;
        int toWorker = -1;
    };
    std::vector<Worker> workers;
    for (int p = 0; p < processes; ++p) {
        // Whole groups of four to each process.
        const int begin = clients / 4 * p / processes * 4;
        const int end = clients / 4 * (p + 1) / processes * 4;
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            break;
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            runClients(up[1], down[0], ports, begin, end, seconds, nats, cores, threads);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        workers.push_back({pid, up[0], down[1]});
    }
    Result result;
    result.ran = true;
    result.clients = clients;
    int failed = 0;
    for (const Worker& worker : workers) {
        int counts[2] = {0, 0};
        if (readAll(worker.fromWorker, counts, sizeof counts)) {
            result.seated += counts[0];
            failed += counts[1];
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the servers settle
    const long residentAfter = resident();
    result.kibPerConnection = residentBefore < 0 || residentAfter < 0
                                  ? -1.0
                                  : static_cast<double>(residentAfter - residentBefore) /
                                        static_cast<double>(std::max(1, result.seated));

    const auto ticks = [&] { return sumOf(serverTicks); };
    const long ticksBefore = ticks();
    const auto start = Clock::now();
    for (const Worker& worker : workers) {
        const char go = 1;
        writeAll(worker.toWorker, &go, 1);
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long ticksAfter = ticks();
    long sent = 0;
    std::vector<std::uint32_t> merged;
    for (const Worker& worker : workers) {
        long part = 0;
        std::uint64_t count = 0;
        if (readAll(worker.fromWorker, &part, sizeof part) &&
            readAll(worker.fromWorker, &count, sizeof count)) {
            const std::size_t at = merged.size();
            merged.resize(at + count);
            if (!readAll(worker.fromWorker, merged.data() + at, count * sizeof(std::uint32_t)))
                merged.resize(at);
            sent += part;
        }
        ::close(worker.fromWorker);
        ::close(worker.toWorker);
        ::waitpid(worker.pid, nullptr, 0);
    }
    std::sort(merged.begin(), merged.end());
    result.cpu = ticksBefore < 0 || ticksAfter < 0
                     ? -1.0
                     : 100.0 * static_cast<double>(ticksAfter - ticksBefore) /
                           (static_cast<double>(::sysconf(_SC_CLK_TCK)) * elapsed);
    result.p50 = percentile(merged, 0.5);
    result.p99 = percentile(merged, 0.99);
    result.p999 = percentile(merged, 0.999);
    std::printf(
        "%s: %d clients (%d seated, %d failed) in groups of 4 in %d process(es) for %.1f s, %.0f "
        "messages/s in, %.0f relayed/s\n",
        label.c_str(), clients, result.seated, failed, processes, elapsed,
        static_cast<double>(sent) / elapsed, static_cast<double>(merged.size()) / elapsed);
    std::printf(
        "%s: latency p50 %.3f ms, p99 %.3f ms, p999 %.3f ms; CPU %.0f%% of one core; %.1f KiB per idle "
        "connection\n",
        label.c_str(), result.p50, result.p99, result.p999, result.cpu, result.kibPerConnection);
    std::fflush(stdout);
    return result;
}

void stopServer(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

struct Row {
    int clients = 0;
    Result floor;      // the plain relay
    Result server;     // one quadrim-tournamentd
    Result natsFloor;  // raw NATS clients
    Result gateways;   // two gateways on NATS
};

std::vector<int> clientCounts(bool smoke) {
    const char* text = std::getenv("QUADRIM_RELAY_CLIENTS");
    std::vector<int> counts;
    if (text && *text) {
        std::stringstream list(text);
        std::string item;
        while (std::getline(list, item, ','))
            if (const int count = std::atoi(item.c_str()) / 4 * 4; count > 0)
                counts.push_back(count);
    }
    if (counts.empty())
        counts.push_back(smoke ? 40 : 5000);
    return counts;
}

Row runCase(const test_support::TempFolder& folder, const Cores& cores, int clients, int seconds) {
    Row row;
    row.clients = clients;
    const std::string n = std::to_string(clients);
    std::uint16_t port = 0;
    const pid_t floor = startFloor(cores.server, port);
    if (port != 0)
        row.floor = measure("floor relay, " + n, {port}, {floor}, clients, seconds, false, cores.clients);
    stopServer(floor);

    port = 0;
    const pid_t server = startServer(folder, "server-" + n, clients, {}, cores.server, port);
    if (port != 0)
        row.server = measure("one server, " + n, {port}, {server}, clients, seconds, false, cores.clients);
    else
        std::fprintf(stderr, "relay: the server did not start\n");
    stopServer(server);

    if (!tournament_test::NatsServerProcess::installed())
        return row;
    {
        tournament_test::NatsServerProcess nats;
        if (nats.ready()) {
            pinProcess(nats.pid(), cores.server);
            const std::uint16_t natsPort = static_cast<std::uint16_t>(std::atoi(nats.url().c_str() + 17));
            row.natsFloor =
                measure("NATS floor, " + n, {natsPort}, {nats.pid()}, clients, seconds, true, cores.clients);
        }
    }
    tournament_test::NatsServerProcess nats;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    pid_t gatewayA = -1;
    pid_t gatewayB = -1;
    if (nats.ready()) {
        pinProcess(nats.pid(), cores.server);
        gatewayA = startServer(folder, "gateway-a-" + n, clients, nats.url(), cores.server, first);
        gatewayB = startServer(folder, "gateway-b-" + n, clients, nats.url(), cores.server, second);
    }
    if (first != 0 && second != 0)
        // Its CPU and memory are the two gateways' and nats-server's together.
        row.gateways = measure("two gateways, " + n, {first, second}, {gatewayA, gatewayB, nats.pid()},
                               clients, seconds, false, cores.clients);
    else
        std::fprintf(stderr, "relay on NATS: the gateways did not start\n");
    stopServer(gatewayA);
    stopServer(gatewayB);
    return row;
}

std::string cell(const Result& result) {
    if (!result.ran)
        return "-";
    char text[96];
    std::snprintf(text, sizeof(text), "%.2f / %.2f / %.2f ms, %.0f%%, %.1f KiB%s", result.p50, result.p99,
                  result.p999, result.cpu, result.kibPerConnection, result.all() ? "" : ", NOT ALL SEATED");
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

// Prints one goal with its figures; true when it is met (always in a smoke run, which judges none).
bool goal(bool smoke, bool met, const std::string& text) {
    std::printf("goal: %s: %s\n", text.c_str(), smoke ? "not judged (smoke run)" : (met ? "met" : "MISSED"));
    return smoke || met;
}

}  // namespace

int main() {
    const bool smoke = bench_support::smokeRun();
    const int seconds = envInt("QUADRIM_RELAY_SECONDS", smoke ? 1 : 5);
    // Twenty thousand clients and their servers need more descriptors than a shell's default.
    // The bench holds every client's socket and each server one per client: with privilege the hard
    // limit is raised too, else the soft one goes up to it.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        const rlim_t wanted = 65536;
        rlimit raised{std::max(limit.rlim_cur, wanted), std::max(limit.rlim_max, wanted)};
        if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    }
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const auto counts = clientCounts(smoke);
    const int most = *std::max_element(counts.begin(), counts.end());
    // A process of clients holds each of its clients' sockets and each server one per client.
    if (limit.rlim_cur < static_cast<rlim_t>(most) + 256)
        std::printf(
            "relay: the descriptor limit (%llu) is below what %d clients need; their case shows "
            "failed connections (raise the hard limit, ulimit -Hn, with privilege)\n",
            static_cast<unsigned long long>(limit.rlim_cur), most);
    const Cores cores = splitCores();
    std::printf("relay: servers on %zu cores, clients on %zu others; load average %.2f\n",
                cores.server.size(), cores.clients.size(), [] {
                    double load[1] = {0};
                    return ::getloadavg(load, 1) == 1 ? load[0] : 0.0;
                }());
    test_support::TempFolder folder;
    std::vector<Row> rows;
    for (const int clients : counts)
        rows.push_back(runCase(folder, cores, clients, seconds));

    std::printf(
        "\n| clients | floor relay | one server | NATS floor | two gateways |\n|---|---|---|---|---|\n");
    for (const auto& row : rows)
        std::printf("| %d | %s | %s | %s | %s |\n", row.clients, cell(row.floor).c_str(),
                    cell(row.server).c_str(), cell(row.natsFloor).c_str(), cell(row.gateways).c_str());
    std::printf(
        "(p50 / p99 / p999, CPU of one core, resident memory per idle connection; -1: not known)\n\n");

    bool ok = true;
    for (const auto& row : rows) {
        const std::string n = std::to_string(row.clients) + " clients";
        ok = row.server.all() && ok;
        if (row.clients <= 10000)
            ok = goal(smoke, row.server.all() && row.server.p99 <= 2.0,
                      "one server p99 <= 2 ms at " + n + " (" + number(row.server.p99) + " ms)") &&
                 ok;
        if (row.clients == 2000 && row.floor.ran)
            ok = goal(smoke, row.server.p99 <= 1.5 * row.floor.p99,
                      "one server p99 <= 1.5 x the floor relay's at " + n + " (ratio " +
                          number(row.server.p99 / std::max(0.001, row.floor.p99)) + ")") &&
                 ok;
        if (row.clients <= 5000 && row.natsFloor.ran && row.gateways.ran)
            ok = goal(smoke, row.gateways.all() && row.gateways.p50 <= 2.0 * row.natsFloor.p50,
                      "two gateways p50 <= 2 x the NATS floor's at " + n + " (ratio " +
                          number(row.gateways.p50 / std::max(0.001, row.natsFloor.p50)) + ")") &&
                 ok;
        ok = goal(smoke, row.server.kibPerConnection >= 0 && row.server.kibPerConnection <= 20.0,
                  "one server <= 20 KiB per idle connection at " + n + " (" +
                      number(row.server.kibPerConnection) + " KiB)") &&
             ok;
        if (row.clients >= 20000)
            ok = goal(smoke, row.server.all(), "every one of " + n + " connects to one server") && ok;
    }
    if (!tournament_test::NatsServerProcess::installed())
        std::printf("relay on NATS: skipped, nats-server is not installed\n");
    return ok ? 0 : 1;
}
