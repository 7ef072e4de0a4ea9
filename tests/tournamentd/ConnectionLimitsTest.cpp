// The server under more connections than it has descriptors for, and a client that stops reading:
// the server keeps accepting (or says it is full), an honest client still gets in, an honest
// tournament still ends, and the reader that stalls is cut within seconds.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "ServerProcess.h"
#include "TournamentTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace tournament_test;
using netplay::Message;
using netplay::MessageType;
using netplay::RefuseReason;

// The test itself holds hundreds of sockets.
void raiseOwnDescriptorLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Connects and says hello until welcomed; a refusal (the server is full) or no answer is tried
// again a moment later, as a player would. The time it took, or nothing past the limit.
std::optional<std::chrono::milliseconds> welcomedWithin(std::uint16_t port, std::chrono::milliseconds limit,
                                                        std::string* refusalText = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < limit) {
        RawClient client(port);
        if (client.connected() && client.hello("Honest")) {
            const auto answer = client.next(std::chrono::milliseconds(1000));
            if (answer && answer->type == MessageType::Welcome)
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
            if (answer && answer->type == MessageType::Refuse && refusalText)
                *refusalText = answer->text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return std::nullopt;
}

struct Exhaustion {
    const char* name;
    int descriptors;  // the server's limit, soft and hard
    std::vector<std::string> flags;
    const char* logged;  // what the server says while it is over its limit
};

class DescriptorExhaustionTest : public testing::TestWithParam<Exhaustion> {};

// 300 silent connections against a server with 128 descriptors: either its own cap refuses the
// ones beyond it with a reason, or (a cap set above what the descriptors allow) accepting fails
// and is tried again. Both ways the silent ones are cut at the hello limit and an honest client is
// welcomed within 10 s.
TEST_P(DescriptorExhaustionTest, AnHonestClientIsWelcomedWithinTenSeconds) {
    raiseOwnDescriptorLimit();
    std::vector<std::string> flags = {"--hello-timeout", "1", "--connections-per-address", "1000"};
    flags.insert(flags.end(), GetParam().flags.begin(), GetParam().flags.end());
    ServerProcess server(flags, GetParam().descriptors);
    ASSERT_NE(server.port(), 0) << server.logText();
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 300; ++i)
        silent.push_back(std::make_unique<RawClient>(server.port()));
    EXPECT_TRUE(server.waitForLog(GetParam().logged, std::chrono::seconds(5))) << server.logText();

    const auto took = welcomedWithin(server.port(), std::chrono::seconds(10));
    ASSERT_TRUE(took) << server.logText();
    EXPECT_LT(took->count(), 10000);
    EXPECT_TRUE(server.running());
    EXPECT_EQ(server.kill(SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DescriptorExhaustionTest,
    testing::Values(Exhaustion{"ItsOwnCapRefusesWithAReason", 128, {}, "the server is full"},
                    Exhaustion{"AcceptingAgainAfterRunningOut",
                               128,
                               {"--max-connections", "1000"},
                               "cannot accept a connection: Too many open files"}),
    [](const testing::TestParamInfo<Exhaustion>& info) { return info.param.name; });

// A server whose cap is reached says so in the refusal the game shows.
TEST(ConnectionCapTest, AFullServerRefusesWithAReasonAndTakesTheNextOneOnceThereIsRoom) {
    test_support::LogCapture logs;
    auto options = quickOptions();
    options.maxConnections = 3;
    ServerThread server(options);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawClient>(server.port()));
        held.back()->hello("Held");
        ASSERT_TRUE(held.back()->nextOf(MessageType::Welcome)) << i;
    }
    RawClient extra(server.port());
    const auto refusal = extra.nextOf(MessageType::Refuse);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, RefuseReason::TooManyConnections);
    EXPECT_NE(refusal->text.find("the server is full"), std::string::npos) << refusal->text;
    EXPECT_TRUE(extra.closedByServer());
    held.pop_back();
    EXPECT_TRUE(welcomedWithin(server.port(), std::chrono::seconds(3)));
}

