#include "multiplayer/NetworkTournamentBackend.h"

#include <pwd.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include "engine/web/BrowserPage.h"
#else
#include <asio.hpp>
#include <asio/ssl.hpp>
#endif
#include <charconv>
#include <cstdlib>
#include <deque>
#include <map>
#include <thread>
#include <vector>

#include "core/Config.h"
#include "engine/base/Log.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentEventQueue.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"
#include "netplay/FrameCodec.h"
#include "netplay/PlayerName.h"

namespace nextpeer {

namespace {

constexpr const char* kLogTag = "tournament-net";

// USER, else the password database's entry of this user, else the terminal's login name; a
// desktop session started without USER still knows who is playing.
std::string loginName() {
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0')
        return found->pw_name;
    char name[256] = {};
    if (::getlogin_r(name, sizeof name - 1) == 0 && name[0])
        return name;
    return "Player";
}

#ifndef __EMSCRIPTEN__
std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(value));
}
#endif

}  // namespace

// In the game, everything below runs on the network thread unless it says otherwise; only
// `statusMutex` guards what other threads read. A page has no threads: there it runs on the main
// loop, over the browser's WebSocket, whose callbacks come between frames.
#ifdef __EMSCRIPTEN__
struct NetworkTournamentBackend::Worker final {
    explicit Worker(Options options) : options(std::move(options)) {
        if (this->options.playerName.empty())
            this->options.playerName = loginName();
    }
    ~Worker() { disconnect(); }
    void post(std::function<void()> work) { work(); }
#else
struct NetworkTournamentBackend::Worker final {
    using Stream = asio::ssl::stream<asio::ip::tcp::socket>;

    explicit Worker(Options options) : options(std::move(options)) {
        if (this->options.playerName.empty())
            this->options.playerName = loginName();
        asio::error_code error;
        if (this->options.caFile.empty())
            tls.set_default_verify_paths(error);
        else
            tls.load_verify_file(this->options.caFile, error);
        if (error)
            setupError = "Cannot read the certificates to trust (" + this->options.caFile + ")";
        tls.set_verify_mode(asio::ssl::verify_peer);
        thread = std::thread([this] { io.run(); });
    }

    ~Worker() {
        asio::post(io, [this] {
            disconnect();
            io.stop();
        });
        if (thread.joinable())
            thread.join();
        // What the closed connection left queued (its last handlers) runs here, not in ~io_context.
        guard.reset();
        io.restart();
        io.poll();
    }

    void post(std::function<void()> work) { asio::post(io, std::move(work)); }
#endif

    // --- called on any thread ---
    void setStatus(Phase phase, std::string error = {}, int waiting = 0, int seats = 0,
                   bool matchmakingUnavailable = false) {
        const std::lock_guard<std::mutex> lock(statusMutex);
        status.phase = phase;
        status.error = std::move(error);
        status.waiting = waiting;
        status.seats = seats;
        status.matchmakingUnavailable = matchmakingUnavailable;
    }

    // --- network thread ---
    void join(const std::string& kind) {
        wantedKind = kind;
        if (isOpen() && welcomed) {
            if (!inTournament)
                sendJoin();
            return;
        }
        if (!isOpen())
            connect();
    }

    void sendJoin() {
        if (wantedKind.empty())
            return;
        {
            const std::lock_guard<std::mutex> lock(statusMutex);
            lastJoinedKind = wantedKind;
        }
        netplay::Message join;
        join.type = netplay::MessageType::JoinLobby;
        join.kind = wantedKind;
        wantedKind.clear();
        inLobby = true;
        send(join);
        setStatus(Phase::Waiting);
    }

    void cancel() {
        wantedKind.clear();
        if (isOpen() && !welcomed) {
            disconnect();
            setStatus(Phase::Offline);
            return;
        }
        if (inLobby) {
            netplay::Message leave;
            leave.type = netplay::MessageType::LeaveLobby;
            send(leave);
            inLobby = false;
            setStatus(Phase::Connected);
        }
    }

#ifdef __EMSCRIPTEN__
    bool isOpen() const {
        return socket > 0;
    }

