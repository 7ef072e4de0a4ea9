// A raw client misbehaving in each way the server guards against, while two honest players play:
// the misbehaving client is refused with its reason, the server keeps serving and the honest
// tournament goes on unchanged.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TournamentTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace tournament_test;
using netplay::Message;
using netplay::MessageType;
using netplay::RefuseReason;

// Checks the server's guards from the client's side of a real connection. The fixture first brings
// Ann and Bob through hello, Welcome, join and TournamentStart, an order the server insists on.
// The parameterised test then lets an intruder commit one fault and compares the refusal, with a
// relayed score before and after to show that the honest tournament was not disturbed. The limits
// set here are low enough for a short burst or a brief silence to break them. The idle test at the
// end starts a server of its own, because it needs a much shorter idle limit than the fixture's
// ten seconds.
tournamentd::ServerOptions limitedOptions() {
    auto options = quickOptions();
    options.messagesPerSecond = 40;
    options.maxFrameSize = 256;
    options.connectionsPerAddress = 6;
    options.helloTimeoutSeconds = 0.3;
    options.idleTimeoutSeconds = 10;
    options.joinsPerMinute = 12;
    return options;
}

// One fault and the refusal it must earn. The act receives a client that is connected but has not
// said hello, so a fault that belongs after the hello has to send one itself.
struct Misbehaviour {
    const char* name;
    std::function<void(RawClient&)> act;
    RefuseReason reason;
    const char* text = nullptr;  // the refusal's own text where it is not the reason's
};

// Googletest builds a new fixture for each test, so the server's counters and its connections per
// address start afresh and no case inherits another's refusals.
class ServerLimitsTest : public testing::TestWithParam<Misbehaviour> {
protected:
    void SetUp() override {
        // Two honest players in one tournament, kept alive by pings below the idle limit.
        m_ann = std::make_unique<RawClient>(m_server.port());
        m_bob = std::make_unique<RawClient>(m_server.port());
        ASSERT_TRUE(m_ann->hello("Ann"));
        ASSERT_TRUE(m_bob->hello("Bob"));
        // The ids are kept because the server, not the client, names the sender of a relayed
        // frame; later checks compare against them.
        m_annId = m_ann->nextOf(MessageType::Welcome)->playerId;
        m_bobId = m_bob->nextOf(MessageType::Welcome)->playerId;
        m_ann->join("classic");
        m_bob->join("classic");
        // Both starts are read here so that the next frame Bob takes is the first relayed score. A
        // failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(m_ann->nextOf(MessageType::TournamentStart));
        ASSERT_TRUE(m_bob->nextOf(MessageType::TournamentStart));
    }

    // Ann's score reaches Bob, stamped with her id, and nothing else came in between.
    void expectHonestRelay(std::uint32_t score) {
        // The sender is left unset: the server fills it in, and a client frame that names one is
        // dropped.
        Message payload;
        payload.type = MessageType::Payload;
        payload.data = netplay::FrameCodec::scoreBytes(score);
        ASSERT_TRUE(m_ann->send(payload));
        // This takes the very next frame rather than the next payload, so a stray message to Bob
        // fails the check. Callers pass a different score each time, so a late repeat of an
        // earlier one fails too.
        const auto got = m_bob->next();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->type, MessageType::Payload);
        EXPECT_EQ(got->sender, m_annId);
        EXPECT_EQ(got->data, netplay::FrameCodec::scoreBytes(score));
    }

    // Members are destroyed in reverse order: the clients go first, then the server, and the log
    // capture last, so it is still there while the server shuts down.
    test_support::LogCapture m_logs;
    ServerThread m_server{limitedOptions()};
    std::unique_ptr<RawClient> m_ann;
    std::unique_ptr<RawClient> m_bob;
    std::string m_annId;
    std::string m_bobId;
};

TEST_P(ServerLimitsTest, IsRefusedWhileTheHonestTournamentGoesOn) {
    expectHonestRelay(16);
    RawClient intruder(m_server.port());
    ASSERT_TRUE(intruder.connected());
    GetParam().act(intruder);
    const auto refusal = intruder.nextOf(MessageType::Refuse);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->reason, GetParam().reason);
    // The text matters where one reason covers two limits: RateLimit answers both too many
    // messages and too many joins, and only the text tells them apart.
    EXPECT_EQ(refusal->text,
              GetParam().text ? GetParam().text : netplay::FrameCodec::reasonText(GetParam().reason));
    EXPECT_TRUE(intruder.closedByServer());
    expectHonestRelay(32);
    // The server still welcomes a newcomer.
    RawClient newcomer(m_server.port());
    newcomer.hello("New");
    EXPECT_TRUE(newcomer.nextOf(MessageType::Welcome).has_value());
    // The newcomer says hello but does not join, so the one tournament counted is still Ann and
    // Bob's.
    EXPECT_EQ(m_server.server().tournamentsStarted(), 1u);
}

