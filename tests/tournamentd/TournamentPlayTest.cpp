// Two game backends against one server on loopback: one whole tournament, a player that drops, a
// server that drains; and the game's client against a server of a later protocol.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "TournamentTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "multiplayer/NetworkTournamentBackend.h"
#include "multiplayer/Nextpeer.h"
#include "support/LogCapture.h"

namespace {

using namespace tournament_test;
using nextpeer::NetworkTournamentBackend;
using nextpeer::Nextpeer;

using Phase = NetworkTournamentBackend::Phase;

// Plays the game's network backend against a real server in a thread, against a server scripted
// message by message, and against ports where nothing answers. A backend works in the background
// and queues what happens in an EventLog, so the tests call it and then wait, with a deadline, for
// a condition on the events or on the polled status. A score takes two ways: as pushed bytes to
// the other player, and as a report to the server, whose ranking is made from the reports.
bool hasEvent(const std::vector<Event>& events, const char* name) {
    for (const Event& event : events)
        if (event.name == name)
            return true;
    return false;
}

// The packets from `sender` with the given score value.
bool hasScore(const std::vector<Event>& events, const std::string& sender, std::uint32_t value) {
    // A start or an end carries no packet, so the packet is tested before anything is read from
    // it.
    for (const Event& event : events)
        if (event.packet && event.packet->playerId == sender && scoreOf(*event.packet) == value)
            return true;
    return false;
}

// Each test gets a fresh server with the default options of ServerThread. Ann and Bob exist only
// after startBoth; a test that makes its own players leaves both members null.
class TournamentPlayTest : public testing::Test {
protected:
    // The backend writes to the log's queue from the background, so the log has to outlive it.
    std::unique_ptr<NetworkTournamentBackend> makePlayer(const std::string& name, EventLog& log) {
        NetworkTournamentBackend::Options options;
        options.host = "127.0.0.1";
        options.port = m_server.port();
        options.playerName = name;
        auto backend = std::make_unique<NetworkTournamentBackend>(options);
        backend->initialize(kKey, &log.queue());
        return backend;
    }
    // Both players join the classic lobby and see the start.
    void startBoth() {
        m_ann = makePlayer("Ann", m_annEvents);
        // The name holds a newline and an escape character to show that control characters are
        // taken out on the way to Ann: "Bob\n\x1b[2J" must reach her as "Bob[2J", with the
        // printable rest kept.
        m_bob = makePlayer("Bob\n\x1b[2J", m_bobEvents);
        m_ann->joinLobby("classic");
        // Ann has to be waiting before Bob joins, so that he is the one who fills the lobby.
        ASSERT_TRUE(waitForStatus(*m_ann, NetworkTournamentBackend::Phase::Waiting));
        m_bob->joinLobby("classic");
        const auto started = [](const std::vector<Event>& events) {
            return hasEvent(events, Nextpeer::kTournamentStarted);
        };
        ASSERT_TRUE(m_annEvents.waitFor(started));
        ASSERT_TRUE(m_bobEvents.waitFor(started));
    }
    // Waits for exactly this phase. One that comes and goes between two polls can be missed, so
    // ask for a phase that lasts; a failed attempt is not noticed early and uses up the four
    // seconds.
    static bool waitForStatus(NetworkTournamentBackend& backend, NetworkTournamentBackend::Phase phase) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (backend.getStatus().phase != phase) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The order matters at the end, when members go in reverse: first the backends, then the event
    // logs they write to, then the server, and last the log capture, which so covers the server's
    // whole life.
    test_support::LogCapture m_logs;
    engine::AutoreleasePool m_pool;
    ServerThread m_server;
    EventLog m_annEvents;
    EventLog m_bobEvents;
    std::unique_ptr<NetworkTournamentBackend> m_ann;
    std::unique_ptr<NetworkTournamentBackend> m_bob;
};

TEST_F(TournamentPlayTest, TwoPlayersSeeEachOthersScoresInOrderTheFinishAndTheEnd) {
    startBoth();
    const std::string ann = m_ann->getCurrentPlayerId();
    const std::string bob = m_bob->getCurrentPlayerId();
    ASSERT_FALSE(ann.empty());
    ASSERT_FALSE(bob.empty());
    EXPECT_NE(ann, bob);

    // Each start names the other player only, with a cleaned name and no bot flag.
    const auto& annStart = *m_annEvents.events().front().start;
    // The lobby's name serves as the tournament's id here.
    EXPECT_EQ(annStart.tournamentUuid, "classic");
    EXPECT_EQ(annStart.tournamentTimeSeconds, 60);
    // The count includes the player who is told, the list below does not: 2 players, 1 entry.
    EXPECT_EQ(annStart.numberOfPlayers, 2);
    ASSERT_EQ(annStart.players.size(), 1u);
    EXPECT_EQ(annStart.players[0].playerId, bob);
    EXPECT_EQ(annStart.players[0].playerName, "Bob[2J");
    EXPECT_FALSE(annStart.players[0].isBot);
    const auto& bobStart = *m_bobEvents.events().front().start;
    ASSERT_EQ(bobStart.players.size(), 1u);
    EXPECT_EQ(bobStart.players[0].playerName, "Ann");
    // The seed belongs to the tournament, so both players must be given the same one.
    EXPECT_EQ(bobStart.tournamentRandomSeed, annStart.tournamentRandomSeed);
    EXPECT_EQ(m_ann->getStatus().phase, NetworkTournamentBackend::Phase::Playing);

    // Scores arrive stamped with the sender and in the order sent.
    for (std::uint32_t score = 1; score <= 30; ++score) {
        // The report feeds the server's ranking and the push reaches Bob. Neither replaces the
        // other, so both are sent for each score.
        m_ann->reportScoreForCurrentTournament(score * 4);
        const auto bytes = netplay::FrameCodec::scoreBytes(score * 4);
        m_ann->pushDataToOtherPlayers(bytes.data(), bytes.size());
    }
    // 120 is the last score sent (30 * 4). As order is kept, its arrival means the 29 before it
    // have arrived too, and the list can be counted without a further wait.
    ASSERT_TRUE(m_bobEvents.waitFor([&](const auto& events) { return hasScore(events, ann, 120); }));
    std::vector<std::uint32_t> received;
    for (const Event& event : m_bobEvents.events())
        if (event.packet) {
            EXPECT_EQ(event.packet->playerId, ann);
            EXPECT_EQ(event.packet->playerName, "Ann");
            EXPECT_TRUE(event.packet->isReliable);
            received.push_back(scoreOf(*event.packet));
        }
    // Exactly 30, so none was lost or doubled. The loop then checks the order: index 0 holds 4,
    // index 29 holds 120.
    ASSERT_EQ(received.size(), 30u);
    for (std::size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i], 4 * (i + 1));
    // Nothing comes back to the sender.
    EXPECT_FALSE(hasScore(m_annEvents.events(), ann, 4));

