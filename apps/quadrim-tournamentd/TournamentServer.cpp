/*
 * Accepts game clients over TCP and WebSocket, gathers them in lobbies by kind and runs timed
 * tournaments that end in a ranking. A message passes from handle() to the bus, whose callbacks
 * come back as lobby statuses, seating plans and tournament events, so a player's end takes the
 * same path on one server as on many. Sessions, lobbies and tournaments belong to the logic
 * strand; stop(), drain(), reload() and snapshot() post their work to it. Scores and payloads can
 * go around that strand through a tournament's relay, with m_relays guarded by its own mutex. When
 * the bus spans gateways, each gateway with players in a tournament keeps its own copy of it.
 */
#include "TournamentServer.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>
#include <thread>

#include "ClientSession.h"
#include "InProcessBus.h"
#include "NatsBus.h"
#include "engine/base/Log.h"
#include "netplay/FrameCodec.h"
#include "netplay/PlayerName.h"

namespace tournamentd {

namespace {

constexpr const char* kTag = "tournamentd";
// The longest lobby kind a client may ask for, in bytes: 64 still passes, 65 is refused as a
// malformed frame.
constexpr std::size_t kMaxKindLength = 64;
// How often a gateway makes sure its waiting players are still in the shared lobbies.
constexpr auto kKeepEvery = std::chrono::seconds(2);
// How often a gateway sends its players' latest payload and end again.
constexpr auto kSendAgainEvery = std::chrono::seconds(1);
constexpr const char* kServerFull = "the server is full; try again in a minute";
constexpr const char* kClosingNotice = "the server is closing: this tournament ends soon";

// Options hold fractional seconds while the timers want whole clock ticks; the cast cuts off what
// is smaller than a tick, so 2.5 becomes 2500 ms.
std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(value));
}

// Compares without stopping at the first difference, so the time taken tells nothing of the key.
bool sameKey(const std::string& a, const std::string& b) {
    // This has to come first: the loop below indexes b by a's length.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of each pair of bytes: 0x41 against 0x43 leaves 0x02 set, and no
    // later pair can clear it, so zero at the end means equal.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Descriptors kept for what is not a client: the NATS connection, TLS files, the log, asio's own.
constexpr int kReservedDescriptors = 64;
// How long accepting pauses when no descriptor is left; the listen queue holds the callers.
constexpr auto kAcceptBackOff = std::chrono::milliseconds(100);

// Raises the soft descriptor limit to the hard one; returns the limit now in force.
int raiseDescriptorLimit() {
    // If the limit cannot be read, 1024 is assumed, which leaves room for 960 clients after the
    // reserve.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    // A process may raise its soft limit up to the hard one without privileges.
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // The new value is taken over only when the system accepted it, so the result is the limit
        // really in force.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // An unlimited value does not fit an int; capping at 2^30 keeps the cast below in range.
    constexpr rlim_t kLargest = 1 << 30;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kLargest));
}

}  // namespace

// Sets up the bus, TLS and the listening socket in that order, then starts accepting. A bad
// address, a port in use or an unreadable certificate throws out of the constructor, because these
// calls use the throwing forms. The posted and asynchronous work does not run before run() drives
// m_io.
TournamentServer::TournamentServer(ServerOptions options)
    : m_options(std::move(options)), m_acceptor(m_logic) {
    SeatingRules rules;
    rules.minPlayers = static_cast<std::size_t>(m_options.minPlayers);
    rules.maxPlayers = static_cast<std::size_t>(m_options.maxPlayers);
    rules.bots = m_options.bots;
    TournamentBus::Handlers handlers;
    handlers.lobbyStatus = [this](const std::string& kind, std::size_t waiting) {
        lobbyStatus(kind, waiting);
    };
    handlers.tournamentStarts = [this](const TournamentPlan& plan) { startTournament(plan); };
    handlers.tournamentEvent = [this](std::uint64_t id, const TournamentEvent& event) {
        tournamentEvent(id, event);
    };
    // The answer tells the bus whether a running tournament here took the event; see
    // payloadFromBus().
    handlers.tournamentUpdate = [this](std::uint64_t id, const TournamentEvent& event) {
        return payloadFromBus(id, event);
    };
    handlers.lobbyUnavailable = [this](const std::string& kind) { lobbyUnavailable(kind); };
    handlers.gatewayLost = [this](const std::string& gateway) { gatewayLost(gateway); };
    handlers.lobbiesLost = [this] { joinAgain(); };
    // The flag is set at once, while stop() only queues its work on the logic strand.
    handlers.busLost = [this] {
        m_failed = true;
        stop();
    };
    // With no NATS address the lobbies and tournaments live in this process alone.
    if (m_options.nats.empty()) {
        m_bus = std::make_unique<InProcessBus>(rules, std::move(handlers));
    } else {
        NatsSettings settings;
        settings.urls = m_options.nats;
        settings.replicas = m_options.natsReplicas;
        settings.outageSeconds = m_options.natsOutageSeconds;
        settings.leaseSeconds = m_options.gatewayLeaseSeconds;
        m_bus = std::make_unique<NatsBus>(settings, m_logic, rules, std::move(handlers));
    }
    if (!m_options.tlsCert.empty()) {
        // What remains after these exclusions is TLS 1.2 and newer.
        m_tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1);
        m_tls.use_certificate_chain_file(m_options.tlsCert);
        m_tls.use_private_key_file(m_options.tlsKey, asio::ssl::context::pem);
        // Set only after both files have loaded, so a true value means the context can serve
        // handshakes; reload() relies on it too.
        m_useTls = true;
    }
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(m_options.bindAddress), m_options.port);
    m_acceptor.open(endpoint.protocol());
    // Lets a restarted server bind while connections of the previous run still linger in
    // TIME_WAIT; it has an effect only if set before bind().
    m_acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen();
    // Read back from the socket because port 0 asks the system to choose one.
    m_port = m_acceptor.local_endpoint().port();
    // Only a shared lobby needs its waiting players confirmed again and again; the posted call
    // starts a loop that re-arms itself.
    if (m_bus->spansGateways())
        asio::post(m_logic, [this] { keepLobbies(); });
    engine::Log::info(kTag, "listening on " + m_options.bindAddress + ":" + std::to_string(m_port) +
                                (m_useTls ? " (TLS)" : ""));
    const int descriptors = raiseDescriptorLimit();
    // With a descriptor limit of 1024 this gives 960. An option of 0 then means 960 connections,
    // 500 means 500, and 2000 is kept as 2000 with the warning below.
    const int fits = std::max(1, descriptors - kReservedDescriptors);
    m_maxConnections =
        static_cast<std::size_t>(m_options.maxConnections > 0 ? m_options.maxConnections : fits);
    if (m_options.maxConnections > fits)
        engine::Log::warning(kTag, "--max-connections " + std::to_string(m_options.maxConnections) +
                                       " is above what the descriptor limit (" + std::to_string(descriptors) +
                                       ") leaves for clients (" + std::to_string(fits) + ")");
    engine::Log::info(kTag, "at most " + std::to_string(m_maxConnections) +
                                " connections (descriptor limit " + std::to_string(descriptors) + ")");
    // Taken before the first accept, so that acceptFailed() has descriptors to give back when they
    // run out.
    holdSpareDescriptors();
    accept();
    // A negative port turns WebSocket off; 0 does not.
    if (m_options.webSocketPort >= 0)
        m_webSocket = std::make_unique<WebSocketListener>(
            m_options,
            [this](int descriptor, const std::string& address) { adoptStream(descriptor, address); });
}