// The argument is ignored, so callers can pass their loop counter; the pings are all alike.
Message pings(int) {
    Message ping;
    ping.type = MessageType::Ping;
    return ping;
}

INSTANTIATE_TEST_SUITE_P(
    Misbehaviours, ServerLimitsTest,
    testing::Values(
        Misbehaviour{"WrongKey", [](RawClient& c) { c.hello("X", "ffffffffffffffffffffffffffffffff"); },
                     RefuseReason::WrongKey},
        Misbehaviour{"EmptyKey", [](RawClient& c) { c.hello("X", ""); }, RefuseReason::WrongKey},
        Misbehaviour{"WrongVersionInHello",
                     [](RawClient& c) { c.hello("X", kKey, netplay::FrameCodec::kNoticesVersion + 1); },
                     RefuseReason::WrongVersion},
        Misbehaviour{"WrongVersionByte",
                     [](RawClient& c) {
                         // Raw bytes go out as they stand, which lets a case send a frame that
                         // could not be described by filling in a Message.
                         c.sendBytes({2, 0, 0, 0, 9, 12});
                     },
                     RefuseReason::WrongVersion},
        Misbehaviour{"UnknownTypeAfterHello",
                     [](RawClient& c) {
                         c.hello();
                         c.sendBytes({2, 0, 0, 0, 1, 200});
                     },
                     RefuseReason::MalformedFrame},
        Misbehaviour{"TruncatedFieldsBeforeHello",
                     [](RawClient& c) {
                         c.sendBytes({4, 0, 0, 0, 1, 1, 1, 0});
                     },
                     RefuseReason::MalformedFrame},
        Misbehaviour{"OversizedFrame",
                     [](RawClient& c) {
                         // Only six bytes are sent, far below the limit of 256, yet the answer is
                         // FrameTooLarge: the server judges the announced length and does not wait
                         // for the body.
                         c.sendBytes({0, 0, 16, 0, 1, 8});
                     },
                     RefuseReason::FrameTooLarge},
        Misbehaviour{"OversizedPayloadAfterHello",
                     [](RawClient& c) {
                         c.hello();
                         Message big;
                         big.type = MessageType::Payload;
                         // 300 bytes of data alone exceed the 256 allowed for a frame.
                         big.data.assign(300, 1);
                         c.send(big);
                     },
                     RefuseReason::FrameTooLarge},
        Misbehaviour{"FloodOverTheRate",
                     [](RawClient& c) {
                         c.hello();
                         // Sixty pings without a pause exceed the 40 allowed per second. The
                         // results of send are ignored, since the server may close the connection
                         // before the loop ends.
                         for (int i = 0; i < 60; ++i)
                             c.send(pings(i));
                     },
                     RefuseReason::RateLimit},
        Misbehaviour{"OverlongLobbyKind",
                     [](RawClient& c) {
                         c.hello();
                         // The frame is still well under 256 bytes, so it is the length of the
                         // kind that gets it refused and not the frame size.
                         c.join(std::string(65, 'k'));
                     },
                     RefuseReason::MalformedFrame},
        Misbehaviour{"JoinsOverTheRate",
                     [](RawClient& c) {
                         c.hello();
                         Message leave;
                         leave.type = MessageType::LeaveLobby;
                         // Fourteen joins pass the limit of 12 per minute. With the leaves and the
                         // hello that makes 29 messages, below the 40 per second, so the join
                         // limit is the one that trips.
                         for (int i = 0; i < 14; ++i) {
                             c.join("kind " + std::to_string(i));
                             c.send(leave);
                         }
                     },
                     RefuseReason::RateLimit, "too many lobby joins per minute"},
        Misbehaviour{"JoinBeforeHello", [](RawClient& c) { c.join("classic"); }, RefuseReason::ProtocolOrder},
        Misbehaviour{"ServerMessageFromClient",
                     [](RawClient& c) {
                         c.hello();
                         Message end;
                         end.type = MessageType::TournamentEnd;
                         c.send(end);
                     },
                     RefuseReason::ProtocolOrder},
        Misbehaviour{"SilentAfterConnecting", [](RawClient&) {}, RefuseReason::HelloTimeout}),
    [](const testing::TestParamInfo<Misbehaviour>& info) { return info.param.name; });

