#pragma once
// The tournament server: accepts clients (plain TCP or TLS), checks their hello, seats the players
// of each lobby in tournaments, relays their payloads within a tournament and ends it when every
// player has a final score or its time is up. Its lobbies, seating and tournament ends live on one
// logic strand; each connection's socket work runs on a strand of its own, and a seated player's
// payloads and scores go from there to its tournament's relay (TournamentRelay, one lock per
// tournament), so with several threads tournaments relay in parallel. Who waits in a lobby and what
// happens in a tournament goes through its bus: in process by default, or NATS (`--nats`), where
// several servers are gateways of one service and keep a copy of each tournament one of their
// players sits in.

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ServerOptions.h"
#include "ServerStats.h"
#include "TournamentBus.h"
#include "TournamentRelay.h"
#include "WebSocketListener.h"
#include "netplay/Message.h"

namespace tournamentd {

class ClientSession;

class TournamentServer final {
public:
    // Binds at once (throws std::system_error when it cannot, or when TLS files do not load).
    explicit TournamentServer(ServerOptions options);
    ~TournamentServer();
    TournamentServer(const TournamentServer&) = delete;
    TournamentServer& operator=(const TournamentServer&) = delete;

    std::uint16_t port() const { return m_port; }
    // The WebSocket port (0 without one).
    std::uint16_t webSocketPort() const { return m_webSocket ? m_webSocket->port() : 0; }
    // Any thread: a new client over another byte stream (a connected stream socket's descriptor,
    // owned from now on; any TLS is the stream's own), with the same limits as a TCP client.
    void adoptStream(int descriptor, const std::string& address);
    // Serves on `threads` threads (this one included) until stop(); returns when every connection
    // is closed.
    void run();
    // SIGTERM and SIGINT stop the server (the program; tests stop it themselves).
    void stopOnSignals();
    // Any thread: refuses every client with "the server is stopping" and makes run() return.
    void stop();
    // Any thread: no one new is seated (waiting and idle clients are refused "the server is
    // stopping"); running tournaments may finish within `graceSeconds`, then stop().
    void drain(double graceSeconds);
    // Any thread: takes the settings that can change while serving (joins per minute, connections
    // per address, the lobby wait, the TLS certificate and key) and logs what changed; a
    // certificate that does not load keeps the old one and is logged as an error.
    void reload(const ServerOptions& options);
    // Adds a hook run on the logic strand when the server stops, so that what waits on its
    // threads (signals, timers) lets run() return. Before run().
    void onStop(std::function<void()> hook) { m_onStop.push_back(std::move(hook)); }
    // Any thread: `done` gets the server's figures, on the logic strand.
    void snapshot(std::function<void(const ServerStats&)> done);
    // Any thread: one more client refused or cut for this reason.
    void countRefusal(netplay::RefuseReason reason) {
        m_refusals[static_cast<std::size_t>(reason) % m_refusals.size()].fetch_add(1,
                                                                                   std::memory_order_relaxed);
    }

    // Any thread: a payload of a player seated here (or of a bot), from its connection's strand
    // or the logic strand: relayed at once to the players here, and on NATS sent round the bus.
    void payloadFromSession(TournamentRelay& relay, const std::string& sender,
                            const std::vector<std::uint8_t>& data);
    // Any thread: a seated player's current score, from its connection's strand: kept by the
    // relay, and on NATS sent round the bus.
    void scoreFromSession(TournamentRelay& relay, const std::string& sender, std::uint32_t score);
    // Any thread: payload copies relayed to players.
    void countRelayed(std::size_t copies) { m_relayedFrames.fetch_add(copies, std::memory_order_relaxed); }
    // The strand every lobby, seating and tournament change lives on (payloads are relayed by
    // their senders' strands and the bus's delivery threads, see TournamentRelay).
    const asio::strand<asio::io_context::executor_type>& logic() const { return m_logic; }
    // Sessions call these on the logic strand.
    void handle(ClientSession& session, const netplay::Message& message);
    // The session leaves its lobby or tournament (once, before its socket closes).
    void sessionClosing(ClientSession& session);
    // The session is gone.
    void sessionClosed(ClientSession& session);
    // Logic strand: a line naming the connection and its player.
    void log(const ClientSession& session, const std::string& text);
    // Any thread: a line naming the connection.
    void logConnection(std::uint64_t connection, const std::string& text);

    // Any thread.
    std::size_t tournamentsStarted() const { return m_tournamentsStarted.load(); }
    // After run(): true when the server stopped because its bus stayed out of reach.
    bool failed() const { return m_failed; }

private:
    struct Seat {
        std::string playerId;
        std::string playerName;
        std::string gateway;  // the gateway holding the player ("" in process and for bots)
        bool isBot = false;
        std::weak_ptr<ClientSession> session;  // empty for bots and players who left
        bool finished = false;
        bool quit = false;
        // This gateway's own players on a shared bus: what is sent again until the end.
        std::optional<TournamentEvent> ending;  // the final score or the quit
    };
    struct Tournament {
        explicit Tournament(const asio::strand<asio::io_context::executor_type>& logic)
            : endTimer(logic), botTimer(logic), sendAgainTimer(logic) {}
        std::uint64_t id = 0;
        std::string kind;
        std::vector<Seat> seats;
        asio::steady_timer endTimer;
        asio::steady_timer botTimer;
        asio::steady_timer sendAgainTimer;       // on a shared bus only
        int botTicks = 0;                        // bot timer rounds so far
        std::shared_ptr<TournamentRelay> relay;  // its seated players here
        bool ended = false;
    };
    struct Lobby {
        explicit Lobby(const asio::strand<asio::io_context::executor_type>& logic) : waitTimer(logic) {}
        std::vector<std::weak_ptr<ClientSession>> waiting;  // arrival order
        asio::steady_timer waitTimer;
        bool timerArmed = false;
    };