// The spares are plain numbers that no object closes by itself.
TournamentServer::~TournamentServer() {
    releaseSpareDescriptors();
}

// Drives m_io on the calling thread and its helpers, and returns once no work is left on it. That
// is why stop() closes, cancels or refuses whatever would still wait.
void TournamentServer::run() {
    std::vector<std::thread> helpers;
    int threads = m_options.threads;
    // 0 asks for one thread per usable core, between 1 and 64; a number set in the options is
    // taken as it is.
    if (threads == 0) {
        // The cores this process may run on (taskset narrows them), not every core of the machine.
        cpu_set_t cores;
        CPU_ZERO(&cores);
        // The call fails when the machine has more cores than cpu_set_t can hold; one thread is
        // the fallback.
        threads = ::sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 1;
        threads = std::clamp(threads, 1, 64);
    }
    // Counting starts at 1 because the calling thread is one of them: 4 threads means 3 helpers.
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back([this] { m_io.run(); });
    m_io.run();
    for (auto& helper : helpers)
        helper.join();
}

// The set is built on the logic strand, so its handler runs in turn with the rest of the logic.
// stop() cancels the set, since a pending wait would keep run() from returning.
void TournamentServer::stopOnSignals() {
    m_signals = std::make_unique<asio::signal_set>(m_logic, SIGINT, SIGTERM);
    m_signals->async_wait([this](const asio::error_code& error, int signal) {
        if (!error) {
            engine::Log::info(kTag, "signal " + std::to_string(signal));
            stop();
        }
    });
}

// May be called from any thread and more than once: the work is posted and m_stopping lets only
// the first run through. The order matters: new connections are shut out first, then tournaments
// end while their players are still connected to get the ranking, and the sessions are refused
// last.
void TournamentServer::stop() {
    asio::post(m_logic, [this] {
        if (m_stopping)
            return;
        m_stopping = true;
        engine::Log::info(kTag, "stopping");
        asio::error_code ignored;
        m_acceptor.close(ignored);
        if (m_webSocket)
            m_webSocket->stop();
        // A cancelled timer calls its handler with an error, and each of these handlers returns on
        // that without arming itself again.
        m_acceptPause.cancel();
        m_drainTimer.cancel();
        m_keepTimer.cancel();
        m_bus->shutdown();
        if (m_signals)
            m_signals->cancel(ignored);
        for (const auto& hook : m_onStop)
            hook();
        for (auto& [id, lobby] : m_lobbies)
            lobby->waitTimer.cancel();
        // The ids are gathered first, so that endTournament() works outside the walk over
        // m_tournaments.
        std::vector<std::uint64_t> running;
        // Only unfinished seats with a live session here publish a quit. Bots, players of other
        // gateways and players who have left hold no session, so they are passed over.
        for (auto& [id, tournament] : m_tournaments) {
            running.push_back(id);
            // The other gateways' players see this server's players quit.
            if (m_bus->spansGateways())
                for (const Seat& seat : tournament->seats)
                    if (!seat.finished && !seat.session.expired())
                        publish(*tournament, TournamentEvent::Type::Quit, seat.playerId);
        }
        for (const std::uint64_t id : running)
            endTournament(id, "the server stops");
        // A copy, because a session that closes is erased from m_sessions, which would upset a
        // loop over the map itself. It also keeps each session alive until the loop is done.
        auto sessions = m_sessions;
        for (auto& [raw, session] : sessions)
            session->refuse(netplay::RefuseReason::ServerStopping);
        // Refusing took the waiting players out of the shared lobbies; this sends it all now.
        if (auto* nats = dynamic_cast<NatsBus*>(m_bus.get()))
            nats->flush();
    });
}

// Shuts out new players but lets running tournaments finish. The server then stops at whichever
// comes first: the end of the last tournament, seen in endTournament(), or the end of the grace
// time. A second call changes nothing, so the first grace time stands.
void TournamentServer::drain(double graceSeconds) {
    asio::post(m_logic, [this, graceSeconds] {
        if (m_stopping || m_draining)
            return;
        m_draining = true;
        engine::Log::info(kTag, "draining: no one new is seated; " + std::to_string(m_tournaments.size()) +
                                    " tournament(s) running may finish within " +
                                    std::to_string(static_cast<int>(graceSeconds)) + " s");
        asio::error_code ignored;
        m_acceptor.close(ignored);
        m_acceptPause.cancel();
        for (auto& [kind, lobby] : m_lobbies)
            lobby->waitTimer.cancel();
        // Copied for the same reason as in stop(); the copy serves the closing notice below as
        // well.
        auto sessions = m_sessions;
        for (auto& [raw, session] : sessions)
            if (session->state() != ClientSession::State::InTournament)
                session->refuse(netplay::RefuseReason::ServerStopping);
        // With nothing running, no tournament's end would ever trigger the stop. One that has
        // ended but is not erased yet still counts here; its erasure finds m_draining set and
        // stops the server.
        if (m_tournaments.empty()) {
            stop();
            return;
        }
        // The players still playing learn why the tournament may end before its time.
        netplay::Message closing;
        closing.type = netplay::MessageType::ServerClosing;
        // Rounded up so that players are not told less time than they have: 2.1 s is sent as 3,
        // and a negative grace as 0.
        closing.timeSeconds = static_cast<std::uint32_t>(std::max(0.0, std::ceil(graceSeconds)));
        closing.text = kClosingNotice;
        for (auto& [raw, session] : sessions)
            if (!session->leaving() && session->state() == ClientSession::State::InTournament &&
                session->takesNotices())
                session->send(closing);
        // stop() cancels this timer when the last tournament ends sooner, and the handler then
        // returns on the error.
        m_drainTimer.expires_after(seconds(graceSeconds));
        m_drainTimer.async_wait([this](const asio::error_code& error) {
            if (error)
                return;
            engine::Log::info(kTag, "drain grace over");
            stop();
        });
    });
}