    // The page's WebSocket (wss with TLS), to the server's WebSocket port; the browser checks the
    // certificate against its own store.
    void connect() {
        disconnect();
        welcomed = false;
        setStatus(Phase::Connecting);
        const std::string host =
            options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
        const std::string url =
            std::string(options.tls ? "wss://" : "ws://") + host + ":" + std::to_string(options.port) + "/";
        engine::Log::info(kLogTag, "connecting to " + url);
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.createOnMainThread = EM_TRUE;
        socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) {
            socket = 0;
            fail("Cannot reach the tournament server at " + host + ":" + std::to_string(options.port));
            return;
        }
        emscripten_websocket_set_onopen_callback(
            socket, this, [](int, const EmscriptenWebSocketOpenEvent* event, void* self) {
                auto* worker = static_cast<Worker*>(self);
                if (event->socket == worker->socket)
                    worker->hello();
                return EM_TRUE;
            });
        emscripten_websocket_set_onmessage_callback(
            socket, this, [](int, const EmscriptenWebSocketMessageEvent* event, void* self) {
                auto* worker = static_cast<Worker*>(self);
                if (event->socket == worker->socket)
                    worker->received(event->data, event->numBytes, event->isText);
                return EM_TRUE;
            });
        emscripten_websocket_set_onerror_callback(
            socket, this, [](int, const EmscriptenWebSocketErrorEvent* event, void* self) {
                auto* worker = static_cast<Worker*>(self);
                if (event->socket == worker->socket)
                    worker->lost(worker->welcomed
                                     ? "Lost the connection to the tournament server"
                                     : "Cannot reach the tournament server at " + worker->options.host + ":" +
                                           std::to_string(worker->options.port));
                return EM_TRUE;
            });
        emscripten_websocket_set_onclose_callback(
            socket, this, [](int, const EmscriptenWebSocketCloseEvent* event, void* self) {
                auto* worker = static_cast<Worker*>(self);
                if (event->socket == worker->socket)
                    worker->lost("Lost the connection to the tournament server");
                return EM_TRUE;
            });
    }

    // One binary message is one frame; anything else is not the server speaking.
    void received(const std::uint8_t* bytes, std::uint32_t size, EM_BOOL isText) {
        const auto result = netplay::FrameCodec::decode(bytes, size);
        // A message of a later protocol's type is skipped.
        if (!isText && result.status == netplay::FrameCodec::Status::UnknownType && result.consumed == size)
            return;
        if (isText || result.status != netplay::FrameCodec::Status::Ok || result.consumed != size) {
            fail("The tournament server sent something this game does not understand");
            return;
        }
        onMessage(result.message);
    }

    void lost(const std::string& error) {
        if (helloAgainWithFirstVersion())
            return;
        fail(lastRefusal.empty() ? error : lastRefusal);
    }

#else
    bool isOpen() const {
        return stream != nullptr;
    }

    void connect() {
        if (options.tls && !setupError.empty()) {
            fail(setupError);
            return;
        }
        const std::uint64_t generation = ++connection;
        stream = std::make_unique<Stream>(io, tls);
        welcomed = false;
        setStatus(Phase::Connecting);
        engine::Log::info(kLogTag, "connecting to " + options.host + ":" + std::to_string(options.port) +
                                       (options.tls ? " (TLS)" : ""));
        resolver.async_resolve(
            options.host, std::to_string(options.port),
            [this, generation](const asio::error_code& error, asio::ip::tcp::resolver::results_type results) {
                if (generation != connection)
                    return;
                if (error) {
                    fail("Cannot find the tournament server " + options.host);
                    return;
                }
                asio::async_connect(
                    stream->next_layer(), results,
                    [this, generation](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
                        if (generation != connection)
                            return;
                        if (error) {
                            fail("Cannot reach the tournament server at " + options.host + ":" +
                                 std::to_string(options.port));
                            return;
                        }
                        asio::error_code ignored;
                        stream->next_layer().set_option(asio::ip::tcp::no_delay(true), ignored);
                        connected(generation);
                    });
            });
    }

    void connected(std::uint64_t generation) {
        if (!options.tls) {
            hello();
            return;
        }
        // The name the certificate must carry, and the name the server is asked for (SNI).
        stream->set_verify_callback(asio::ssl::host_name_verification(options.host));
        asio::error_code notAnAddress;
        asio::ip::make_address(options.host, notAnAddress);
        if (notAnAddress)
            SSL_set_tlsext_host_name(stream->native_handle(), options.host.c_str());
        stream->async_handshake(
            asio::ssl::stream_base::client, [this, generation](const asio::error_code& error) {
                if (generation != connection)
                    return;
                if (error) {
                    fail("The tournament server's certificate is not trusted or TLS failed");
                    return;
                }
                hello();
            });
    }

#endif

