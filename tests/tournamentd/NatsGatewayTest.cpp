// Two tournament servers as gateways of one service on a NATS server of the test's own: players on
// different gateways meet in one tournament, a stopped gateway's player shows as quit, and many
// players joining through both at once are each seated exactly once.

#include <gtest/gtest.h>

#include <nats/nats.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "BusCodec.h"

#include "NatsServerProcess.h"
#include "TournamentTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace tournament_test;
using netplay::MessageType;

class NatsGatewayTest : public testing::Test {
protected:
    void SetUp() override {
        if (!NatsServerProcess::installed())
            GTEST_SKIP() << "nats-server is not installed (Debian package nats-server)";
        m_nats = std::make_unique<NatsServerProcess>();
        ASSERT_TRUE(m_nats->ready()) << "nats-server did not start";
    }
    std::unique_ptr<ServerThread> gateway(int minPlayers = 2, int maxPlayers = 4) {
        auto options = quickOptions();
        options.nats = m_nats->url();
        options.minPlayers = minPlayers;
        options.maxPlayers = maxPlayers;
        options.connectionsPerAddress = 1000;
        options.joinsPerMinute = 1000;
        options.lobbyKinds = {"classic", "duel", "crowd"};
        return std::make_unique<ServerThread>(options);
    }
    static std::string welcome(RawClient& client, const std::string& name) { return welcomeAs(client, name); }
    static void send(RawClient& client, MessageType type, std::uint32_t score) {
        sendScore(client, type, score);
    }

    test_support::LogCapture m_logs;
    std::unique_ptr<NatsServerProcess> m_nats;
};

// Without its NATS server a gateway does not start: it would otherwise seat players alone.
TEST(NatsGatewayStartTest, AGatewayWhoseNatsIsUnreachableDoesNotStart) {
    test_support::LogCapture logs;
    std::uint16_t closedPort = 0;
    {
        asio::io_context io;
        asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
        closedPort = acceptor.local_endpoint().port();
    }
    auto options = quickOptions();
    options.nats = "nats://127.0.0.1:" + std::to_string(closedPort);
    EXPECT_THROW(tournamentd::TournamentServer server(options), std::runtime_error);
}

TEST_F(NatsGatewayTest, PlayersOnTwoGatewaysPlayOneTournament) {
    auto first = gateway();
    auto second = gateway();
    RawClient ann(first->port());
    RawClient bob(second->port());
    const std::string annId = welcome(ann, "Ann");
    const std::string bobId = welcome(bob, "Bob");
    ASSERT_FALSE(annId.empty());
    ASSERT_FALSE(bobId.empty());
    // Ids stay apart although each gateway counts its own players.
    EXPECT_NE(annId, bobId);

    ann.join("classic");
    const auto waiting = ann.nextOf(MessageType::LobbyStatus);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->waiting, 1);
    bob.join("classic");
    const auto annStart = ann.nextOf(MessageType::TournamentStart);
    const auto bobStart = bob.nextOf(MessageType::TournamentStart);
    ASSERT_TRUE(annStart);
    ASSERT_TRUE(bobStart);
    EXPECT_EQ(annStart->seed, bobStart->seed);
    ASSERT_EQ(annStart->players.size(), 2u);
    EXPECT_EQ(annStart->players[0].playerId, annId);
    EXPECT_EQ(annStart->players[1].playerId, bobId);
    EXPECT_EQ(annStart->players[1].playerName, "Bob");
    ASSERT_EQ(bobStart->players.size(), 2u);
    EXPECT_EQ(bobStart->players[0].playerName, "Ann");

    // Payloads cross gateways stamped with their sender and in the order sent, both ways.
    for (std::uint32_t score = 1; score <= 20; ++score)
        send(ann, MessageType::Payload, score);
    send(bob, MessageType::Payload, 7);
    for (std::uint32_t score = 1; score <= 20; ++score) {
        const auto payload = bob.nextOf(MessageType::Payload);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->sender, annId);
        EXPECT_EQ(payload->data, netplay::FrameCodec::scoreBytes(score));
    }
    const auto fromBob = ann.nextOf(MessageType::Payload);
    ASSERT_TRUE(fromBob);
    EXPECT_EQ(fromBob->sender, bobId);

    // The tournament ends on both gateways once both have final scores, with one ranking.
    send(bob, MessageType::FinalScore, 64);
    EXPECT_FALSE(ann.nextOf(MessageType::TournamentEnd, std::chrono::milliseconds(200)));
    send(ann, MessageType::FinalScore, 120);
    const auto annEnd = ann.nextOf(MessageType::TournamentEnd);
    const auto bobEnd = bob.nextOf(MessageType::TournamentEnd);
    ASSERT_TRUE(annEnd);
    ASSERT_TRUE(bobEnd);
    for (const auto& end : {*annEnd, *bobEnd}) {
        ASSERT_EQ(end.ranking.size(), 2u);
        EXPECT_EQ(end.ranking[0].playerId, annId);
        EXPECT_EQ(end.ranking[0].score, 120u);
        EXPECT_EQ(end.ranking[1].playerId, bobId);
        EXPECT_EQ(end.ranking[1].score, 64u);
        EXPECT_FALSE(end.ranking[1].quit);
    }
    // The key never reaches the log.
    for (const std::string& line : m_logs.lines())
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