// Takes over only the join rate, the connections per address, the lobby wait and the TLS files;
// other options stay as they were at the start. The options are copied into the posted work, as
// the caller's object may be gone when it runs.
void TournamentServer::reload(const ServerOptions& options) {
    asio::post(m_logic, [this, options] {
        std::string changed;
        // Changes a setting only if it differs and records it for the log line, so a limit going
        // from 8 to 16 adds "connections-per-address=16".
        const auto note = [&](const char* name, auto& current, const auto& wanted) {
            if (current == wanted)
                return;
            current = wanted;
            std::ostringstream text;
            text << name << "=" << wanted;
            changed += (changed.empty() ? "" : " ") + text.str();
        };
        note("joins-per-minute", m_options.joinsPerMinute, options.joinsPerMinute);
        note("connections-per-address", m_options.connectionsPerAddress, options.connectionsPerAddress);
        // A lobby whose wait is already running keeps its old end; the new value counts from the
        // next time a timer is armed.
        note("lobby-wait", m_options.lobbyWaitSeconds, options.lobbyWaitSeconds);
        // A server started without TLS cannot be switched to it here, because m_useTls is set only
        // in the constructor.
        if (m_useTls && !options.tlsCert.empty()) {
            // Loaded into a spare context first, so that a bad file leaves the served one whole;
            // connections made before keep the certificate they started with.
            try {
                asio::ssl::context trial(asio::ssl::context::tls_server);
                trial.use_certificate_chain_file(options.tlsCert);
                trial.use_private_key_file(options.tlsKey, asio::ssl::context::pem);
                // Reached only when the spare context took both files, which shows that they can
                // be read and that the key fits the certificate.
                m_tls.use_certificate_chain_file(options.tlsCert);
                m_tls.use_private_key_file(options.tlsKey, asio::ssl::context::pem);
                m_options.tlsCert = options.tlsCert;
                m_options.tlsKey = options.tlsKey;
                changed +=
                    std::string(changed.empty() ? "" : " ") + "tls-cert=" + options.tlsCert + " (loaded)";
            } catch (const std::exception& failure) {
                engine::Log::error(kTag, "reload: the TLS certificate " + options.tlsCert +
                                             " does not load, the old one stays: " + failure.what());
            }
        }
        engine::Log::info(kTag, "reloaded: " + (changed.empty() ? std::string("no change") : changed));
    });
}

// Gathers the numbers on the logic strand, so they belong to one moment of the lobbies and
// tournaments. The callback runs there too: anything slow in it holds up the whole server's logic.
void TournamentServer::snapshot(std::function<void(const ServerStats&)> done) {
    asio::post(m_logic, [this, done = std::move(done)] {
        ServerStats stats;
        stats.connections = m_sessions.size();
        for (const auto& [kind, lobby] : m_lobbies)
            stats.waitingByKind[kind] = lobby->waiting.size();
        // A tournament stays in the map for a short while after its end, and is not counted then.
        for (const auto& [id, tournament] : m_tournaments)
            stats.tournaments += tournament->ended ? 0 : 1;
        stats.tournamentsStarted = m_tournamentsStarted.load();
        // Slot 0 is passed over, and a reason that has not occurred gets no entry, so the map
        // lists just the refusals that happened.
        for (std::size_t reason = 1; reason < m_refusals.size(); ++reason)
            if (const auto count = m_refusals[reason].load(std::memory_order_relaxed))
                stats.refusals[netplay::FrameCodec::reasonText(static_cast<netplay::RefuseReason>(reason))] =
                    count;
        stats.relayedFrames = m_relayedFrames.load(std::memory_order_relaxed);
        // The bus fields keep their defaults when the server runs without NATS.
        if (const auto* nats = dynamic_cast<const NatsBus*>(m_bus.get())) {
            stats.onNats = true;
            stats.busConnected = nats->connected();
            nats->leases(stats.gatewaysAlive, stats.gatewaysGone);
        }
        stats.draining = m_draining;
        done(stats);
    });
}

// One accept is pending at a time. The handler arms the next one itself, either here or through
// acceptFailed(), so a path that left without doing so would end accepting for good.
void TournamentServer::accept() {
    // Each socket gets a strand of its own; this handler runs on the logic strand (the acceptor's).
    m_acceptor.async_accept(asio::make_strand(m_io), [this](const asio::error_code& error,
                                                            asio::ip::tcp::socket socket) {
        if (m_stopping)
            return;
        if (error) {
            acceptFailed(error);
            return;
        }
        asio::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        const auto remote = socket.remote_endpoint(ignored);
        admit(std::move(socket), remote.address().to_string(), ":" + std::to_string(remote.port()), m_useTls);
        accept();
    });
}

// The one way in for both kinds of connection; it runs on the logic strand. The session is
// registered before it starts, because joinLobby() and sessionClosed() look it up in m_sessions.
// Refused callers are registered as well and count until they close.
void TournamentServer::admit(asio::ip::tcp::socket socket, const std::string& address,
                             const std::string& from, bool tls) {
    const std::uint64_t connection = ++m_nextConnection;
    auto session =
        std::make_shared<ClientSession>(*this, m_options, std::move(socket), m_tls, tls, connection, address);
    // Counted before this one joins: a full server still takes the caller, to say so.
    const bool full = m_sessions.size() >= m_maxConnections;
    m_sessions[session.get()] = session;
    // The count includes this connection: with a limit of 8, the ninth from an address sees 9 and
    // is refused.
    const int open = ++m_connectionsByAddress[address];
    engine::Log::info(kTag, "connection " + std::to_string(connection) + " from " + address + from);
    // A full server is told first, with its own text, whatever the address's count is.
    if (full)
        session->start(netplay::RefuseReason::TooManyConnections, kServerFull);
    else
        session->start(open > m_options.connectionsPerAddress ? netplay::RefuseReason::TooManyConnections
                                                              : netplay::RefuseReason::None);
}

// Takes over the descriptor: it is closed here if the socket cannot adopt it, and by the socket
// from then on. The call itself touches no server state, so it need not come from the logic
// strand.
void TournamentServer::adoptStream(int descriptor, const std::string& address) {
    // The stream is a local socket; the session only reads and writes it, as it would a TCP one.
    asio::ip::tcp::socket socket(asio::make_strand(m_io));
    asio::error_code error;
    socket.assign(asio::ip::tcp::v4(), descriptor, error);
    if (error) {
        ::close(descriptor);
        return;
    }
    // If the server is stopping, the socket is simply dropped with the handler, which closes it.
    // The lambda is mutable so that the socket can be moved on into admit().
    asio::post(m_logic, [this, socket = std::move(socket), address]() mutable {
        if (!m_stopping)
            admit(std::move(socket), address, " (WebSocket)", false);
    });
}

// Every failure is told and accepting goes on: a client that hung up before it was taken costs
// nothing, and when descriptors run out the callers wait in the listen queue until some are freed.
void TournamentServer::acceptFailed(const asio::error_code& error) {
    // drain() closes the acceptor without setting m_stopping, so a closed acceptor must end the
    // loop here too.
    if (error == asio::error::operation_aborted || !m_acceptor.is_open())
        return;
    // The process's own limit, the system-wide one, and the two codes for missing kernel memory.
    // The caller stays queued in these cases, so accepting again at once would fail again at once
    // and spin.
    const bool outOfDescriptors = error.value() == EMFILE || error.value() == ENFILE ||
                                  error.value() == ENOBUFS || error.value() == ENOMEM;
    engine::Log::error(kTag, "cannot accept a connection: " + error.message() +
                                 (outOfDescriptors ? " (trying again in 100 ms)" : ""));
    // Other errors concern a single caller, so the next accept can follow without a pause.
    if (!outOfDescriptors) {
        accept();
        return;
    }
    // The reserve is given back for the pause, so that what runs meanwhile (the end of this
    // handler, a log line, a sanitizer's checks) has descriptors; it is taken again before the
    // next accept.
    releaseSpareDescriptors();
    m_acceptPause.expires_after(kAcceptBackOff);
    m_acceptPause.async_wait([this](const asio::error_code& waited) {
        // stop() cancels this pause, and so does drain(); accepting must not resume after either.
        if (waited || m_stopping)
            return;
        holdSpareDescriptors();
        accept();
    });
}