// 300 slow connections (welcomed, then silent, reading nothing) are held while an honest pair
// plays a whole tournament to its end.
TEST(SlowConnectionsTest, AnHonestPairPlaysToTheEndWhileThreeHundredSlowConnectionsAreHeld) {
    raiseOwnDescriptorLimit();
    ServerProcess server({"--connections-per-address", "1000", "--joins-per-minute", "1000", "--idle-timeout",
                          "60", "--time", "5"});
    ASSERT_NE(server.port(), 0) << server.logText();
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->connected()) << i;
        slow.back()->hello("Slow");
        slow.back()->join(i % 2 ? "QDC000000000000000001" : "waiting room");
    }
    RawClient ann(server.port());
    RawClient bob(server.port());
    ann.hello("Ann");
    bob.hello("Bob");
    const auto annId = ann.nextOf(MessageType::Welcome, std::chrono::seconds(5));
    ASSERT_TRUE(annId);
    ASSERT_TRUE(bob.nextOf(MessageType::Welcome, std::chrono::seconds(5)));
    ann.join("duel of two");
    bob.join("duel of two");
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart, std::chrono::seconds(5)));
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart, std::chrono::seconds(5)));
    for (std::uint32_t score = 1; score <= 10; ++score) {
        Message payload;
        payload.type = MessageType::Payload;
        payload.data = netplay::FrameCodec::scoreBytes(score);
        ann.send(payload);
        const auto got = bob.nextOf(MessageType::Payload);
        ASSERT_TRUE(got) << score;
        EXPECT_EQ(got->sender, annId->playerId);
    }
    for (RawClient* player : {&ann, &bob}) {
        Message final;
        final.type = MessageType::FinalScore;
        final.score = 10;
        player->send(final);
    }
    const auto end = ann.nextOf(MessageType::TournamentEnd, std::chrono::seconds(5));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->ranking.size(), 2u);
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentEnd, std::chrono::seconds(5)));
    EXPECT_TRUE(server.running());
}

struct Stall {
    const char* name;
    std::size_t queueBytes;
    double writeTimeout;
    const char* why;  // which bound cut it, as logged
};

class StalledReaderTest : public testing::TestWithParam<Stall> {};

// Bob stops reading while Ann sends 1 KB payloads as fast as the rate allows: Bob is cut within
// a few seconds by whichever bound comes first, and Ann sees Bob quit.
TEST_P(StalledReaderTest, IsCutWithinSecondsAndTheOthersSeeItQuit) {
    test_support::LogCapture logs;
    auto options = quickOptions();
    options.messagesPerSecond = 1000;
    options.maxFrameSize = 2048;
    options.idleTimeoutSeconds = 30;
    options.writeQueueBytes = GetParam().queueBytes;
    options.writeTimeoutSeconds = GetParam().writeTimeout;
    ServerThread server(options);
    RawClient ann(server.port());
    RawClient bob(server.port());
    ann.hello("Ann");
    bob.hello("Bob");
    ASSERT_TRUE(ann.nextOf(MessageType::Welcome));
    const auto bobId = bob.nextOf(MessageType::Welcome);
    ASSERT_TRUE(bobId);
    ann.join("classic");
    bob.join("classic");
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart));
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart));

    const auto start = std::chrono::steady_clock::now();
    Message payload;
    payload.type = MessageType::Payload;
    payload.data.assign(1000, 7);
    bool cut = false;
    while (!cut && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        for (int i = 0; i < 5; ++i)
            ann.send(payload);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cut = logs.contains("does not read what it is sent (" + std::string(GetParam().why));
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(cut) << "not cut within 10 s";
    EXPECT_LT(took.count(), 5000);
    // Ann, who reads, stays and sees Bob quit.
    bool quit = false;
    while (auto message = ann.nextOf(MessageType::Payload, std::chrono::milliseconds(2000)))
        if (message->sender == bobId->playerId &&
            message->data == netplay::FrameCodec::scoreBytes(netplay::FrameCodec::kScoreQuit)) {
            quit = true;
            break;
        }
    EXPECT_TRUE(quit);
    EXPECT_FALSE(logs.contains("connection 1: disconnected"));
}

INSTANTIATE_TEST_SUITE_P(Bounds, StalledReaderTest,
                         testing::Values(Stall{"ByBytes", 16384, 60, "more unsent bytes"},
                                         Stall{"ByAge", 4 << 20, 1, "took no bytes in time"}),
                         [](const testing::TestParamInfo<Stall>& info) { return info.param.name; });

}  // namespace