TEST_F(NatsGatewayTest, AStoppedGatewaysPlayersShowAsQuitToTheOthers) {
    auto first = gateway();
    auto second = gateway();
    RawClient ann(first->port());
    auto bob = std::make_unique<RawClient>(second->port());
    const std::string annId = welcome(ann, "Ann");
    const std::string bobId = welcome(*bob, "Bob");
    ann.join("classic");
    ASSERT_TRUE(ann.nextOf(MessageType::LobbyStatus));
    bob->join("classic");
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart));
    ASSERT_TRUE(bob->nextOf(MessageType::TournamentStart));
    send(*bob, MessageType::Payload, 40);
    ASSERT_TRUE(ann.nextOf(MessageType::Payload));

    second.reset();
    const auto quit = ann.nextOf(MessageType::Payload);
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->sender, bobId);
    EXPECT_EQ(quit->data, netplay::FrameCodec::scoreBytes(netplay::FrameCodec::kScoreQuit));
    send(ann, MessageType::FinalScore, 90);
    const auto end = ann.nextOf(MessageType::TournamentEnd);
    ASSERT_TRUE(end);
    ASSERT_EQ(end->ranking.size(), 2u);
    EXPECT_EQ(end->ranking[0].playerId, annId);
    EXPECT_EQ(end->ranking[1].playerId, bobId);
    EXPECT_TRUE(end->ranking[1].quit);

    // A player waiting on the stopped gateway is no longer in the shared lobby: the next two
    // players on the running gateway play each other, not a ghost.
    auto third = gateway();
    RawClient carl(third->port());
    welcome(carl, "Carl");
    carl.join("duel");
    ASSERT_TRUE(carl.nextOf(MessageType::LobbyStatus));
    third.reset();
    RawClient dana(first->port());
    RawClient eve(first->port());
    const std::string danaId = welcome(dana, "Dana");
    const std::string eveId = welcome(eve, "Eve");
    dana.join("duel");
    const auto alone = dana.nextOf(MessageType::LobbyStatus);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->waiting, 1);
    eve.join("duel");
    const auto start = dana.nextOf(MessageType::TournamentStart);
    ASSERT_TRUE(start);
    ASSERT_EQ(start->players.size(), 2u);
    EXPECT_EQ(start->players[0].playerId, danaId);
    EXPECT_EQ(start->players[1].playerId, eveId);
}

TEST_F(NatsGatewayTest, TwoHundredPlayersJoiningThroughBothGatewaysAreEachSeatedOnce) {
    constexpr int kPlayers = 200;
    constexpr int kSeats = 4;
    auto first = gateway(kSeats, kSeats);
    auto second = gateway(kSeats, kSeats);
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<std::string> ids;
    for (int i = 0; i < kPlayers; ++i) {
        clients.push_back(std::make_unique<RawClient>(i % 2 == 0 ? first->port() : second->port()));
        ids.push_back(welcome(*clients.back(), "Player " + std::to_string(i)));
        ASSERT_FALSE(ids.back().empty());
    }
    ASSERT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());

    // Four threads join their share at once, so both gateways change the shared lobby together.
    std::vector<std::thread> joiners;
    for (int t = 0; t < 4; ++t)
        joiners.emplace_back([&, t] {
            for (int i = t; i < kPlayers; i += 4)
                clients[static_cast<std::size_t>(i)]->join("crowd");
        });
    for (auto& joiner : joiners)
        joiner.join();

    // Every player gets one start naming a table of four it sits at, and every table member's
    // start names the same table: the tables split the players, none twice, none left out.
    std::map<std::string, std::vector<std::string>> tableOf;
    for (int i = 0; i < kPlayers; ++i) {
        const auto start = clients[static_cast<std::size_t>(i)]->nextOf(MessageType::TournamentStart,
                                                                        std::chrono::milliseconds(8000));
        ASSERT_TRUE(start) << ids[static_cast<std::size_t>(i)] << " was never seated";
        std::vector<std::string> table;
        for (const auto& seat : start->players)
            table.push_back(seat.playerId);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(kSeats));
        EXPECT_NE(std::find(table.begin(), table.end(), ids[static_cast<std::size_t>(i)]), table.end());
        tableOf[ids[static_cast<std::size_t>(i)]] = table;
    }
    std::set<std::vector<std::string>> tables;
    for (const auto& [id, table] : tableOf) {
        for (const auto& member : table)
            EXPECT_EQ(tableOf[member], table) << member << " sits at two tables";
        tables.insert(table);
    }
    EXPECT_EQ(tables.size(), static_cast<std::size_t>(kPlayers / kSeats));
    // Nobody is seated a second time later.
    for (auto& client : clients)
        EXPECT_FALSE(client->nextOf(MessageType::TournamentStart, std::chrono::milliseconds(1)));
}

}  // namespace

namespace {

// Counts the tournament events on the bus and keeps the first payload's bytes.
struct BusTap {
    std::mutex mutex;
    int payloads = 0;
    std::string subject;
    std::vector<std::uint8_t> firstPayload;