TEST_F(ServerLimitsTest, FramesNamingASenderAreDroppedAndRelayOnlyReachesTheSameTournament) {
    // Two more players in a tournament of their own.
    RawClient eve(m_server.port());
    RawClient mal(m_server.port());
    eve.hello("Eve");
    mal.hello("Mal");
    ASSERT_TRUE(eve.nextOf(MessageType::Welcome));
    ASSERT_TRUE(mal.nextOf(MessageType::Welcome));
    eve.join("classic");
    mal.join("classic");
    ASSERT_TRUE(eve.nextOf(MessageType::TournamentStart));
    ASSERT_TRUE(mal.nextOf(MessageType::TournamentStart));

    // Mal poses as Ann: dropped, and Mal stays connected.
    Message forged;
    forged.type = MessageType::Payload;
    forged.sender = m_annId;
    forged.data = netplay::FrameCodec::scoreBytes(999999);
    ASSERT_TRUE(mal.send(forged));
    Message honest;
    honest.type = MessageType::Payload;
    honest.data = netplay::FrameCodec::scoreBytes(7);
    // Sent on the same connection after the forged frame. Had the forged one been relayed, Eve
    // would read 999999 first instead of 7.
    ASSERT_TRUE(mal.send(honest));
    const auto got = eve.next();
    ASSERT_TRUE(got.has_value());
    EXPECT_NE(got->sender, m_annId);
    EXPECT_EQ(got->data, netplay::FrameCodec::scoreBytes(7));
    // Neither reached the other tournament.
    expectHonestRelay(64);
    // Bob's side is covered by the relay check, which would have met a foreign frame first; Ann
    // has to be watched separately for a short while.
    EXPECT_FALSE(m_ann->next(std::chrono::milliseconds(100)).has_value());
}

TEST_F(ServerLimitsTest, TooManyConnectionsFromOneAddressAreRefused) {
    // Ann and Bob hold two of the six.
    std::vector<std::unique_ptr<RawClient>> more;
    // Waiting for each Welcome makes sure the connection is counted before the next one opens.
    // After four the address holds all six places.
    for (int i = 0; i < 4; ++i) {
        more.push_back(std::make_unique<RawClient>(m_server.port()));
        more.back()->hello("More");
        ASSERT_TRUE(more.back()->nextOf(MessageType::Welcome)) << i;
    }
    // The seventh connection is refused without having sent anything.
    RawClient extra(m_server.port());
    const auto refusal = extra.nextOf(MessageType::Refuse);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->reason, RefuseReason::TooManyConnections);
    EXPECT_TRUE(extra.closedByServer());
    expectHonestRelay(128);
    // A closed connection frees its place.
    more.pop_back();
    // The server learns of the close on its own time, so the place is not free at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawClient again(m_server.port());
    again.hello("Again");
    EXPECT_TRUE(again.nextOf(MessageType::Welcome).has_value());
}

TEST_F(ServerLimitsTest, AHonestPlayerWhoLeavesShowsAsQuitAndTheEndRanksThem) {
    m_bob.reset();
    // Bob's leaving must be the next thing Ann hears: a score frame under his id carrying the
    // special quit value.
    const auto quit = m_ann->next();
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(quit->sender, m_bobId);
    EXPECT_EQ(quit->data, netplay::FrameCodec::scoreBytes(netplay::FrameCodec::kScoreQuit));
    Message final;
    final.type = MessageType::FinalScore;
    final.score = 300;
    m_ann->send(final);
    const auto end = m_ann->nextOf(MessageType::TournamentEnd);
    ASSERT_TRUE(end.has_value());
    // The player who quit keeps an entry in the ranking, marked as quit and placed below Ann.
    ASSERT_EQ(end->ranking.size(), 2u);
    EXPECT_EQ(end->ranking[0].playerId, m_annId);
    EXPECT_EQ(end->ranking[0].score, 300u);
    EXPECT_TRUE(end->ranking[1].quit);
}

TEST(ServerIdleTest, ASilentClientIsCutOffAndAPingingOneStays) {
    test_support::LogCapture logs;
    auto options = quickOptions();
    options.idleTimeoutSeconds = 0.3;
    ServerThread server(options);
    RawClient silent(server.port());
    RawClient pinging(server.port());
    silent.hello("Quiet");
    pinging.hello("Chatty");
    ASSERT_TRUE(silent.nextOf(MessageType::Welcome));
    ASSERT_TRUE(pinging.nextOf(MessageType::Welcome));
    // Six pings 100 ms apart cover 600 ms, twice the idle limit of 0.3 s, while each gap is about
    // a third of it.
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(pinging.send(pings(i)));
    }
    const auto refusal = silent.nextOf(MessageType::Refuse, std::chrono::milliseconds(100));
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->reason, RefuseReason::IdleTimeout);
    EXPECT_TRUE(silent.closedByServer());
    // Nothing is waiting after six pings, so the server neither refused this client nor answers
    // pings.
    EXPECT_FALSE(pinging.next(std::chrono::milliseconds(50)).has_value());
    EXPECT_FALSE(pinging.closedByServer(std::chrono::milliseconds(50)));
}

}  // namespace