    void hello() {
        netplay::Message message;
        message.type = netplay::MessageType::Hello;
        // This client skips unknown messages and takes the server's closing notice.
        message.protocolVersion = helloVersion;
        message.applicationKey = applicationKey;
        message.playerName = netplay::PlayerName::clean(options.playerName);
        send(message);
#ifdef __EMSCRIPTEN__
        if (pingTimer == 0)
            pingTimer = emscripten_set_interval(
                [](void* self) {
                    netplay::Message ping;
                    ping.type = netplay::MessageType::Ping;
                    static_cast<Worker*>(self)->send(ping);
                },
                options.pingSeconds * 1000, this);
#else
        readMore(connection);
        armPing(connection);
#endif
    }

#ifndef __EMSCRIPTEN__

    void armPing(std::uint64_t generation) {
        ping.expires_after(seconds(options.pingSeconds));
        ping.async_wait([this, generation](const asio::error_code& error) {
            if (error || generation != connection || !stream)
                return;
            netplay::Message message;
            message.type = netplay::MessageType::Ping;
            send(message);
            armPing(generation);
        });
    }

    void readMore(std::uint64_t generation) {
        auto handler = [this, generation](const asio::error_code& error, std::size_t count) {
            if (generation != connection)
                return;
            if (error) {
                if (helloAgainWithFirstVersion())
                    return;
                fail(lastRefusal.empty() ? "Lost the connection to the tournament server" : lastRefusal);
                return;
            }
            pending.insert(pending.end(), readBuffer.begin(),
                           readBuffer.begin() + static_cast<std::ptrdiff_t>(count));
            std::size_t at = 0;
            while (generation == connection) {
                const auto result = netplay::FrameCodec::decode(pending.data() + at, pending.size() - at);
                if (result.status == netplay::FrameCodec::Status::NeedMore)
                    break;
                // A message of a later protocol's type is skipped.
                if (result.status == netplay::FrameCodec::Status::UnknownType) {
                    at += result.consumed;
                    continue;
                }
                if (result.status != netplay::FrameCodec::Status::Ok) {
                    fail("The tournament server sent something this game does not understand");
                    return;
                }
                at += result.consumed;
                onMessage(result.message);
            }
            if (generation != connection)
                return;
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
            readMore(generation);
        };
        if (options.tls)
            stream->async_read_some(asio::buffer(readBuffer), handler);
        else
            stream->next_layer().async_read_some(asio::buffer(readBuffer), handler);
    }

#endif

    void onMessage(const netplay::Message& message) {
        using netplay::MessageType;
        switch (message.type) {
            case MessageType::Welcome: {
                welcomed = true;
                {
                    const std::lock_guard<std::mutex> lock(statusMutex);
                    playerId = message.playerId;
                }
                engine::Log::info(kLogTag, "connected as " + message.playerId);
                setStatus(Phase::Connected);
                sendJoin();
                break;
            }
            case MessageType::Refuse:
                // A server of the first version refuses the notices version: this client says
                // hello again in the first version once it has closed.
                if (!welcomed && message.reason == netplay::RefuseReason::WrongVersion &&
                    helloVersion != netplay::FrameCodec::kVersion) {
                    helloVersion = netplay::FrameCodec::kVersion;
                    helloAgain = true;
                    engine::Log::info(kLogTag, "the server takes only the first protocol version");
                    break;
                }
                // The server closes next; the reason is what the player reads.
                lastRefusal = "The tournament server refused: " + message.text;
                engine::Log::warning(kLogTag, lastRefusal);
                break;
            case MessageType::LobbyStatus:
                if (inLobby)
                    setStatus(Phase::Waiting, {}, message.waiting, message.seats, message.seats == 0);
                break;
            case MessageType::TournamentStart:
                startTournament(message);
                break;
            case MessageType::Payload: {
                if (!inTournament)
                    break;
                auto packet = TournamentP2PData::make();
                packet->playerId = message.sender;
                if (const auto seat = seats.find(message.sender); seat != seats.end()) {
                    packet->playerName = seat->second.playerName;
                    packet->playerIsBot = seat->second.isBot;
                }
                packet->isReliable = true;
                packet->message = message.data;
                if (events)
                    events->push(Nextpeer::kIncomingDataPacket, packet);
                break;
            }
            case MessageType::TournamentEnd:
                if (inTournament)
                    endTournament(message.ranking);
                break;
            case MessageType::ServerClosing:
                engine::Log::info(kLogTag, "the server is closing; the tournament ends within " +
                                               std::to_string(message.timeSeconds) + " s");
                if (inTournament && events)
                    events->push(Nextpeer::kServerClosing);
                break;
            default:
                break;
        }
    }