    static void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
        auto* tap = static_cast<BusTap*>(closure);
        const auto* data = reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(message));
        const auto event = tournamentd::BusCodec::decodeEvent(
            data, static_cast<std::size_t>(natsMsg_GetDataLength(message)));
        const std::lock_guard<std::mutex> lock(tap->mutex);
        if (event && event->type == tournamentd::TournamentEvent::Type::Payload) {
            if (tap->payloads++ == 0) {
                tap->subject = natsMsg_GetSubject(message);
                tap->firstPayload.assign(data, data + natsMsg_GetDataLength(message));
            }
        }
        natsMsg_Destroy(message);
    }
};

// Core NATS delivers at most once, so each gateway sends its players' latest payload again every
// second; the copies, and a copy replayed by anyone, reach the other players never twice.
TEST_F(NatsGatewayTest, APayloadSentAgainReachesTheOthersOnce) {
    auto first = gateway();
    auto second = gateway();
    BusTap tap;
    natsConnection* connection = nullptr;
    natsSubscription* subscription = nullptr;
    ASSERT_EQ(natsConnection_ConnectTo(&connection, m_nats->url().c_str()), NATS_OK);
    ASSERT_EQ(natsConnection_Subscribe(&subscription, connection, "quadrim.lobby.*.tournament.>",
                                       &BusTap::onMessage, &tap),
              NATS_OK);
    natsConnection_Flush(connection);
    RawClient ann(first->port());
    RawClient bob(second->port());
    const std::string annId = welcome(ann, "Ann");
    welcome(bob, "Bob");
    ann.join("classic");
    bob.join("classic");
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart));
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart));
    send(ann, MessageType::Payload, 16);
    const auto got = bob.nextOf(MessageType::Payload);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->sender, annId);
    std::string subject;
    std::vector<std::uint8_t> replay;
    // The tap's own delivery may come after Bob's.
    for (int wait = 0; wait < 200 && replay.empty(); ++wait) {
        {
            const std::lock_guard<std::mutex> lock(tap.mutex);
            subject = tap.subject;
            replay = tap.firstPayload;
        }
        if (replay.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(replay.empty());
    for (int i = 0; i < 3; ++i)
        natsConnection_Publish(connection, subject.c_str(), replay.data(), static_cast<int>(replay.size()));
    natsConnection_Flush(connection);
    EXPECT_FALSE(bob.nextOf(MessageType::Payload, std::chrono::milliseconds(2500)));
    {
        const std::lock_guard<std::mutex> lock(tap.mutex);
        EXPECT_GE(tap.payloads, 3 + 2) << "the gateway did not send its payload again";
    }
    // A newer payload still goes through once.
    send(ann, MessageType::Payload, 32);
    const auto newer = bob.nextOf(MessageType::Payload);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->data, netplay::FrameCodec::scoreBytes(32));
    EXPECT_FALSE(bob.nextOf(MessageType::Payload, std::chrono::milliseconds(1200)));
    natsSubscription_Destroy(subscription);
    natsConnection_Destroy(connection);
}

// A gateway listens to a lobby only while one of its players waits or plays there: joining and
// leaving again and again leaves the bus with the subscriptions it had.
TEST_F(NatsGatewayTest, JoiningAndLeavingLeavesNoSubscriptionsBehind) {
    auto first = gateway();
    RawClient ann(first->port());
    welcome(ann, "Ann");
    // The gateway's own subscriptions (its lease among them) may still be on their way after the
    // welcome: the count to come back to is the one that holds still.
    int before = m_nats->subscriptions();
    for (int settled = 0, wait = 0; settled < 5 && wait < 100; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int now = m_nats->subscriptions();
        settled = now == before ? settled + 1 : 0;
        before = now;
    }
    ASSERT_GE(before, 0);
    netplay::Message leave;
    leave.type = MessageType::LeaveLobby;
    for (int round = 0; round < 40; ++round) {
        ann.join(round % 2 ? "classic" : "duel");
        ASSERT_TRUE(ann.nextOf(MessageType::LobbyStatus)) << round;
        ann.send(leave);
        if (round % 10 == 9) {
            netplay::Message ping;
            ping.type = MessageType::Ping;
            ann.send(ping);
        }
    }
    // The last leave and its unsubscribe reach the server.
    int after = -1;
    for (int wait = 0; wait < 250; ++wait) {
        after = m_nats->subscriptions();
        if (after == before)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(after, before);
    EXPECT_FALSE(ann.closedByServer(std::chrono::milliseconds(50)));
}

// On a shared bus a lobby is shared state: only the configured kinds have one.
TEST_F(NatsGatewayTest, AJoinOfAKindNotConfiguredIsRefused) {
    auto first = gateway();
    RawClient ann(first->port());
    welcome(ann, "Ann");
    ann.join("made-up kind");
    const auto refusal = ann.nextOf(MessageType::Refuse);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, netplay::RefuseReason::MalformedFrame);
    EXPECT_EQ(refusal->text, "no lobby of this kind on this server");
}

}  // namespace