// Fills only the empty slots, so calling it twice leaks nothing. A failed open leaves -1, and the
// slot is tried again next time.
void TournamentServer::holdSpareDescriptors() {
    for (int& spare : m_spareDescriptors)
        if (spare < 0)
            spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void TournamentServer::releaseSpareDescriptors() {
    for (int& spare : m_spareDescriptors)
        if (spare >= 0) {
            ::close(spare);
            // Marking the slot empty keeps a later call, such as the destructor's after a pause,
            // from closing a number that may by then belong to another file.
            spare = -1;
        }
}

// Needs only the number, not the session and its player id.
void TournamentServer::logConnection(std::uint64_t connection, const std::string& text) {
    engine::Log::info(kTag, "connection " + std::to_string(connection) + ": " + text);
}

// The player id joins the number once the hello has given one, as in "connection 7 (P3): closed".
void TournamentServer::log(const ClientSession& session, const std::string& text) {
    std::string who = "connection " + std::to_string(session.connection());
    if (!session.playerId().empty())
        who += " (" + session.playerId() + ")";
    engine::Log::info(kTag, who + ": " + text);
}

// Decides by the session's state first and the message type second. In the switch, return means
// handled or quietly ignored, while break leads to the refusal at the end for a message out of
// order.
void TournamentServer::handle(ClientSession& session, const netplay::Message& message) {
    using netplay::MessageType;
    using State = ClientSession::State;
    const State state = session.state();
    if (state == State::AwaitingHello) {
        if (message.type != MessageType::Hello) {
            session.refuse(netplay::RefuseReason::ProtocolOrder);
            return;
        }
        onHello(session, message);
        return;
    }
    switch (message.type) {
        // Nothing to answer or change; a ping is welcome in every state after the hello.
        case MessageType::Ping:
            return;
        case MessageType::JoinLobby:
            // A session sits in one lobby or one tournament at a time; asking again from either is
            // an error of order.
            if (state != State::Idle)
                break;
            // Lobbies are made on demand: a kind is a short id, not a way to fill the server.
            if (message.kind.empty() || message.kind.size() > kMaxKindLength) {
                session.refuse(netplay::RefuseReason::MalformedFrame);
                return;
            }
            // A player whose tournament ended during the drain is idle again and could otherwise
            // wait for a seat that will not come.
            if (m_draining) {
                session.refuse(netplay::RefuseReason::ServerStopping);
                return;
            }
            // This check also counts the join, so it comes after the ones above: a malformed kind
            // does not use up the address's allowance, but an unknown one does.
            if (overJoinRate(session.address())) {
                session.refuse(netplay::RefuseReason::RateLimit, "too many lobby joins per minute");
                return;
            }
            // On NATS a lobby is shared state: only the kinds the games play have one.
            if (m_bus->spansGateways() && std::find(m_options.lobbyKinds.begin(), m_options.lobbyKinds.end(),
                                                    message.kind) == m_options.lobbyKinds.end()) {
                log(session, "asks for the unknown lobby " + message.kind);
                session.refuse(netplay::RefuseReason::MalformedFrame, "no lobby of this kind on this server");
                return;
            }
            joinLobby(session, message.kind);
            return;
        // Outside a lobby this is ignored, not refused: the player may have been seated while the
        // request was on its way.
        case MessageType::LeaveLobby:
            if (state == State::InLobby)
                leaveLobby(session);
            return;
        case MessageType::Payload: {
            Tournament* tournament =
                state == State::InTournament ? findTournament(session.tournament()) : nullptr;
            // A client never names its sender: a frame that tries is dropped, as is one outside a
            // tournament.
            if (!message.sender.empty() || !tournament) {
                if (m_options.verbose)
                    log(session, !message.sender.empty() ? "dropped a payload naming a sender"
                                                         : "dropped a payload outside a tournament");
                return;
            }
            publish(*tournament, TournamentEvent::Type::Payload, session.playerId(), 0, message.data);
            return;
        }
        // A score after the seat's end is dropped without a refusal, as it can cross the end of
        // the tournament on its way. The final score does not finish the seat here; that happens
        // when the event comes back to tournamentEvent().
        case MessageType::Score:
        case MessageType::FinalScore: {
            Tournament* tournament =
                state == State::InTournament ? findTournament(session.tournament()) : nullptr;
            Seat* seat = tournament ? findSeat(*tournament, session.playerId()) : nullptr;
            if (!seat || seat->finished)
                return;
            publish(*tournament,
                    message.type == MessageType::Score ? TournamentEvent::Type::Score
                                                       : TournamentEvent::Type::FinalScore,
                    session.playerId(), message.score);
            return;
        }
        // Covers a second hello and the types that only the server sends.
        default:
            break;
    }
    session.refuse(netplay::RefuseReason::ProtocolOrder);
}

// Checks the version, then the key, and only then hands out an id, so a refused caller uses up no
// player number.
void TournamentServer::onHello(ClientSession& session, const netplay::Message& message) {
    // Clients of the first version fail on a frame they do not know: they get no notices.
    if (message.protocolVersion != netplay::FrameCodec::kVersion &&
        message.protocolVersion != netplay::FrameCodec::kNoticesVersion) {
        session.refuse(netplay::RefuseReason::WrongVersion);
        return;
    }
    if (!sameKey(message.applicationKey, m_options.applicationKey)) {
        session.refuse(netplay::RefuseReason::WrongKey);
        return;
    }
    // On NATS the gateway's name keeps ids apart from the other gateways' players.
    const std::string gateway = m_bus->gateway();
    // Player 12 becomes "P12" alone and "P12-east" on a gateway named "east". Seats, events and
    // rankings find a player by this id, so it must differ across all gateways. The name is
    // cleaned before it is stored, logged or shown to others.
    session.setPlayer("P" + std::to_string(++m_nextPlayer) + (gateway.empty() ? "" : "-" + gateway),
                      netplay::PlayerName::clean(message.playerName));
    // Leaving AwaitingHello is what opens the other message types in handle().
    session.setState(ClientSession::State::Idle);
    session.setTakesNotices(message.protocolVersion >= netplay::FrameCodec::kNoticesVersion);
    log(session, "hello from \"" + session.playerName() + "\"");
    netplay::Message welcome;
    welcome.type = netplay::MessageType::Welcome;
    welcome.playerId = session.playerId();
    session.send(welcome);
}

// Puts the player on this server's own list first and tells the bus last, because the bus's
// answers look for the player there: startTournament() takes only sessions found in the list and
// in the InLobby state.
void TournamentServer::joinLobby(ClientSession& session, const std::string& kind) {
    auto& lobby = m_lobbies[kind];
    if (!lobby)
        lobby = std::make_unique<Lobby>(m_logic);
    session.setState(ClientSession::State::InLobby);
    session.setLobbyKind(kind);
    // Only a reference comes in, while the list needs a weak pointer; the owning one is in
    // m_sessions from admit() until sessionClosed().
    auto found = m_sessions.find(&session);
    lobby->waiting.push_back(found->second);
    log(session, "joins the lobby " + kind);
    // The mask clears the sign bit, so the random number lies between 0 and 2147483647.
    m_bus->join(kind, {session.playerId(), session.playerName(), m_bus->gateway()},
                static_cast<std::int32_t>(m_random() & 0x7fffffff));
}

// Used both for a request to leave and for a session that closes while waiting.
void TournamentServer::leaveLobby(ClientSession& session) {
    // Copied, as the session's own kind is cleared two lines below and is still needed after that.
    const std::string kind = session.lobbyKind();
    session.setState(ClientSession::State::Idle);
    session.setLobbyKind({});
    auto found = m_lobbies.find(kind);
    if (found == m_lobbies.end())
        return;
    auto& waiting = found->second->waiting;
    // Entries whose session no longer exists are swept out along with this one.
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const std::weak_ptr<ClientSession>& entry) {
                                     auto locked = entry.lock();
                                     return !locked || locked.get() == &session;
                                 }),
                  waiting.end());
    log(session, "leaves the lobby " + kind);
    // The bus may answer with a lobby status that erases the emptied lobby, so the lobby is looked
    // up again below and the references from above are not used any more.
    m_bus->leave(kind, session.playerId());
    // A shared lobby may not answer a leave that changed nothing (the player was seated already);
    // this server's part of it goes once its last player has left.
    if (auto emptied = m_lobbies.find(kind); emptied != m_lobbies.end() && emptied->second->waiting.empty()) {
        emptied->second->waitTimer.cancel();
        m_lobbies.erase(emptied);
        releaseIfUnused(kind);
    }
}