    void startTournament(const netplay::Message& message) {
        inLobby = false;
        inTournament = true;
        seats.clear();
        tournamentKind = message.kind;
        auto start = TournamentStartData::make();
        start->tournamentUuid = message.kind;
        start->tournamentName = message.tournamentName;
        start->tournamentTimeSeconds = static_cast<int>(message.timeSeconds);
        start->tournamentRandomSeed = message.seed;
        start->tournamentIsGameControlled = true;
        start->numberOfPlayers = static_cast<int>(message.players.size());
        std::string self;
        {
            const std::lock_guard<std::mutex> lock(statusMutex);
            self = playerId;
        }
        for (const auto& seat : message.players) {
            if (seat.playerId == self)
                continue;
            seats[seat.playerId] = seat;
            start->players.push_back(
                {netplay::PlayerName::clean(seat.playerName), seat.playerId, "", seat.isBot});
        }
        setStatus(Phase::Playing);
        engine::Log::info(kLogTag,
                          "tournament starts with " + std::to_string(message.players.size()) + " players");
        if (events)
            events->push(Nextpeer::kTournamentStarted, start);
    }

    // The server's ranking names players by id: the names come from the seats of the start.
    void endTournament(const std::vector<netplay::RankingEntry>& entries) {
        Ranking ranking;
        ranking.kind = tournamentKind;
        std::string self;
        {
            const std::lock_guard<std::mutex> lock(statusMutex);
            self = playerId;
        }
        for (const netplay::RankingEntry& entry : entries) {
            TournamentStanding standing;
            standing.id = entry.playerId;
            standing.score = entry.score;
            standing.hasQuit = entry.quit;
            standing.isLocal = entry.playerId == self;
            if (standing.isLocal)
                standing.name = "You";
            else if (const auto seat = seats.find(entry.playerId); seat != seats.end())
                standing.name = netplay::PlayerName::clean(seat->second.playerName);
            else
                standing.name = "Player";
            ranking.standings.push_back(std::move(standing));
        }
        inTournament = false;
        seats.clear();
        {
            const std::lock_guard<std::mutex> lock(statusMutex);
            ranking.generation = lastRanking.generation + 1;
            lastRanking = std::move(ranking);
        }
        // Still connected: the next join starts from here.
        setStatus(Phase::Connected);
        if (events)
            events->push(Nextpeer::kTournamentEnded);
    }

#ifdef __EMSCRIPTEN__
    void send(const netplay::Message& message) {
        if (!isOpen())
            return;
        auto frame = netplay::FrameCodec::encode(message);
        // Frames asked for before the socket opens (none but the hello, sent on open) are dropped.
        emscripten_websocket_send_binary(socket, frame.data(), static_cast<std::uint32_t>(frame.size()));
    }
#else
    void send(const netplay::Message& message) {
        if (!stream)
            return;
        writeQueue.push_back(netplay::FrameCodec::encode(message));
        if (!writing)
            writeNext(connection);
    }

    void writeNext(std::uint64_t generation) {
        if (writeQueue.empty() || !stream) {
            writing = false;
            return;
        }
        writing = true;
        auto handler = [this, generation](const asio::error_code& error, std::size_t) {
            if (generation != connection)
                return;
            if (error) {
                fail("Lost the connection to the tournament server");
                return;
            }
            writeQueue.pop_front();
            writeNext(generation);
        };
        if (options.tls)
            asio::async_write(*stream, asio::buffer(writeQueue.front()), handler);
        else
            asio::async_write(stream->next_layer(), asio::buffer(writeQueue.front()), handler);
    }

#endif

    // After a refusal of the notices version: connects again (the lobby wanted is kept).
    bool helloAgainWithFirstVersion() {
        if (!helloAgain)
            return false;
        helloAgain = false;
        disconnect();
        connect();
        return true;
    }

