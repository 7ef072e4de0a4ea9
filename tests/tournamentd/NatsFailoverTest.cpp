// Gateways (the built server, as processes) on a three-node NATS cluster of the test's own, and
// the loss of any one piece: the node leading the lobby bucket, a gateway mid-tournament, a gateway
// with a player waiting, the node a gateway is connected to, and NATS as a whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "NatsBus.h"
#include "NatsClusterProcess.h"
#include "NatsServerProcess.h"
#include "ServerProcess.h"
#include "TournamentTestSupport.h"

namespace {

using namespace tournament_test;
using netplay::Message;
using netplay::MessageType;

constexpr const char* kKind = "QDC000000000000000001";
using std::chrono::milliseconds;
using std::chrono::seconds;

std::string welcome(RawClient& client, const std::string& name) {
    return welcomeAs(client, name, seconds(5));
}

// The players of one start, as ids in order (arrival order differs between gateways).
std::vector<std::string> table(const Message& start) {
    std::vector<std::string> ids;
    for (const auto& seat : start.players)
        ids.push_back(seat.playerId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::string> sorted(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

class NatsFailoverTest : public testing::Test {
protected:
    void SetUp() override {
        if (!NatsClusterProcess::installed())
            GTEST_SKIP() << "nats-server is not installed (Debian package nats-server)";
        m_cluster = std::make_unique<NatsClusterProcess>();
        ASSERT_TRUE(m_cluster->ready()) << "the cluster did not start";
    }
    std::unique_ptr<ServerProcess> gateway(const std::string& urls) {
        auto server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--nats", urls, "--connections-per-address", "1000",
                                     "--joins-per-minute", "1000", "--time", "60"});
        EXPECT_NE(server->port(), 0) << server->logText();
        return server;
    }
    // Three gateways, each given every seed; started one after the other (the first makes the
    // bucket while the cluster elects its leaders).
    void threeGateways() {
        for (int i = 0; i < 3; ++i)
            m_gateways.push_back(gateway(m_cluster->urls()));
    }
    // Two players on two gateways join one lobby and are seated together within the limit.
    void expectSeatedTogether(ServerProcess& first, ServerProcess& second, std::chrono::milliseconds limit) {
        RawClient ann(first.port());
        RawClient bob(second.port());
        const std::string annId = welcome(ann, "Ann");
        const std::string bobId = welcome(bob, "Bob");
        ann.join(kKind);
        bob.join(kKind);
        const auto start = ann.nextOf(MessageType::TournamentStart, limit);
        ASSERT_TRUE(start) << first.logText() << second.logText();
        EXPECT_EQ(table(*start), sorted({annId, bobId}));
        ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart, seconds(2)));
    }

    std::unique_ptr<NatsClusterProcess> m_cluster;
    std::vector<std::unique_ptr<ServerProcess>> m_gateways;
};

TEST_F(NatsFailoverTest, KillingTheNodeThatLeadsTheLobbyBucketStillSeatsTheNextPlayers) {
    threeGateways();
    EXPECT_NE(m_gateways[0]->logText().find("lobby bucket with 3 replicas"), std::string::npos)
        << m_gateways[0]->logText();
    expectSeatedTogether(*m_gateways[0], *m_gateways[1], seconds(10));
    const int leader = m_cluster->leaderOf(tournamentd::NatsBus::kBucket);
    ASSERT_GE(leader, 0);
    m_cluster->kill(leader);
    const auto killed = std::chrono::steady_clock::now();
    expectSeatedTogether(*m_gateways[1], *m_gateways[2], seconds(10));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, seconds(10));
}

TEST_F(NatsFailoverTest, AGatewayKilledMidTournamentShowsItsPlayerQuitWithinTenSeconds) {
    threeGateways();
    RawClient ann(m_gateways[0]->port());
    RawClient bob(m_gateways[1]->port());
    const std::string annId = welcome(ann, "Ann");
    const std::string bobId = welcome(bob, "Bob");
    ann.join(kKind);
    bob.join(kKind);
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart, seconds(10)));
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart, seconds(2)));
    sendScore(bob, MessageType::Payload, 40);
    ASSERT_TRUE(ann.nextOf(MessageType::Payload, seconds(5)));

    m_gateways[1]->kill(SIGKILL);
    const auto quit = ann.nextOf(MessageType::Payload, seconds(10));
    ASSERT_TRUE(quit) << m_gateways[0]->logText();
    EXPECT_EQ(quit->sender, bobId);
    EXPECT_EQ(quit->data, netplay::FrameCodec::scoreBytes(netplay::FrameCodec::kScoreQuit));
    sendScore(ann, MessageType::FinalScore, 90);
    const auto end = ann.nextOf(MessageType::TournamentEnd, seconds(5));
    ASSERT_TRUE(end);
    ASSERT_EQ(end->ranking.size(), 2u);
    EXPECT_EQ(end->ranking[0].playerId, annId);
    EXPECT_FALSE(end->ranking[0].quit);
    EXPECT_EQ(end->ranking[1].playerId, bobId);
    EXPECT_TRUE(end->ranking[1].quit);
}