// Lets the bus drop a kind once neither a lobby nor a tournament here needs it. It is called
// wherever one of the two is erased. An ended tournament that is still in the map also holds its
// kind, until its erasure calls this again.
void TournamentServer::releaseIfUnused(const std::string& kind) {
    if (m_lobbies.count(kind))
        return;
    for (const auto& [id, tournament] : m_tournaments)
        if (tournament->kind == kind)
            return;
    m_bus->release(kind);
}

// This server's players in the lobby are told, in the status they already show, that seating
// waits for the bus: no seats to fill (0) until it answers again.
void TournamentServer::lobbyUnavailable(const std::string& kind) {
    auto found = m_lobbies.find(kind);
    if (found == m_lobbies.end() || m_stopping)
        return;
    engine::Log::warning(kTag, "matchmaking in the lobby " + kind + " is unavailable for now; still trying");
    netplay::Message status;
    status.type = netplay::MessageType::LobbyStatus;
    // Counts only this server's players, as the shared count cannot be had now.
    status.waiting = static_cast<std::uint16_t>(found->second->waiting.size());
    status.seats = 0;
    for (auto& entry : found->second->waiting)
        if (auto session = entry.lock())
            session->send(status);
}

// Every copy of a tournament marks the gone gateway's players as quit on its own, so the others'
// players see the quit and the ranking shows it wherever they are.
void TournamentServer::gatewayLost(const std::string& gateway) {
    // Gathered before anything changes, since a quit can end a tournament while the loops run.
    std::vector<std::pair<std::uint64_t, std::string>> lost;
    for (const auto& [id, tournament] : m_tournaments)
        if (!tournament->ended)
            for (const Seat& seat : tournament->seats)
                if (seat.gateway == gateway && !seat.finished)
                    lost.emplace_back(id, seat.playerId);
    // Looked up anew for each player: if the first quit ended the tournament, findTournament()
    // gives null and the rest are passed over.
    for (const auto& [id, playerId] : lost)
        if (Tournament* tournament = findTournament(id))
            playerLeft(*tournament, playerId);
}

// Reports this gateway's waiting players to the bus and arms itself again every two seconds, until
// stop() cancels the timer.
void TournamentServer::keepLobbies() {
    if (m_stopping)
        return;
    for (const auto& [kind, lobby] : m_lobbies) {
        std::vector<LobbyEntry> entries;
        for (const auto& entry : lobby->waiting)
            if (auto session = entry.lock(); session && session->state() == ClientSession::State::InLobby)
                entries.push_back({session->playerId(), session->playerName(), m_bus->gateway()});
        // A lobby with nobody left waiting here is not kept alive by this gateway.
        if (!entries.empty())
            m_bus->keep(kind, std::move(entries));
    }
    m_keepTimer.expires_after(kKeepEvery);
    m_keepTimer.async_wait([this](const asio::error_code& error) {
        if (!error)
            keepLobbies();
    });
}

// Repeats the join of every player still waiting, after the shared lobbies were lost. The lists on
// this server stay as they are, so the players notice nothing and need not ask again.
void TournamentServer::joinAgain() {
    for (const auto& [kind, lobby] : m_lobbies)
        for (const auto& entry : lobby->waiting)
            if (auto session = entry.lock(); session && session->state() == ClientSession::State::InLobby)
                m_bus->join(kind, {session->playerId(), session->playerName(), m_bus->gateway()},
                            static_cast<std::int32_t>(m_random() & 0x7fffffff));
}

// `waiting` counts the lobby's players on every gateway; this server tells its own.
void TournamentServer::lobbyStatus(const std::string& kind, std::size_t waiting) {
    auto found = m_lobbies.find(kind);
    if (found == m_lobbies.end() || m_stopping)
        return;
    Lobby& lobby = *found->second;
    // The last player here has left, so this server's part of the lobby goes, even if others wait
    // on other gateways.
    if (lobby.waiting.empty()) {
        lobby.waitTimer.cancel();
        m_lobbies.erase(found);  // its cancelled wait finds no lobby and does nothing
        releaseIfUnused(kind);
        return;
    }
    const auto minPlayers = static_cast<std::size_t>(m_options.minPlayers);
    netplay::Message status;
    status.type = netplay::MessageType::LobbyStatus;
    // The bus's count can lag behind this server's own list: if it says 1 while 2 wait here, 2 is
    // shown. The seats shown are at least 2, even with a minimum of 1 player.
    status.waiting = static_cast<std::uint16_t>(std::max(waiting, lobby.waiting.size()));
    status.seats = static_cast<std::uint16_t>(std::max(minPlayers, std::size_t{2}));
    for (auto& entry : lobby.waiting)
        if (auto session = entry.lock())
            session->send(status);
    // Armed once per wait, so that a stream of joining players cannot push the start further and
    // further away.
    if (!lobby.timerArmed) {
        lobby.timerArmed = true;
        lobby.waitTimer.expires_after(seconds(m_options.lobbyWaitSeconds));
        // The kind is captured by value and looked up later, because the lobby may be gone when
        // the timer fires.
        lobby.waitTimer.async_wait([this, kind](const asio::error_code& error) {
            if (!error)
                lobbyWaitOver(kind);
        });
    }
}

// The bus decides what the end of the wait means. The flag is cleared first, so that the next
// status arms a new wait if no tournament comes of it.
void TournamentServer::lobbyWaitOver(const std::string& kind) {
    auto found = m_lobbies.find(kind);
    if (found == m_lobbies.end() || m_stopping)
        return;
    found->second->timerArmed = false;
    m_bus->waitOver(kind, static_cast<std::int32_t>(m_random() & 0x7fffffff));
}

