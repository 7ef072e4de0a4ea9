// The built server's signals with a tournament running: SIGHUP rereads its settings and keeps
// serving, SIGTERM lets the tournament finish (or ends it when the drain's grace is over) and exits 0.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "ServerProcess.h"
#include "TournamentTestSupport.h"
#include "support/TempFolder.h"

namespace {

using namespace tournament_test;
using netplay::MessageType;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kDrainKind = "QDC000000000000000001";

class ServerSignalsTest : public testing::Test {
protected:
    // A server reading `m_config`, and Ann and Bob seated in one tournament on it.
    // Ann's client takes notices (its hello gives the notices version); Bob's is of the first
    // version, which fails on a message it does not know.
    void startTournament(const std::vector<std::string>& flags) {
        std::ofstream(m_config) << "joins-per-minute = 30\n";
        std::vector<std::string> all = {"--config", m_config, "--time", "60"};
        all.insert(all.end(), flags.begin(), flags.end());
        m_server = std::make_unique<ServerProcess>(all);
        ASSERT_NE(m_server->port(), 0) << m_server->logText();
        m_ann = std::make_unique<RawClient>(m_server->port());
        m_bob = std::make_unique<RawClient>(m_server->port());
        ASSERT_TRUE(m_ann->hello("Ann", kKey, netplay::FrameCodec::kNoticesVersion));
        ASSERT_TRUE(m_ann->nextOf(MessageType::Welcome, seconds(3))) << m_server->logText();
        ASSERT_FALSE(welcomeAs(*m_bob, "Bob").empty());
        m_ann->join(kDrainKind);
        m_bob->join(kDrainKind);
        ASSERT_TRUE(m_ann->nextOf(MessageType::TournamentStart, seconds(5))) << m_server->logText();
        ASSERT_TRUE(m_bob->nextOf(MessageType::TournamentStart, seconds(2)));
    }
    // Bob's payload still reaches Ann.
    void expectRelayed() {
        sendScore(*m_bob, MessageType::Payload, 40);
        EXPECT_TRUE(m_ann->nextOf(MessageType::Payload, seconds(3))) << m_server->logText();
    }

    test_support::TempFolder m_folder;
    std::string m_config = m_folder.file("server.conf");
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RawClient> m_ann;
    std::unique_ptr<RawClient> m_bob;
};

TEST_F(ServerSignalsTest, HangUpRereadsTheSettingsAndABadFileKeepsTheOldOnes) {
    ASSERT_NO_FATAL_FAILURE(startTournament({}));
    std::ofstream(m_config) << "joins-per-minute = 12 # fewer\nlog-level = debug\n";
    m_server->signal(SIGHUP);
    EXPECT_TRUE(m_server->waitForLog("log level now debug", seconds(5))) << m_server->logText();
    EXPECT_TRUE(m_server->waitForLog("reloaded: joins-per-minute=12", seconds(5))) << m_server->logText();
    ASSERT_TRUE(m_server->running());
    expectRelayed();

    std::ofstream(m_config) << "min-players = 9\nmax-players = 3\n";
    m_server->signal(SIGHUP);
    EXPECT_TRUE(m_server->waitForLog(
        "reload refused, the settings stay: " + m_config + ":2: min-players (9) is above max-players (3)",
        seconds(5)))
        << m_server->logText();
    ASSERT_TRUE(m_server->running());
    expectRelayed();
}

TEST_F(ServerSignalsTest, TermLetsTheRunningTournamentFinishThenExitsCleanly) {
    ASSERT_NO_FATAL_FAILURE(startTournament({"--drain-grace", "30"}));
    m_server->signal(SIGTERM);
    ASSERT_TRUE(m_server->waitForLog("draining: no one new is seated; 1 tournament(s)", seconds(5)))
        << m_server->logText();
    // No one new comes in while it drains.
    RawClient late(m_server->port());
    EXPECT_TRUE(!late.connected() || welcomeAs(late, "Cy", seconds(1)).empty());
    // Ann is told the server is closing and by when her tournament ends at the latest.
    const auto notice = m_ann->nextOf(MessageType::ServerClosing, seconds(3));
    ASSERT_TRUE(notice.has_value()) << m_server->logText();
    EXPECT_EQ(notice->timeSeconds, 30u);
    EXPECT_EQ(notice->text, "the server is closing: this tournament ends soon");
    expectRelayed();
    sendScore(*m_ann, MessageType::FinalScore, 120);
    sendScore(*m_bob, MessageType::FinalScore, 64);
    EXPECT_TRUE(m_ann->nextOf(MessageType::TournamentEnd, seconds(5)));
    // Bob's older client gets everything up to the end but the notice.
    for (auto message = m_bob->next(seconds(3)); message; message = m_bob->next(seconds(3))) {
        EXPECT_NE(message->type, MessageType::ServerClosing);
        if (message->type == MessageType::TournamentEnd)
            break;
    }
    EXPECT_EQ(m_server->waitForExit(seconds(10)), 0) << m_server->logText();
    const std::string log = m_server->logText();
    EXPECT_NE(log.find("ends (every player finished)"), std::string::npos) << log;
    EXPECT_NE(log.find("drained: every tournament ended"), std::string::npos) << log;
}

TEST_F(ServerSignalsTest, TermEndsTheTournamentWhenTheGraceIsOverAndTellsThePlayers) {
    ASSERT_NO_FATAL_FAILURE(startTournament({"--drain-grace", "1"}));
    m_server->signal(SIGTERM);
    expectRelayed();
    EXPECT_TRUE(m_ann->nextOf(MessageType::TournamentEnd, seconds(5))) << m_server->logText();
    EXPECT_TRUE(m_bob->nextOf(MessageType::TournamentEnd, seconds(2)));
    EXPECT_EQ(m_server->waitForExit(seconds(10)), 0) << m_server->logText();
    const std::string log = m_server->logText();
    EXPECT_NE(log.find("drain grace over"), std::string::npos) << log;
    EXPECT_NE(log.find("ends (the server stops)"), std::string::npos) << log;
}

}  // namespace
