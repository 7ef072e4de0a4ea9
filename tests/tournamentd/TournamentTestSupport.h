/*
 * Runs a real server over loopback and talks to it with blocking sockets, so a test reads as a
 * straight sequence of sends and waits. A ServerThread has to exist first, since its port() is
 * what a RawClient connects to, and both sides use the same key by default. RawClient gathers
 * received bytes in one buffer, and next() and nextOf() cut frames from its front, so the order of
 * calls decides what is still there to read. EventLog uses no socket of its own: it polls a queue
 * and keeps what was delivered.
 */
#pragma once
// Loopback pieces for the tournament server's tests: a server on a free port running on its own
// thread, a raw protocol client with timeouts, and a collector of a backend's events.

#include <poll.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TournamentServer.h"
#include "engine/base/Ref.h"
#include "multiplayer/TournamentEventQueue.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"
#include "netplay/FrameCodec.h"
#include "support/TempFolder.h"

namespace tournament_test {

inline constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// The hello timeout of 2 s is below the 3 s that RawClient waits by default, so a test can see a
// silent client cut without passing a longer limit.
inline tournamentd::ServerOptions quickOptions() {
    tournamentd::ServerOptions options;
    // Port 0 lets the system pick a free port; the real number is read back through
    // ServerThread::port().
    options.port = 0;
    options.applicationKey = kKey;
    options.lobbyWaitSeconds = 30;
    options.tournamentSeconds = 60;
    options.helloTimeoutSeconds = 2;
    options.idleTimeoutSeconds = 5;
    options.messagesPerSecond = 100;
    // Several threads, so the tests also catch what only shows when sockets are served in parallel.
    options.threads = 3;
    return options;
}

#ifdef QUADRIM_OPENSSL
// A key and a self-signed certificate for 127.0.0.1 under `prefix`-key.pem / `prefix`-cert.pem.
inline bool makeCertificate(const test_support::TempFolder& folder, const std::string& prefix) {
    // The command goes through a shell, hence the single quotes round the paths. -nodes leaves the
    // key without a passphrase, and the address is also put in subjectAltName because TLS clients
    // look for it there.
    const std::string command = std::string(QUADRIM_OPENSSL) +
                                " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                folder.file(prefix + "-key.pem") + "' -out '" +
                                folder.file(prefix + "-cert.pem") + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
#endif

inline netplay::Message helloMessage(const std::string& name, const std::string& key = kKey,
                                     std::uint16_t version = 1) {
    netplay::Message message;
    message.type = netplay::MessageType::Hello;
    message.protocolVersion = version;
    message.applicationKey = key;
    message.playerName = name;
    return message;
}

inline netplay::Message joinMessage(const std::string& kind) {
    netplay::Message message;
    message.type = netplay::MessageType::JoinLobby;
    message.kind = kind;
    return message;
}

class ServerThread final {
public:
    // The server has to exist before the thread that runs it starts. Members are set up in the
    // order they are declared, so m_server must stay above m_thread.
    explicit ServerThread(tournamentd::ServerOptions options = quickOptions())
        : m_server(std::make_unique<tournamentd::TournamentServer>(std::move(options))),
          m_thread([this] { m_server->run(); }) {}
    // stop() is called from the test's thread while run() goes on in the other. Without it the
    // join would wait for a run() that nobody ends, and without the join, destroying the running
    // thread would terminate the program.
    ~ServerThread() {
        m_server->stop();
        m_thread.join();
    }
    std::uint16_t port() const { return m_server->port(); }
    tournamentd::TournamentServer& server() { return *m_server; }

private:
    std::unique_ptr<tournamentd::TournamentServer> m_server;
    std::thread m_thread;
};

// A client that speaks the protocol by hand, one blocking step at a time, each with a time limit.
class RawClient final {
public:
    explicit RawClient(std::uint16_t port) : m_socket(m_io) {
        asio::error_code error;
        m_socket.connect({asio::ip::make_address("127.0.0.1"), port}, error);
        m_connected = !error;
    }
    bool connected() const { return m_connected; }

    bool sendBytes(const std::vector<std::uint8_t>& bytes) {
        asio::error_code error;
        asio::write(m_socket, asio::buffer(bytes), error);
        return !error;
    }
    bool send(const netplay::Message& message) { return sendBytes(netplay::FrameCodec::encode(message)); }
    bool hello(const std::string& name = "Raw", const std::string& key = kKey, std::uint16_t version = 1) {
        return send(helloMessage(name, key, version));
    }
    bool join(const std::string& kind) { return send(joinMessage(kind)); }

    // The next whole frame, or nothing when the time runs out or the server closes first.
    std::optional<netplay::Message> next(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            // Decoding comes before reading, since one read may bring several frames. If two
            // arrive together, the first call returns one and the second call finds the other in
            // m_pending without touching the socket.
            const auto result = netplay::FrameCodec::decode(m_pending.data(), m_pending.size());
            if (result.status == netplay::FrameCodec::Status::Ok) {
                m_pending.erase(m_pending.begin(),
                                m_pending.begin() + static_cast<std::ptrdiff_t>(result.consumed));
                return result.message;
            }
            // Only an incomplete frame is worth more reading. Bytes that can't be decoded stay in
            // the buffer, so later calls return nothing as well.
            if (result.status != netplay::FrameCodec::Status::NeedMore || !readSome(deadline))
                return std::nullopt;
        }
    }
    // The next frame of `type`, skipping others.
    std::optional<netplay::Message> nextOf(
        netplay::MessageType type, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // Passing on only what is left of the limit keeps a stream of other frames from
            // stretching the wait. The skipped frames are gone for later calls.
            auto message = next(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (!message || message->type == type)
                return message;
        }
        return std::nullopt;
    }
    // True once the server has closed the connection (within the limit).
    bool closedByServer(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Reads until the connection ends or the time is up; m_closed tells the two apart. What
        // arrives meanwhile stays in m_pending, so next() can still return it.
        while (readSome(deadline)) {
        }
        return m_closed;
    }

private:
    // Waits for one chunk and appends it to m_pending. False means nothing was added, because the
    // connection ended, the deadline passed or the poll failed; only the first of these sets
    // m_closed.
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        if (m_closed)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a millisecond rounds down to 0 and counts as run out. A negative value must
        // not reach poll(), which would then wait without end.
        if (left.count() <= 0)
            return false;
        pollfd descriptor{m_socket.native_handle(), POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
            return false;
        std::uint8_t buffer[4096];
        const ssize_t count = ::recv(m_socket.native_handle(), buffer, sizeof buffer, 0);
        // recv() gives 0 for an orderly close and a negative value for an error such as a reset;
        // both count as closed.
        if (count <= 0) {
            m_closed = true;
            return false;
        }
        m_pending.insert(m_pending.end(), buffer, buffer + count);
        return true;
    }

    asio::io_context m_io;
    asio::ip::tcp::socket m_socket;
    bool m_connected = false;
    bool m_closed = false;
    std::vector<std::uint8_t> m_pending;
};

// Says hello and returns the player id the server gave ("" when no welcome came in time).
inline std::string welcomeAs(RawClient& client, const std::string& name,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    if (!client.connected() || !client.hello(name))
        return {};
    const auto welcome = client.nextOf(netplay::MessageType::Welcome, limit);
    return welcome ? welcome->playerId : std::string();
}

// Sends a score: as a payload's 4 bytes, or as a Score or FinalScore message.
inline void sendScore(RawClient& client, netplay::MessageType type, std::uint32_t score) {
    netplay::Message message;
    message.type = type;
    if (type == netplay::MessageType::Payload)
        message.data = netplay::FrameCodec::scoreBytes(score);
    else
        message.score = score;
    client.send(message);
}

// What one backend's queue delivered, in order.
struct Event {
    std::string name;
    engine::RefPtr<nextpeer::TournamentStartData> start;
    engine::RefPtr<nextpeer::TournamentP2PData> packet;
};

class EventLog final {
public:
    nextpeer::TournamentEventQueue& queue() { return m_queue; }
    // Delivers until `done` holds for the events so far, or the limit passes.
    bool waitFor(const std::function<bool(const std::vector<Event>&)>& done,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(4000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            // Each object is tried as both types. dynamic_cast gives null where the type doesn't
            // fit, so an event of another kind keeps only its name.
            m_queue.deliver([this](const std::string& name, engine::Ref* object) {
                Event event;
                event.name = name;
                event.start = dynamic_cast<nextpeer::TournamentStartData*>(object);
                event.packet = dynamic_cast<nextpeer::TournamentP2PData*>(object);
                m_events.push_back(std::move(event));
            });
            // The predicate sees all events since the log was made, not just the new ones. It is
            // asked before the clock, so even a limit of 0 delivers once.
            if (done(m_events))
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    const std::vector<Event>& events() const { return m_events; }

private:
    nextpeer::TournamentEventQueue m_queue;
    std::vector<Event> m_events;
};

inline std::uint32_t scoreOf(const nextpeer::TournamentP2PData& packet) {
    // A packet of any other size can't hold a score and reads as 0, the same as a real score of 0.
    if (packet.message.size() != 4)
        return 0;
    // The lowest byte comes first: {44, 1, 0, 0} gives 44 + 256 = 300. Each byte is widened before
    // its shift, since shifting by 24 in a signed int could overflow.
    return static_cast<std::uint32_t>(packet.message[0]) |
           (static_cast<std::uint32_t>(packet.message[1]) << 8) |
           (static_cast<std::uint32_t>(packet.message[2]) << 16) |
           (static_cast<std::uint32_t>(packet.message[3]) << 24);
}

}  // namespace tournament_test