// Turns the bus's seating plan into a running tournament. It first sorts this server's players
// into those still waiting and those gone, then builds the seats and the relay, tells the players,
// arms the timers, and publishes the quits of the gone ones last.
void TournamentServer::startTournament(const TournamentPlan& plan) {
    if (m_stopping)
        return;
    // The plan's players on this server leave its lobby; a tournament with none of them is another
    // gateway's alone.
    auto lobbyFound = m_lobbies.find(plan.kind);
    std::map<std::string, std::shared_ptr<ClientSession>> here;
    std::vector<std::string> gone;  // this server's players seated after they left
    for (const LobbyEntry& entry : plan.humans) {
        // The seats of other gateways' players are built further down, but no session is looked
        // for.
        if (entry.gateway != m_bus->gateway())
            continue;
        std::shared_ptr<ClientSession> session;
        if (lobbyFound != m_lobbies.end()) {
            auto& waiting = lobbyFound->second->waiting;
            for (auto it = waiting.begin(); it != waiting.end(); ++it) {
                auto locked = it->lock();
                // The state is checked as well as the id, so a session that has left the lobby is
                // not pulled into a tournament.
                if (locked && locked->playerId() == entry.playerId &&
                    locked->state() == ClientSession::State::InLobby) {
                    session = locked;
                    waiting.erase(it);
                    break;
                }
            }
        }
        if (session)
            here[entry.playerId] = session;
        else
            gone.push_back(entry.playerId);
    }
    // A plan with only gone players goes on nevertheless: the other gateways have seated them and
    // must hear that they quit.
    if (here.empty() && gone.empty())
        return;
    // Those left over in the lobby get a full new wait, armed by the next lobby status.
    if (lobbyFound != m_lobbies.end()) {
        lobbyFound->second->waitTimer.cancel();
        lobbyFound->second->timerArmed = false;
    }
    auto tournament = std::make_unique<Tournament>(m_logic);
    tournament->id = plan.id;
    tournament->kind = plan.kind;
    std::vector<std::shared_ptr<ClientSession>> players;
    std::vector<TournamentRelay::Member> members;
    // The humans keep the plan's order and the bots follow, so every gateway builds the same list
    // of seats. The ranking uses that order to settle ties.
    for (const LobbyEntry& entry : plan.humans) {
        Seat seat;
        seat.playerId = entry.playerId;
        seat.playerName = entry.playerName;
        seat.gateway = entry.gateway;
        // Only players connected here get a session. For all others the weak pointer stays empty,
        // and checkEnd(), stop() and endTournament() read that as not being here.
        if (auto session = here.find(entry.playerId); session != here.end()) {
            seat.session = session->second;
            members.push_back({entry.playerId, session->second});
            players.push_back(session->second);
            session->second->setState(ClientSession::State::InTournament);
            session->second->setTournament(tournament->id);
            session->second->setLobbyKind({});
        }
        tournament->seats.push_back(std::move(seat));
    }
    for (std::size_t i = 0; i < plan.bots; ++i) {
        Seat seat;
        // Built from the tournament's id, so bots of different tournaments never share one: the
        // first bot of tournament 7 is "B7-1".
        seat.playerId = "B" + std::to_string(tournament->id) + "-" + std::to_string(i + 1);
        seat.playerName = "Computer " + std::to_string(i + 1);
        seat.isBot = true;
        tournament->seats.push_back(std::move(seat));
    }
    netplay::Message start;
    start.type = netplay::MessageType::TournamentStart;
    start.kind = plan.kind;
    start.tournamentName = m_options.tournamentName;
    start.timeSeconds = static_cast<std::uint32_t>(m_options.tournamentSeconds);
    start.seed = plan.seed;
    std::string names;
    for (const Seat& seat : tournament->seats) {
        start.players.push_back({seat.playerId, seat.playerName, seat.isBot});
        names += (names.empty() ? "" : ", ") + seat.playerId + (seat.isBot ? " (computer)" : "");
    }
    std::vector<std::string> seatIds;
    for (const Seat& seat : tournament->seats)
        seatIds.push_back(seat.playerId);
    tournament->relay =
        std::make_shared<TournamentRelay>(tournament->id, plan.kind, std::move(seatIds), std::move(members));
    // Registered before the players hear of the start, so payloads arriving over the bus find the
    // relay. The mutex is needed because payloadFromBus() reads the map outside the logic strand's
    // order.
    if (m_bus->spansGateways()) {
        const std::lock_guard<std::mutex> lock(m_relaysMutex);
        m_relays[tournament->id] = tournament->relay;
    }
    // The start is sent before the session gets its relay, so a player is told of the tournament
    // before its own frames go that way.
    for (auto& session : players) {
        session->send(start);
        session->setRelay(tournament->relay);
    }
    ++m_tournamentsStarted;
    engine::Log::info(kTag, "tournament " + std::to_string(tournament->id) + " starts (" + plan.kind + ", " +
                                std::to_string(m_options.tournamentSeconds) + " s): " + names);
    // The timers carry the id, not a pointer: a handler that runs after the tournament was erased
    // finds nothing and returns.
    const std::uint64_t id = tournament->id;
    // The grace gives final scores time to arrive: 300 s of play with 10 s of grace ends after 310
    // s at the latest.
    tournament->endTimer.expires_after(std::chrono::seconds(m_options.tournamentSeconds) +
                                       seconds(m_options.graceSeconds));
    tournament->endTimer.async_wait([this, id](const asio::error_code& error) {
        if (!error)
            endTournament(id, "time is up");
    });
    if (m_bus->spansGateways()) {
        tournament->sendAgainTimer.expires_after(kSendAgainEvery);
        tournament->sendAgainTimer.async_wait([this, id](const asio::error_code& error) {
            if (!error)
                sendAgain(id);
        });
    }
    if (plan.bots > 0) {
        tournament->botTimer.expires_after(std::chrono::seconds(1));
        tournament->botTimer.async_wait([this, id](const asio::error_code& error) {
            if (!error)
                botTick(id);
        });
    }
    // Stored before the quits are published, since an event coming back is looked up in
    // m_tournaments. The local pointer is empty from here on.
    m_tournaments[id] = std::move(tournament);
    for (const std::string& playerId : gone)
        publish(*m_tournaments[id], TournamentEvent::Type::Quit, playerId);
}

// Sends a player's event to the bus and changes neither seat nor score itself; that happens when
// the event returns. Payloads on a spanning bus go through the relay instead, which stamps them so
// that repeats can be told apart.
void TournamentServer::publish(Tournament& tournament, TournamentEvent::Type type,
                               const std::string& playerId, std::uint32_t score,
                               std::vector<std::uint8_t> data) {
    if (type == TournamentEvent::Type::Payload && m_bus->spansGateways()) {
        payloadFromSession(*tournament.relay, playerId, data);
        return;
    }
    TournamentEvent event;
    event.type = type;
    event.playerId = playerId;
    event.score = score;
    event.data = std::move(data);
    // Core NATS delivers at most once: the end of each of this gateway's seats goes out again
    // every second (its payloads are the relay's to send again).
    if (m_bus->spansGateways() && type != TournamentEvent::Type::Payload &&
        type != TournamentEvent::Type::Score)
        if (Seat* seat = findSeat(tournament, playerId))
            seat->ending = event;
    // The copy to be repeated is stored before this call, so sendAgain() and endTournament() can
    // send it whatever becomes of this one.
    m_bus->publish(tournament.id, tournament.kind, event);
}