    // A lost connection mid-game ends the tournament, so the game screen closes cleanly.
    void fail(const std::string& error) {
        const bool wasPlaying = inTournament;
        disconnect();
        engine::Log::warning(kLogTag, error);
        setStatus(Phase::Failed, error);
        if (wasPlaying && events) {
            events->push(Nextpeer::kTournamentEnded);
            events->push(Nextpeer::kConnectionLost);
        }
    }

    void disconnect() {
#ifdef __EMSCRIPTEN__
        if (pingTimer != 0)
            emscripten_clear_interval(pingTimer);
        pingTimer = 0;
        if (socket > 0) {
            // Deleting it also drops its callbacks, so nothing of the old connection arrives.
            emscripten_websocket_close(socket, 1000, "");
            emscripten_websocket_delete(socket);
        }
        socket = 0;
#else
        ++connection;  // every handler of the old connection now returns at once
        resolver.cancel();
        ping.cancel();
        if (stream) {
            asio::error_code ignored;
            stream->lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            stream->lowest_layer().close(ignored);
            // Its pending handlers still refer to it: it goes once they have run.
            auto old = std::shared_ptr<Stream>(std::move(stream));
            asio::post(io, [old] {});
        }
        writeQueue.clear();
        writing = false;
        pending.clear();
#endif
        welcomed = false;
        inLobby = false;
        inTournament = false;
        lastRefusal.clear();
        seats.clear();
        const std::lock_guard<std::mutex> lock(statusMutex);
        playerId.clear();
    }

    Options options;
    std::string applicationKey;              // set once by initialize; never logged
    TournamentEventQueue* events = nullptr;  // weak; outlives the backend
#ifdef __EMSCRIPTEN__
    EMSCRIPTEN_WEBSOCKET_T socket = 0;  // 0 while not connected
    long pingTimer = 0;                 // 0 unless an interval pings
#else
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    asio::ssl::context tls{asio::ssl::context::tls_client};
    asio::ip::tcp::resolver resolver{io};
    asio::steady_timer ping{io};
    std::unique_ptr<Stream> stream;  // null while not connected
    std::uint64_t connection = 0;    // bumped by each connect and disconnect; stale handlers compare it
    std::array<std::uint8_t, 4096> readBuffer{};
    std::vector<std::uint8_t> pending;
    std::deque<std::vector<std::uint8_t> > writeQueue;
    bool writing = false;
    std::string setupError;  // the CA certificates could not be loaded; TLS connections fail with it
#endif
    // What hello says: kNoticesVersion, or kVersion for good once a server has refused it.
    std::uint16_t helloVersion = netplay::FrameCodec::kNoticesVersion;
    bool helloAgain = false;  // the server refused helloVersion; connect again when it closes
    bool welcomed = false;
    bool inLobby = false;
    bool inTournament = false;
    std::string wantedKind;                                // the lobby to join once welcomed; empty: none
    std::string lastRefusal;                               // the server's reason, shown when it then closes
    std::map<std::string, netplay::TournamentSeat> seats;  // the other players, by id
    std::string tournamentKind;                            // of the running (or last) tournament

    mutable std::mutex statusMutex;
    Status status;               // guarded by statusMutex
    std::string playerId;        // guarded by statusMutex; empty until the welcome
    Ranking lastRanking;         // guarded by statusMutex
    std::string lastJoinedKind;  // guarded by statusMutex
#ifndef __EMSCRIPTEN__
    std::thread thread;  // last: starts once everything above exists
#endif
};

std::string NetworkTournamentBackend::Status::describe() const {
    switch (phase) {
        case Phase::Offline:
            return "Not connected";
        case Phase::Connecting:
            return "Connecting\xe2\x80\xa6";
        case Phase::Waiting:
            if (matchmakingUnavailable)
                return "Matchmaking is unavailable for now; still trying\xe2\x80\xa6";
            if (seats > 0)
                return "Waiting for players (" + std::to_string(waiting) + " of " + std::to_string(seats) +
                       ")";
            return "Waiting for players";
        case Phase::Playing:
            return "Playing";
        case Phase::Connected:
            return "Connected";
        case Phase::Failed:
            return error;
    }
    return {};
}