    void accept();
    // Logic strand: a new session, counted and limited; `from` ends its log line (":port").
    void admit(asio::ip::tcp::socket socket, const std::string& address, const std::string& from, bool tls);
    void acceptFailed(const asio::error_code& error);
    void holdSpareDescriptors();
    void releaseSpareDescriptors();
    // Counts a lobby join from `address`; true when it is over the limit per minute.
    bool overJoinRate(const std::string& address);
    void onHello(ClientSession& session, const netplay::Message& message);
    void joinLobby(ClientSession& session, const std::string& kind);
    void leaveLobby(ClientSession& session);
    void lobbyWaitOver(const std::string& kind);
    // Lets the bus stop listening to a kind nothing here waits or plays in.
    void releaseIfUnused(const std::string& kind);
    void lobbyUnavailable(const std::string& kind);
    void gatewayLost(const std::string& gateway);
    void joinAgain();
    // On a shared bus, every few seconds: this server's waiting players are still in the lobbies.
    void keepLobbies();
    // The bus's handlers.
    void lobbyStatus(const std::string& kind, std::size_t waiting);
    void startTournament(const TournamentPlan& plan);
    void tournamentEvent(std::uint64_t id, const TournamentEvent& event);
    void publish(Tournament& tournament, TournamentEvent::Type type, const std::string& playerId,
                 std::uint32_t score = 0, std::vector<std::uint8_t> data = {});
    void sendAgain(std::uint64_t id);
    void relay(Tournament& tournament, const std::string& sender, const std::vector<std::uint8_t>& data);
    // Any thread (the bus's delivery): true when the tournament's relay took the payload or score.
    bool payloadFromBus(std::uint64_t id, const TournamentEvent& event);
    void finishSeat(Tournament& tournament, Seat& seat, std::uint32_t score);
    void playerLeft(Tournament& tournament, const std::string& playerId);
    void botTick(std::uint64_t id);
    void checkEnd(Tournament& tournament);
    void endTournament(std::uint64_t id, const char* why);
    Tournament* findTournament(std::uint64_t id);
    Seat* findSeat(Tournament& tournament, const std::string& playerId);

    ServerOptions m_options;
    asio::io_context m_io;
    asio::strand<asio::io_context::executor_type> m_logic{asio::make_strand(m_io)};
    asio::ssl::context m_tls{asio::ssl::context::tls_server};
    bool m_useTls = false;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_drainTimer{m_logic};  // the grace of drain()
    bool m_draining = false;                   // logic strand
    std::vector<std::function<void()>> m_onStop;
    std::array<std::atomic<std::uint64_t>, 32> m_refusals{};  // by RefuseReason
    std::atomic<std::uint64_t> m_relayedFrames{0};
    // On a shared bus: the running tournaments' relays by id, for the bus's delivery threads.
    std::mutex m_relaysMutex;
    std::map<std::uint64_t, std::shared_ptr<TournamentRelay>> m_relays;  // guarded
    asio::steady_timer m_acceptPause{m_logic};  // the pause after running out of descriptors
    asio::steady_timer m_keepTimer{m_logic};    // keepLobbies
    std::size_t m_maxConnections = 0;
    std::array<int, 2> m_spareDescriptors{-1, -1};  // /dev/null, held for when the others run out // every
                                                    // open session counts, refused ones until closed
    std::uint16_t m_port = 0;
    std::unique_ptr<asio::signal_set> m_signals;  // null unless stopOnSignals()
    bool m_stopping = false;
    bool m_failed = false;  // stopped because the bus stayed out of reach
    std::uint64_t m_nextConnection = 0;
    std::uint64_t m_nextPlayer = 0;
    std::atomic<std::size_t> m_tournamentsStarted{0};  // written on the server's thread, read anywhere
    std::map<ClientSession*, std::shared_ptr<ClientSession>> m_sessions;
    std::map<std::string, int> m_connectionsByAddress;
    struct JoinWindow {
        std::chrono::steady_clock::time_point start{};
        int count = 0;  // joins since start
    };
    std::map<std::string, JoinWindow> m_joinsByAddress;                  // by address; pruned past 4,096
    std::map<std::string, std::unique_ptr<Lobby>> m_lobbies;             // by kind; this server's players
    std::map<std::uint64_t, std::unique_ptr<Tournament>> m_tournaments;  // by id
    std::mt19937 m_random{std::random_device{}()};                       // seeds, bot scores
    // Last, so it goes first: NATS stops delivering before the tables it delivers to go.
    std::unique_ptr<TournamentBus> m_bus;
    // Null without --ws-port. Goes before the bus and the sessions' executor it hands streams to.
    std::unique_ptr<WebSocketListener> m_webSocket;
};

}  // namespace tournamentd