// Makes up for lost messages by repeating the newest payloads and ends each second. A repeat
// changes nothing where the first copy arrived: the relay drops the payload, and a finished seat
// ignores a second end. The loop stops by itself once the tournament has ended.
void TournamentServer::sendAgain(std::uint64_t id) {
    Tournament* tournament = findTournament(id);
    if (!tournament)
        return;
    for (const TournamentEvent& payload : tournament->relay->latestPayloads())
        m_bus->publish(id, tournament->kind, payload);
    for (const Seat& seat : tournament->seats)
        if (seat.ending)
            m_bus->publish(id, tournament->kind, *seat.ending);
    tournament->sendAgainTimer.expires_after(kSendAgainEvery);
    tournament->sendAgainTimer.async_wait([this, id](const asio::error_code& error) {
        if (!error)
            sendAgain(id);
    });
}

// Every event comes back through the bus, this server's own too, so every gateway's copy of the
// tournament sees the same events of each player in the order that player's gateway sent them.
void TournamentServer::tournamentEvent(std::uint64_t id, const TournamentEvent& event) {
    // Events for a tournament that has ended or has no player here are dropped, as are those for
    // an id without a seat.
    Tournament* tournament = findTournament(id);
    if (!tournament)
        return;
    Seat* seat = findSeat(*tournament, event.playerId);
    if (!seat)
        return;
    switch (event.type) {
        case TournamentEvent::Type::Payload:
        case TournamentEvent::Type::Score:
            // A copy sent again, or one older than a payload relayed already, is dropped there.
            countRelayed(tournament->relay->fromBus(event));
            return;
        case TournamentEvent::Type::FinalScore:
            // The same end arrives several times on a spanning bus; only the first counts.
            if (seat->finished)
                return;
            finishSeat(*tournament, *seat, event.score);
            checkEnd(*tournament);
            return;
        case TournamentEvent::Type::Quit:
            playerLeft(*tournament, event.playerId);
            return;
    }
}

void TournamentServer::relay(Tournament& tournament, const std::string& sender,
                             const std::vector<std::uint8_t>& data) {
    countRelayed(tournament.relay->relay(sender, data));
}

// Records the end in both places that need it: the seat for checkEnd() and the relay for the
// ranking. Callers check beforehand that the seat is not finished, and call checkEnd() afterwards.
void TournamentServer::finishSeat(Tournament& tournament, Seat& seat, std::uint32_t score) {
    seat.finished = true;
    tournament.relay->finish(seat.playerId, score);
    engine::Log::info(kTag, "tournament " + std::to_string(tournament.id) + ": " + seat.playerId +
                                " finished with " + std::to_string(score));
}

// Computer opponents: each second a bot gains a plausible turn's points and says so; somewhere in
// the last third of the time it reports that it has finished.
void TournamentServer::botTick(std::uint64_t id) {
    Tournament* tournament = findTournament(id);
    if (!tournament || tournament->ended)
        return;
    ++tournament->botTicks;
    // With 180 s of play, bots may finish from tick 120 on; the lower bound of 1 serves very short
    // tournaments.
    const int finishTick = std::max(1, m_options.tournamentSeconds * 2 / 3);
    for (Seat& seat : tournament->seats) {
        if (!seat.isBot || seat.finished)
            continue;
        // From that tick on, each bot has a chance of one in four per second to finish, so they do
        // not all stop together.
        const bool finishing = tournament->botTicks >= finishTick && m_random() % 4 == 0;
        // A bot that was never drawn finishes on the last tick.
        if (finishing || tournament->botTicks >= m_options.tournamentSeconds) {
            // The payload tells the opponents' games that the bot is done; the final score that
            // follows is what finishes its seat.
            publish(*tournament, TournamentEvent::Type::Payload, seat.playerId, 0,
                    netplay::FrameCodec::scoreBytes(netplay::FrameCodec::kScoreFinished));
            publish(*tournament, TournamentEvent::Type::FinalScore, seat.playerId,
                    tournament->relay->score(seat.playerId));
            continue;
        }
        // Adds between 4 and 63 points: a bot at 100 comes to stand between 104 and 163.
        const std::uint32_t score =
            tournament->relay->score(seat.playerId) + 4 + static_cast<std::uint32_t>(m_random() % 60);
        // The relay's score counts for the ranking, while the payload below is what the players
        // see; both must carry the same number.
        tournament->relay->setScore(seat.playerId, score);
        publish(*tournament, TournamentEvent::Type::Payload, seat.playerId, 0,
                netplay::FrameCodec::scoreBytes(score));
    }
    checkEnd(*tournament);
    // Looked up again because the tournament may have ended just now; the timer must not be armed
    // again then.
    tournament = findTournament(id);
    if (!tournament || tournament->ended)
        return;
    tournament->botTimer.expires_after(std::chrono::seconds(1));
    tournament->botTimer.async_wait([this, id](const asio::error_code& error) {
        if (!error)
            botTick(id);
    });
}

// Handles a quit from any source: a closed session, another gateway's event or a lost gateway. The
// session is let go even if the seat had finished, so nothing more is sent to it.
void TournamentServer::playerLeft(Tournament& tournament, const std::string& playerId) {
    Seat* seat = findSeat(tournament, playerId);
    if (!seat)
        return;
    seat->session.reset();
    tournament.relay->forget(playerId);
    // Someone who finished and then leaves keeps the score and is not ranked as a quitter.
    if (seat->finished)
        return;
    seat->finished = true;
    seat->quit = true;
    // No value in place of a score marks an end without a final result.
    tournament.relay->finish(playerId, std::nullopt);
    engine::Log::info(kTag, "tournament " + std::to_string(tournament.id) + ": " + playerId + " quit");
    // The others see the player quit, as if it had said so itself.
    relay(tournament, playerId, netplay::FrameCodec::scoreBytes(netplay::FrameCodec::kScoreQuit));
    checkEnd(tournament);
}

// Ends this copy when all seats are finished or when no player of this server is left in it. In
// the second case the copies on other gateways play on without this one.
void TournamentServer::checkEnd(Tournament& tournament) {
    bool allFinished = true;
    bool anyoneListening = false;
    int quits = 0;
    for (const Seat& seat : tournament.seats) {
        allFinished = allFinished && seat.finished;
        anyoneListening = anyoneListening || !seat.session.expired();
        quits += seat.quit ? 1 : 0;
    }
    // Meant for the log of an ending only. With 4 seats, 0 quits read "every player finished", 4
    // "every player quit", and 1 to 3 the mixed text.
    const char* why = !allFinished                                         ? "every player left"
                      : quits == 0                                         ? "every player finished"
                      : quits == static_cast<int>(tournament.seats.size()) ? "every player quit"
                                                                           : "every player finished or quit";
    if (allFinished || !anyoneListening)
        endTournament(tournament.id, why);
}