TEST_F(NatsFailoverTest, APlayerWaitingOnAKilledGatewayIsNeverSeated) {
    threeGateways();
    RawClient carl(m_gateways[2]->port());
    const std::string carlId = welcome(carl, "Carl");
    carl.join(kKind);
    ASSERT_TRUE(carl.nextOf(MessageType::LobbyStatus, seconds(5)));
    // Heard by the others for a while, then gone without a word.
    std::this_thread::sleep_for(seconds(1));
    m_gateways[2]->kill(SIGKILL);
    std::this_thread::sleep_for(milliseconds(1500));

    RawClient dana(m_gateways[0]->port());
    RawClient eve(m_gateways[1]->port());
    const std::string danaId = welcome(dana, "Dana");
    const std::string eveId = welcome(eve, "Eve");
    dana.join(kKind);
    eve.join(kKind);
    const auto start = dana.nextOf(MessageType::TournamentStart, seconds(10));
    ASSERT_TRUE(start) << m_gateways[0]->logText() << "---\n" << m_gateways[1]->logText();
    EXPECT_EQ(table(*start), sorted({danaId, eveId}));
    const auto eveStart = eve.nextOf(MessageType::TournamentStart, seconds(2));
    ASSERT_TRUE(eveStart);
    EXPECT_EQ(table(*eveStart), sorted({danaId, eveId}));
    EXPECT_TRUE(m_gateways[0]->waitForLog("is gone", seconds(5)));
}

TEST_F(NatsFailoverTest, SeatingWorksAgainAfterTheGatewaysNodeIsKilledAndRestarted) {
    // The first gateway knows one seed only; it learns the others from the cluster.
    m_gateways.push_back(gateway(m_cluster->url(0)));
    m_gateways.push_back(gateway(m_cluster->url(1)));
    expectSeatedTogether(*m_gateways[0], *m_gateways[1], seconds(10));
    m_cluster->kill(0);
    EXPECT_TRUE(m_gateways[0]->waitForLog("NATS: disconnected", seconds(5)));
    std::this_thread::sleep_for(seconds(5));
    m_cluster->start(0);
    const auto restarted = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_gateways[0]->waitForLog("NATS: reconnected to", seconds(15))) << m_gateways[0]->logText();
    expectSeatedTogether(*m_gateways[0], *m_gateways[1], seconds(15));
    EXPECT_LT(std::chrono::steady_clock::now() - restarted, seconds(15));
    EXPECT_TRUE(m_gateways[0]->running());
}

// With NATS gone altogether, a waiting player is told matchmaking is unavailable (a lobby status
// with no seats), and the gateway exits 1 once the outage outlasts its setting, for systemd to
// restart it.
TEST(NatsOutageTest, APlayerIsToldAndTheGatewayExitsOneAfterTheOutageSetting) {
    if (!NatsServerProcess::installed())
        GTEST_SKIP() << "nats-server is not installed (Debian package nats-server)";
    NatsServerProcess nats;
    ASSERT_TRUE(nats.ready());
    ServerProcess gateway({"--nats", nats.url(), "--nats-outage", "3"});
    ASSERT_NE(gateway.port(), 0) << gateway.logText();
    RawClient ann(gateway.port());
    welcome(ann, "Ann");
    nats.kill(SIGKILL);
    ASSERT_TRUE(gateway.waitForLog("NATS: disconnected", seconds(5)));
    ann.join(kKind);
    bool told = false;
    while (auto status = ann.nextOf(MessageType::LobbyStatus, seconds(5)))
        if (status->seats == 0) {
            told = true;
            break;
        }
    EXPECT_TRUE(told) << gateway.logText();
    // The lobby's retries run beside the logic: a newcomer is welcomed at once meanwhile.
    std::vector<std::unique_ptr<RawClient>> newcomers;
    for (int i = 0; i < 5; ++i) {
        newcomers.push_back(std::make_unique<RawClient>(gateway.port()));
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_FALSE(welcome(*newcomers.back(), "New").empty());
        EXPECT_LT(std::chrono::steady_clock::now() - asked, milliseconds(500));
        newcomers.back()->join(kKind);
    }
    const auto lost = std::chrono::steady_clock::now();
    EXPECT_EQ(gateway.waitForExit(seconds(10)), 1) << gateway.logText();
    EXPECT_LT(std::chrono::steady_clock::now() - lost, seconds(10));
    const auto refusal = ann.nextOf(MessageType::Refuse, seconds(2));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, netplay::RefuseReason::ServerStopping);
}

}  // namespace