    // Bob finishes; the tournament goes on until Ann has a final score too.
    const auto finished = netplay::FrameCodec::scoreBytes(netplay::FrameCodec::kScoreFinished);
    // Two separate steps: the pushed marker shows Ann that Bob is done, the report gives the
    // server his final score of 64. The marker alone would leave the server without that score.
    m_bob->pushDataToOtherPlayers(finished.data(), finished.size());
    m_bob->reportControlledTournamentOverWithScore(64);
    ASSERT_TRUE(m_annEvents.waitFor(
        [&](const auto& events) { return hasScore(events, bob, netplay::FrameCodec::kScoreFinished); }));
    EXPECT_FALSE(hasEvent(m_annEvents.events(), Nextpeer::kTournamentEnded));
    m_ann->reportControlledTournamentOverWithScore(120);
    const auto ended = [](const auto& events) { return hasEvent(events, Nextpeer::kTournamentEnded); };
    EXPECT_TRUE(m_annEvents.waitFor(ended));
    EXPECT_TRUE(m_bobEvents.waitFor(ended));
    // The line lists the higher score first: Ann's 120 before Bob's 64.
    EXPECT_TRUE(m_logs.contains("ends (every player finished): " + ann + " 120, " + bob + " 64"));
    // The key never reaches the log.
    for (const std::string& line : m_logs.lines())
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

TEST_F(TournamentPlayTest, APlayerWhoDropsShowsAsQuitAndTheOtherEndsAlone) {
    startBoth();
    const std::string bob = m_bob->getCurrentPlayerId();
    m_bob.reset();  // the connection closes without a word
    // Bob's client no longer exists, so this packet with his id is made on his behalf once his
    // connection is gone.
    ASSERT_TRUE(m_annEvents.waitFor(
        [&](const auto& events) { return hasScore(events, bob, netplay::FrameCodec::kScoreQuit); }));
    EXPECT_FALSE(hasEvent(m_annEvents.events(), Nextpeer::kTournamentEnded));
    // A player who quit is not waited for: Ann's final score alone is enough to end the
    // tournament.
    m_ann->reportControlledTournamentOverWithScore(8);
    EXPECT_TRUE(
        m_annEvents.waitFor([](const auto& events) { return hasEvent(events, Nextpeer::kTournamentEnded); }));
    EXPECT_TRUE(m_logs.contains(bob + " quit"));
}

TEST_F(TournamentPlayTest, ALostServerEndsTheTournamentAndSaysSoInPlainWords) {
    startBoth();
    // Stops the server while the tournament runs and no one has a final score.
    m_server.server().stop();
    const auto ended = [](const auto& events) { return hasEvent(events, Nextpeer::kTournamentEnded); };
    // The game still gets its end event, so it is not left in a tournament that no longer exists.
    EXPECT_TRUE(m_annEvents.waitFor(ended));
    ASSERT_TRUE(waitForStatus(*m_ann, NetworkTournamentBackend::Phase::Failed));
    // The server's own words follow the colon: the players are told why before the connection is
    // dropped.
    EXPECT_EQ(m_ann->getStatus().describe(), "The tournament server refused: the server is stopping");
}

TEST_F(TournamentPlayTest, ADrainingServerTellsThePlayersAndTheirTournamentStillEnds) {
    startBoth();
    // A grace of 30 is far more than the test needs, so the end below comes from the two final
    // scores and not from the grace running out.
    m_server.server().drain(30);
    const auto told = [](const auto& events) { return hasEvent(events, Nextpeer::kServerClosing); };
    EXPECT_TRUE(m_annEvents.waitFor(told));
    EXPECT_TRUE(m_bobEvents.waitFor(told));
    // The notice is only an announcement; play goes on until the final scores are in.
    EXPECT_FALSE(hasEvent(m_annEvents.events(), Nextpeer::kTournamentEnded));
    m_ann->reportControlledTournamentOverWithScore(30);
    m_bob->reportControlledTournamentOverWithScore(20);
    const auto ended = [](const auto& events) { return hasEvent(events, Nextpeer::kTournamentEnded); };
    EXPECT_TRUE(m_annEvents.waitFor(ended));
    EXPECT_TRUE(m_bobEvents.waitFor(ended));
    EXPECT_TRUE(m_logs.contains("drained: every tournament ended"));
}

// One connection of a server played by the test, one blocking step at a time.
class ScriptedConnection final {
public:
    // Blocks until the game connects. A failed accept is kept in m_error, and next() then returns
    // nothing at once.
    explicit ScriptedConnection(asio::ip::tcp::acceptor& acceptor) : m_socket(acceptor.get_executor()) {
        acceptor.accept(m_socket, m_error);
    }
    // The next message from the game (nothing once the connection fails).
    std::optional<netplay::Message> next() {
        // Decodes before it reads, because one read can bring several messages or only part of
        // one. Whatever follows the decoded message stays in m_pending for the next call; a
        // message that is not complete yet leads to another read.
        while (!m_error) {
            const auto result = netplay::FrameCodec::decode(m_pending.data(), m_pending.size());
            if (result.status == netplay::FrameCodec::Status::Ok) {
                m_pending.erase(m_pending.begin(),
                                m_pending.begin() + static_cast<std::ptrdiff_t>(result.consumed));
                return result.message;
            }
            std::uint8_t buffer[1024];
            const std::size_t count = m_socket.read_some(asio::buffer(buffer), m_error);
            // A failed read gives a count of 0, so nothing is added here and the loop ends on
            // m_error.
            m_pending.insert(m_pending.end(), buffer, buffer + count);
        }
        return std::nullopt;
    }
    // Blocks until all bytes are handed over. Taking raw bytes lets a test send a frame that
    // encode() has no message for.
    void write(std::vector<std::uint8_t> bytes) { asio::write(m_socket, asio::buffer(bytes), m_error); }
    void write(const netplay::Message& message) { write(netplay::FrameCodec::encode(message)); }

private:
    asio::ip::tcp::socket m_socket;
    asio::error_code m_error;
    std::vector<std::uint8_t> m_pending;
};

netplay::Message welcomeMessage() {
    netplay::Message welcome;
    welcome.type = netplay::MessageType::Welcome;
    welcome.playerId = "P1";
    return welcome;
}

// The game shows these two numbers as "waiting of seats": 1 and 3 read "1 of 3".
netplay::Message lobbyStatus(std::uint16_t waiting, std::uint16_t seats) {
    netplay::Message status;
    status.type = netplay::MessageType::LobbyStatus;
    status.waiting = waiting;
    status.seats = seats;
    return status;
}

// The game against a server the test plays: it joins the lobby and waits until the status shows
// `seats` seats or the attempt fails.
class ScriptedServerTest : public testing::Test {
protected:
    // Returns the status text as the player would read it. The seats tell that the scripted status
    // has arrived, so pass the same number the script sends and never 0, which is also the value
    // before any status. At the deadline the text is whatever shows then, and the caller's
    // comparison fails.
    std::string joinAndWait(std::uint16_t seats) {
        NetworkTournamentBackend::Options options;
        options.host = "127.0.0.1";
        // The acceptor was bound to port 0, so the system chose the port. It listens from its
        // construction on: the game can connect before the script's thread has reached its accept.
        options.port = m_acceptor.local_endpoint().port();
        m_backend = std::make_unique<NetworkTournamentBackend>(options);
        m_backend->initialize(kKey, &m_events.queue());
        m_backend->joinLobby("classic");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (m_backend->getStatus().seats != seats && m_backend->getStatus().phase != Phase::Failed &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_backend->getStatus().describe();
    }

    test_support::LogCapture m_logs;
    // Nothing runs this context; the scripted side uses blocking calls only.
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor{m_io, {asio::ip::make_address("127.0.0.1"), 0}};
    EventLog m_events;
    std::unique_ptr<NetworkTournamentBackend> m_backend;
};

// A server of a later protocol: the game says hello with the notices version and steps over a
// message type it does not know instead of giving up on the connection.
TEST_F(ScriptedServerTest, AMessageOfALaterProtocolIsSkipped) {
    // Written by the server thread and read only after join(), so it needs no lock.
    std::uint16_t helloVersion = 0;
    std::thread server([&] {
        ScriptedConnection game(m_acceptor);
        const auto hello = game.next();
        helloVersion = hello ? hello->protocolVersion : 0;
        game.write(welcomeMessage());
        if (!game.next())  // the join
            return;
        // A frame by hand: the length 5 in four bytes, low byte first, then the five bytes it
        // counts, which are the version, the unknown type 99 and three bytes of content.
        game.write({5, 0, 0, 0, netplay::FrameCodec::kVersion, 99, 1, 2, 3});
        // A known message right behind the unknown one shows that exactly one frame was skipped.
        // Had the game stepped over too little or too much, these seats would not show.
        game.write(lobbyStatus(1, 3));
        // Keeps the connection open. Returning here would close it, and the status could change
        // before joinAndWait has read it.
        game.next();  // until the game closes
    });
    EXPECT_EQ(joinAndWait(3), "Waiting for players (1 of 3)");
    // The backend has to go before the join: its closing connection is what lets the script's last
    // next() return. The other way round both sides would wait for each other.
    m_backend.reset();
    server.join();
    EXPECT_EQ(helloVersion, netplay::FrameCodec::kNoticesVersion);
}

// A server of the first version refuses the notices version: the game says hello again in the
// first version and plays on as before.
TEST_F(ScriptedServerTest, AServerOfTheFirstVersionIsGreetedAgainInIt) {
    std::vector<std::uint16_t> helloVersions;
    std::thread server([&] {
        {
            // Lives only in this block, so the first connection is closed once the refusal is
            // written, before the second is accepted.
            ScriptedConnection game(m_acceptor);
            const auto hello = game.next();
            helloVersions.push_back(hello ? hello->protocolVersion : 0);
            netplay::Message refuse;
            refuse.type = netplay::MessageType::Refuse;
            refuse.reason = netplay::RefuseReason::WrongVersion;
            refuse.text = "wrong protocol version";
            game.write(refuse);
        }
        // Blocks until the game connects a second time, which it has to do by itself: the test
        // asks for the lobby just once.
        ScriptedConnection game(m_acceptor);
        const auto hello = game.next();
        helloVersions.push_back(hello ? hello->protocolVersion : 0);
        game.write(welcomeMessage());
        // The join must come on the new connection too, or the player would be greeted but never
        // wait in the lobby.
        const auto join = game.next();
        if (!join || join->type != netplay::MessageType::JoinLobby)
            return;
        game.write(lobbyStatus(1, 2));
        game.next();
    });
    EXPECT_EQ(joinAndWait(2), "Waiting for players (1 of 2)");
    m_backend.reset();
    server.join();
    // Compares the whole list, so a third hello or the reverse order fails as well.
    EXPECT_EQ(helloVersions, (std::vector<std::uint16_t>{netplay::FrameCodec::kNoticesVersion,
                                                         netplay::FrameCodec::kVersion}));
}

TEST_F(TournamentPlayTest, WaitingShowsTheCountAndCancelLeavesTheLobby) {
    EventLog events;
    auto ann = makePlayer("Ann", events);
    ann->launchDashboard();
    ASSERT_TRUE(waitForStatus(*ann, NetworkTournamentBackend::Phase::Waiting));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The phase can turn to Waiting before the first count arrives. Until then seats is 0 and the
    // text has no numbers, so the count is awaited on its own.
    while (ann->getStatus().seats == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ann->getStatus().describe(), "Waiting for players (1 of 2)");
    ann->cancel();
    // Cancelling a wait leaves the lobby but keeps the connection, hence Connected and not
    // Offline.
    ASSERT_TRUE(waitForStatus(*ann, NetworkTournamentBackend::Phase::Connected));
    // A player who cancelled is not seated with the next one.
    EventLog bobEvents;
    auto bob = makePlayer("Bob", bobEvents);
    bob->launchDashboard();
    ASSERT_TRUE(waitForStatus(*bob, NetworkTournamentBackend::Phase::Waiting));
    // Shows that something does not happen, so a passing run spends the full 200 ms here. Were Ann
    // still seated, Bob's joining would fill the lobby and her log would get a start.
    EXPECT_FALSE(
        events.waitFor([](const auto& all) { return !all.empty(); }, std::chrono::milliseconds(200)));
    // Joining again seats both.
    ann->launchDashboard();
    EXPECT_TRUE(events.waitFor([](const auto& all) { return hasEvent(all, Nextpeer::kTournamentStarted); }));
}

TEST(ComputerOpponentTest, ALonePlayerGetsAComputerOpponentThatScoresAndFinishes) {
    test_support::LogCapture logs;
    engine::AutoreleasePool pool;
    auto options = quickOptions();
    options.bots = true;
    // Short enough that the empty seat goes to the computer soon after Ann joins, with no second
    // player to wait for.
    options.lobbyWaitSeconds = 0.1;
    // The wait for the finish below allows 3.5 s, which leaves 1.5 s beyond this time.
    options.tournamentSeconds = 2;
    ServerThread server(options);
    EventLog events;
    NetworkTournamentBackend::Options client;
    client.host = "127.0.0.1";
    client.port = server.port();
    NetworkTournamentBackend ann(client);
    ann.initialize(kKey, &events.queue());
    ann.launchDashboard();
    ASSERT_TRUE(events.waitFor([](const auto& all) { return hasEvent(all, Nextpeer::kTournamentStarted); }));
    const auto& start = *events.events().front().start;
    ASSERT_EQ(start.players.size(), 1u);
    EXPECT_TRUE(start.players[0].isBot);
    const std::string bot = start.players[0].playerId;
    // It reports rising scores each second, then that it has finished, within the time.
    ASSERT_TRUE(events.waitFor(
        [&](const auto& all) { return hasScore(all, bot, netplay::FrameCodec::kScoreFinished); },
        std::chrono::milliseconds(3500)));
    // Starting from 0 with a strict comparison, the first score must be above 0 and each later one
    // above the one before. The finish marker is left out because it is a signal, not a score.
    std::uint32_t last = 0;
    for (const Event& event : events.events())
        if (event.packet && scoreOf(*event.packet) != netplay::FrameCodec::kScoreFinished) {
            EXPECT_TRUE(event.packet->playerIsBot);
            EXPECT_GT(scoreOf(*event.packet), last);
            last = scoreOf(*event.packet);
        }
    // One more than the computer's last score puts Ann first in the ranking, which is why her id
    // can be expected right after the colon in the log.
    ann.reportControlledTournamentOverWithScore(last + 1);
    EXPECT_TRUE(events.waitFor([](const auto& all) { return hasEvent(all, Nextpeer::kTournamentEnded); }));
    EXPECT_TRUE(logs.contains("(every player finished): " + ann.getCurrentPlayerId()));
}

// A server that takes the connection and never answers: nothing the game calls waits for it, and
// cancel drops the attempt.
TEST(NetworkBackendConnectTest, ASilentServerNeverHoldsUpTheGameAndCancelDropsTheAttempt) {
    test_support::LogCapture logs;
    asio::io_context io;
    // Listens but never accepts: the system completes the connection by itself, so the game gets
    // through and then hears nothing.
    asio::ip::tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    EventLog events;
    NetworkTournamentBackend::Options options;
    options.host = "127.0.0.1";
    options.port = silent.local_endpoint().port();
    NetworkTournamentBackend backend(options);
    backend.initialize(kKey, &events.queue());
    const auto before = std::chrono::steady_clock::now();
    backend.launchDashboard();
    const std::uint8_t bytes[4] = {1, 0, 0, 0};
    // 4000 calls in all within 200 ms, so 0.05 ms each on average. A call that waited for the
    // server's answer would break the limit.
    for (int i = 0; i < 1000; ++i) {
        backend.reportScoreForCurrentTournament(1);
        backend.pushDataToOtherPlayers(bytes, sizeof bytes);
        (void)backend.getStatus();
        (void)backend.getCurrentPlayerId();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
    // Gives the attempt time to get as far as it can; without a Welcome it must still show as
    // connecting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(backend.getStatus().describe(), "Connecting\xe2\x80\xa6");
    backend.cancel();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The attempt is dropped in the background, so the phase may change only after cancel() has
    // returned.
    while (backend.getStatus().phase != Phase::Offline && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(backend.getStatus().phase, Phase::Offline);
    // No tournament began, so the scores pushed above and the cancel must leave neither a start
    // nor an end.
    EXPECT_TRUE(events.events().empty());
}

// One status and the text a player reads for it. The name becomes part of the test's name, so it
// has to be unique and made of letters and digits.
struct StatusCase {
    const char* name;
    NetworkTournamentBackend::Status status;
    std::string text;
};

class ConnectionStatusTextTest : public testing::TestWithParam<StatusCase> {};

TEST_P(ConnectionStatusTextTest, ReadsPlainly) {
    EXPECT_EQ(GetParam().status.describe(), GetParam().text);
}

// No server is needed: the text depends on the status alone. The two numbers are the waiting
// players and the seats, so 2 and 4 give "2 of 4", while 0 seats leave the count out. The flag at
// the end replaces the waiting text, and a failure shows its own words unchanged.
INSTANTIATE_TEST_SUITE_P(
    Phases, ConnectionStatusTextTest,
    testing::Values(
        StatusCase{"Connecting", {Phase::Connecting, 0, 0, {}, false}, "Connecting\xe2\x80\xa6"},
        StatusCase{"WaitingWithCount", {Phase::Waiting, 2, 4, {}, false}, "Waiting for players (2 of 4)"},
        StatusCase{"WaitingBeforeCount", {Phase::Waiting, 0, 0, {}, false}, "Waiting for players"},
        // The server's bus is out: the player is not left waiting for a tournament that
        // cannot come.
        StatusCase{"MatchmakingUnavailable",
                   {Phase::Waiting, 1, 0, {}, true},
                   "Matchmaking is unavailable for now; still trying\xe2\x80\xa6"},
        StatusCase{"Failed", {Phase::Failed, 0, 0, "Cannot reach it", false}, "Cannot reach it"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(NetworkBackendConnectTest, AServerThatIsNotThereIsAnErrorInPlainWords) {
    test_support::LogCapture logs;
    std::uint16_t freePort = 0;
    {
        // Borrows a port from the system to learn a free number. The block's end closes the
        // acceptor, so nothing listens there when the backend tries it.
        asio::io_context io;
        asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
        freePort = probe.local_endpoint().port();
    }
    EventLog events;
    NetworkTournamentBackend::Options options;
    options.host = "127.0.0.1";
    options.port = freePort;
    NetworkTournamentBackend backend(options);
    backend.initialize(kKey, &events.queue());
    backend.launchDashboard();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (backend.getStatus().phase != Phase::Failed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The text names the host and port that were tried, so the player can see a wrong address.
    EXPECT_EQ(backend.getStatus().describe(),
              "Cannot reach the tournament server at 127.0.0.1:" + std::to_string(freePort));
    // The id comes with the server's Welcome, and there was none.
    EXPECT_TRUE(backend.getCurrentPlayerId().empty());
}

}  // namespace