// The single way a tournament ends, whether by time, by its players or by the server stopping; a
// second call returns at once.
void TournamentServer::endTournament(std::uint64_t id, const char* why) {
    auto found = m_tournaments.find(id);
    if (found == m_tournaments.end() || found->second->ended)
        return;
    Tournament& tournament = *found->second;
    // Set before anything is sent, as findTournament() hides the tournament from now on and events
    // arriving during the rest change nothing.
    tournament.ended = true;
    tournament.endTimer.cancel();
    tournament.botTimer.cancel();
    tournament.sendAgainTimer.cancel();
    // Payloads relayed until now go out ahead of the ranking; none after it.
    tournament.relay->close();
    {
        const std::lock_guard<std::mutex> lock(m_relaysMutex);
        m_relays.erase(id);
    }
    // The others may still miss an end this copy has: it goes out once more.
    for (const Seat& seat : tournament.seats)
        if (seat.ending)
            m_bus->publish(id, tournament.kind, *seat.ending);
    netplay::Message end;
    end.type = netplay::MessageType::TournamentEnd;
    for (const Seat& seat : tournament.seats)
        end.ranking.push_back({seat.playerId, tournament.relay->score(seat.playerId), seat.quit});
    // Quitters go last and the rest by falling score: A with 50, B quit with 90 and C with 70 rank
    // as C, A, B. The sort is stable, so equal scores keep the order of the seats.
    std::stable_sort(end.ranking.begin(), end.ranking.end(),
                     [](const netplay::RankingEntry& a, const netplay::RankingEntry& b) {
                         if (a.quit != b.quit)
                             return !a.quit;
                         return a.score > b.score;
                     });
    std::string ranking;
    for (const auto& entry : end.ranking)
        ranking += (ranking.empty() ? "" : ", ") + entry.playerId + " " +
                   (entry.quit ? std::string("quit") : std::to_string(entry.score));
    engine::Log::info(kTag, "tournament " + std::to_string(id) + " ends (" + why + "): " + ranking);
    for (const Seat& seat : tournament.seats) {
        if (auto session = seat.session.lock()) {
            // The relay is taken away first, then the ranking is sent; back in Idle, the player
            // may join a lobby again on the same connection.
            session->setRelay(nullptr);
            session->send(end);
            session->setState(ClientSession::State::Idle);
            session->setTournament(0);
        }
    }
    // Erased later: a caller up the stack may still hold the tournament.
    asio::post(m_logic, [this, id, kind = tournament.kind] {
        m_tournaments.erase(id);
        releaseIfUnused(kind);
        // The last erasure of a drain stops the server without waiting for the rest of the grace
        // time.
        if (m_draining && m_tournaments.empty()) {
            engine::Log::info(kTag, "drained: every tournament ended");
            stop();
        }
    });
}

// Works on the relay alone and touches neither seats nor m_tournaments. On one server the relay's
// score is all the ranking needs; with several gateways the other copies rank too and must hear of
// it.
void TournamentServer::scoreFromSession(TournamentRelay& relay, const std::string& sender,
                                        std::uint32_t score) {
    // A score after the player's end changes nothing and goes nowhere.
    if (relay.setScore(sender, score) && m_bus->spansGateways()) {
        TournamentEvent event;
        event.type = TournamentEvent::Type::Score;
        event.playerId = sender;
        event.score = score;
        m_bus->publish(relay.id(), relay.kind(), event);
    }
}

void TournamentServer::payloadFromSession(TournamentRelay& relay, const std::string& sender,
                                          const std::vector<std::uint8_t>& data) {
    // Without other gateways there is nobody further to tell, so the relay's own players are all.
    if (!m_bus->spansGateways()) {
        countRelayed(relay.relay(sender, data));
        return;
    }
    // This gateway's players get it at once; the others' gateways when it comes round the bus.
    std::size_t relayed = 0;
    // Sends to the players here, returns the stamped event for the bus and sets the count of
    // frames sent.
    const TournamentEvent event = relay.stampPayload(sender, data, relayed);
    countRelayed(relayed);
    m_bus->publish(relay.id(), relay.kind(), event);
}

// Returns false when no running tournament here has this id, so the caller knows the event was not
// used.
bool TournamentServer::payloadFromBus(std::uint64_t id, const TournamentEvent& event) {
    std::shared_ptr<TournamentRelay> relay;
    {
        const std::lock_guard<std::mutex> lock(m_relaysMutex);
        const auto found = m_relays.find(id);
        if (found == m_relays.end())
            return false;
        // The shared pointer keeps the relay alive if endTournament() removes it meanwhile, and
        // lets the mutex go before any sending starts.
        relay = found->second;
    }
    countRelayed(relay->fromBus(event));
    return true;
}

// Treats an ended tournament as absent, which covers the time until its posted erasure. The
// pointer holds only within the current handler; later work should keep the id.
TournamentServer::Tournament* TournamentServer::findTournament(std::uint64_t id) {
    auto found = m_tournaments.find(id);
    return found == m_tournaments.end() || found->second->ended ? nullptr : found->second.get();
}

// Gives null for an id without a seat, as an event from the bus may carry one.
TournamentServer::Seat* TournamentServer::findSeat(Tournament& tournament, const std::string& playerId) {
    for (Seat& seat : tournament.seats)
        if (seat.playerId == playerId)
            return &seat;
    return nullptr;
}

// Takes a closing session out of whatever it is in. Both branches put the state back to Idle, so a
// second call finds nothing to do.
void TournamentServer::sessionClosing(ClientSession& session) {
    using State = ClientSession::State;
    if (session.state() == State::InLobby) {
        leaveLobby(session);
    } else if (session.state() == State::InTournament) {
        // Saved before it is cleared below.
        const std::uint64_t id = session.tournament();
        session.setState(State::Idle);
        session.setTournament(0);
        session.setRelay(nullptr);
        if (Tournament* tournament = findTournament(id)) {
            // The seat forgets the session first, so the quit goes only to the others.
            if (Seat* seat = findSeat(*tournament, session.playerId()))
                seat->session.reset();
            tournament->relay->forget(session.playerId());
            // The quit goes through the bus like any other, and playerLeft() does the rest when it
            // returns.
            publish(*tournament, TournamentEvent::Type::Quit, session.playerId());
        }
    }
}

// Counts this join and tells whether it is over the limit. The window of one minute starts with an
// address's first join: with a limit of 10, the eleventh join within it is refused, and refused
// joins count as well.
bool TournamentServer::overJoinRate(const std::string& address) {
    const auto now = std::chrono::steady_clock::now();
    // Windows outlive their connections (reconnecting does not reset the count) until they are
    // over: the table holds at most the addresses of the last minute.
    if (m_joinsByAddress.size() > 4096)
        std::erase_if(m_joinsByAddress,
                      [&](const auto& entry) { return now - entry.second.start >= std::chrono::minutes(1); });
    JoinWindow& window = m_joinsByAddress[address];
    // A new entry has a count of 0, so it starts its window here just like one that has run out.
    if (window.count == 0 || now - window.start >= std::chrono::minutes(1)) {
        window.start = now;
        window.count = 0;
    }
    return ++window.count > m_options.joinsPerMinute;
}

// The last step of a session's life: gives back its place in the address's count and drops the
// server's owning pointer. The address is needed for the count, so the erasure comes last.
void TournamentServer::sessionClosed(ClientSession& session) {
    log(session, "closed");
    if (auto count = m_connectionsByAddress.find(session.address()); count != m_connectionsByAddress.end())
        if (--count->second <= 0)
            m_connectionsByAddress.erase(count);
    // The handler that called this holds the session too.
    m_sessions.erase(&session);
}

}  // namespace tournamentd