bool NetworkTournamentBackend::parseAddress(const std::string& text, std::string& host, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    std::string name = text.substr(0, colon);
    if (name.front() == '[') {
        if (name.size() < 3 || name.back() != ']')
            return false;
        name = name.substr(1, name.size() - 2);
    } else if (name.find(':') != std::string::npos) {
        return false;  // a bare v6 address must be bracketed
    }
    unsigned value = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, code] = std::from_chars(first, last, value);
    if (code != std::errc() || end != last || value == 0 || value > 65535)
        return false;
    host = name;
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::optional<NetworkTournamentBackend::Options> NetworkTournamentBackend::optionsFromConfig() {
    const Config& config = Config::getInstance();
    Options options;
    if (!parseAddress(config.get("TOURNAMENT_SERVER"), options.host, options.port))
        return std::nullopt;
    options.tls = config.get("TOURNAMENT_TLS") == "1";
    options.caFile = config.get("TOURNAMENT_CA_FILE");
    return options;
}

NetworkTournamentBackend::NetworkTournamentBackend(Options options)
    : m_worker(std::make_unique<Worker>(std::move(options))) {}

NetworkTournamentBackend::~NetworkTournamentBackend() = default;

void NetworkTournamentBackend::initialize(const std::string& applicationKey, TournamentEventQueue* events) {
    Worker* worker = m_worker.get();
    worker->post([worker, applicationKey, events] {
        worker->applicationKey = applicationKey;
        worker->events = events;
    });
}

void NetworkTournamentBackend::launchDashboard() {
    if (m_presenter) {
        m_presenter(*this);
        return;
    }
    joinLobby(m_worker->options.kind);
}

std::string NetworkTournamentBackend::defaultPlayerName() {
    return loginName();
}

std::string NetworkTournamentBackend::getServerText() const {
    // `options` host and port never change after construction, so any thread may read them.
    const Options& options = m_worker->options;
    return (options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host) + ":" +
           std::to_string(options.port);
}

void NetworkTournamentBackend::joinLobby(const std::string& kind) {
    Worker* worker = m_worker.get();
    worker->post([worker, kind] { worker->join(kind); });
}

void NetworkTournamentBackend::cancel() {
    Worker* worker = m_worker.get();
    worker->post([worker] { worker->cancel(); });
}

NetworkTournamentBackend::Status NetworkTournamentBackend::getStatus() const {
    const std::lock_guard<std::mutex> lock(m_worker->statusMutex);
    return m_worker->status;
}

NetworkTournamentBackend::Ranking NetworkTournamentBackend::getLastRanking() const {
    const std::lock_guard<std::mutex> lock(m_worker->statusMutex);
    return m_worker->lastRanking;
}

std::string NetworkTournamentBackend::getLastJoinedKind() const {
    const std::lock_guard<std::mutex> lock(m_worker->statusMutex);
    return m_worker->lastJoinedKind;
}

void NetworkTournamentBackend::setPlayerName(const std::string& name) {
    Worker* worker = m_worker.get();
    worker->post([worker, name] { worker->options.playerName = name.empty() ? loginName() : name; });
}

std::string NetworkTournamentBackend::getCurrentPlayerId() {
    const std::lock_guard<std::mutex> lock(m_worker->statusMutex);
    return m_worker->playerId;
}

void NetworkTournamentBackend::reportScoreForCurrentTournament(std::uint32_t score) {
    Worker* worker = m_worker.get();
    worker->post([worker, score] {
        if (!worker->inTournament)
            return;
        netplay::Message message;
        message.type = netplay::MessageType::Score;
        message.score = score;
        worker->send(message);
    });
}

void NetworkTournamentBackend::pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) {
    Worker* worker = m_worker.get();
    std::vector<std::uint8_t> bytes(data, data + length);
    worker->post([worker, bytes = std::move(bytes)] {
        if (!worker->inTournament)
            return;
        netplay::Message message;
        message.type = netplay::MessageType::Payload;
        message.data = bytes;
        worker->send(message);
    });
}

void NetworkTournamentBackend::reportControlledTournamentOverWithScore(std::uint32_t score) {
    Worker* worker = m_worker.get();
    worker->post([worker, score] {
        if (!worker->inTournament)
            return;
        netplay::Message message;
        message.type = netplay::MessageType::FinalScore;
        message.score = score;
        worker->send(message);
    });
}

}  // namespace nextpeer
