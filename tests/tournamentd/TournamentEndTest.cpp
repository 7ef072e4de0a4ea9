// Why a tournament ended, as its end line tells it: finishing and quitting are told apart; and the
// scores its ranking holds.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "TournamentTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace tournament_test;
using netplay::MessageType;

struct EndCase {
    const char* name;
    bool annFinishes;  // else she disconnects (quits)
    bool bobFinishes;
    const char* why;
};

class TournamentEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(TournamentEndTest, TheEndLineSaysHowThePlayersLeft) {
    const EndCase& c = GetParam();
    test_support::LogCapture logs;
    ServerThread server;
    auto ann = std::make_unique<RawClient>(server.port());
    auto bob = std::make_unique<RawClient>(server.port());
    ASSERT_FALSE(welcomeAs(*ann, "Ann").empty());
    ASSERT_FALSE(welcomeAs(*bob, "Bob").empty());
    ann->join("classic");
    bob->join("classic");
    ASSERT_TRUE(ann->nextOf(MessageType::TournamentStart));
    ASSERT_TRUE(bob->nextOf(MessageType::TournamentStart));
    // Whoever finishes does so first, so the other is still there to quit.
    for (auto* player : {&ann, &bob})
        if ((player == &ann) ? c.annFinishes : c.bobFinishes)
            sendScore(**player, MessageType::FinalScore, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto* player : {&ann, &bob})
        if (!((player == &ann) ? c.annFinishes : c.bobFinishes))
            player->reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!logs.contains("ends (") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(logs.contains(std::string("ends (") + c.why + "): ")) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Ends, TournamentEndTest,
                         testing::Values(EndCase{"BothFinish", true, true, "every player finished"},
                                         EndCase{"BothQuit", false, false, "every player quit"},
                                         EndCase{"OneOfEach", true, false, "every player finished or quit"}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Scores go from each player's connection straight to its tournament: the ranking at the end of
// the time holds each player's last one, a final score holds, and a score after it changes nothing.
TEST(TournamentScoresTest, TheRankingHoldsTheLastScoresAndAScoreAfterTheFinalChangesNothing) {
    test_support::LogCapture logs;
    auto options = quickOptions();
    options.tournamentSeconds = 1;
    options.graceSeconds = 0;
    ServerThread server(options);
    RawClient ann(server.port());
    RawClient bob(server.port());
    const std::string annId = welcomeAs(ann, "Ann");
    const std::string bobId = welcomeAs(bob, "Bob");
    ASSERT_FALSE(annId.empty());
    ASSERT_FALSE(bobId.empty());
    ann.join("classic");
    bob.join("classic");
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart));
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart));
    for (const std::uint32_t score : {10u, 20u, 30u})
        sendScore(ann, MessageType::Score, score);
    sendScore(bob, MessageType::Score, 5);
    sendScore(bob, MessageType::FinalScore, 7);
    sendScore(bob, MessageType::Score, 99);
    const auto end = ann.nextOf(MessageType::TournamentEnd, std::chrono::seconds(5));
    ASSERT_TRUE(end.has_value());
    ASSERT_EQ(end->ranking.size(), 2u);
    EXPECT_EQ(end->ranking[0].playerId, annId);
    EXPECT_EQ(end->ranking[0].score, 30u);
    EXPECT_EQ(end->ranking[1].playerId, bobId);
    EXPECT_EQ(end->ranking[1].score, 7u);
    EXPECT_TRUE(logs.contains("ends (time is up): " + annId + " 30, " + bobId + " 7"));
}

}  // namespace
