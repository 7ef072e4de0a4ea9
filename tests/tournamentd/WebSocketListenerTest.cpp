// The server's WebSocket port: a browser-like client plays with a TCP client in one tournament,
// and each way of misbehaving over WebSocket is refused or cut while that tournament goes on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ServerOptions.h"
#include "TournamentTestSupport.h"
#include "WebSocketFraming.h"
#include "WebSocketTestClient.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace tournament_test;
using netplay::FrameCodec;
using netplay::Message;
using netplay::MessageType;
using netplay::RefuseReason;

// Small limits that a misbehaving client passes quickly: 200 pings against 40 messages a second, a
// 400-byte payload against frames of 256. The half second for the hello also binds the
// well-behaved clients, which have to say hello soon after connecting.
tournamentd::ServerOptions webOptions() {
    auto options = quickOptions();
    // 0 asks for any free port; the default of -1 would leave WebSocket off.
    options.webSocketPort = 0;
    options.messagesPerSecond = 40;
    options.maxFrameSize = 256;
    options.helloTimeoutSeconds = 0.5;
    options.idleTimeoutSeconds = 10;
    return options;
}

Message payloadOf(std::uint32_t score) {
    Message payload;
    payload.type = MessageType::Payload;
    payload.data = FrameCodec::scoreBytes(score);
    return payload;
}

// A TCP player and a WebSocket player in one tournament.
class WebSocketPlayTest : public testing::Test {
protected:
    // Both clients are welcomed before either joins, so both ids are known when play starts.
    // nextOf() skips the frames in between, and two players in the start message show that both
    // kinds of connection share one tournament.
    void SetUp() override {
        ASSERT_NE(m_server.server().webSocketPort(), 0);
        m_web = std::make_unique<WebSocketTestClient>(m_server.server().webSocketPort());
        ASSERT_TRUE(m_web->connected());
        ASSERT_TRUE(m_tcp.hello("Tess"));
        ASSERT_TRUE(m_web->hello("Wren"));
        m_tcpId = m_tcp.nextOf(MessageType::Welcome)->playerId;
        const auto welcome = m_web->nextOf(MessageType::Welcome);
        ASSERT_TRUE(welcome.has_value());
        m_webId = welcome->playerId;
        m_tcp.join("classic");
        m_web->join("classic");
        ASSERT_TRUE(m_tcp.nextOf(MessageType::TournamentStart));
        const auto start = m_web->nextOf(MessageType::TournamentStart);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->players.size(), 2u);
    }

    // Each player's payload reaches the other, stamped with its sender.
    void expectRelayBothWays(std::uint32_t score) {
        // The payload goes out with no sender set, so the id that arrives has to come from the
        // server. The way back uses score + 1, and the callers pass 8, 16 and 32, so a frame left
        // from an earlier exchange can't be taken for a later one. A failed ASSERT ends only this
        // helper, not the test that called it.
        ASSERT_TRUE(m_web->send(payloadOf(score)));
        const auto atTcp = m_tcp.nextOf(MessageType::Payload);
        ASSERT_TRUE(atTcp.has_value());
        EXPECT_EQ(atTcp->sender, m_webId);
        EXPECT_EQ(atTcp->data, FrameCodec::scoreBytes(score));
        ASSERT_TRUE(m_tcp.send(payloadOf(score + 1)));
        const auto atWeb = m_web->nextOf(MessageType::Payload);
        ASSERT_TRUE(atWeb.has_value());
        EXPECT_EQ(atWeb->sender, m_tcpId);
        EXPECT_EQ(atWeb->data, FrameCodec::scoreBytes(score + 1));
    }

    // The order of these members matters. The log capture is made first and destroyed last, so it
    // covers the server's whole life, and the server comes before m_tcp, whose initialiser asks
    // for its port. At the end the clients are destroyed before the server stops.
    test_support::LogCapture m_logs;
    ServerThread m_server{webOptions()};
    RawClient m_tcp{m_server.port()};
    std::unique_ptr<WebSocketTestClient> m_web;
    std::string m_tcpId;
    std::string m_webId;
};

TEST_F(WebSocketPlayTest, BothPlayersPlayToTheRanking) {
    expectRelayBothWays(8);
    Message final;
    final.type = MessageType::FinalScore;
    final.score = 300;
    ASSERT_TRUE(m_web->send(final));
    final.score = 200;
    ASSERT_TRUE(m_tcp.send(final));
    // The list is built before the loop starts, so both end messages have been waited for by then.
    // RawClient waits 3 s by default, far less than the 60 s set for a tournament, so the two
    // final scores must be what ends it.
    for (const auto& end :
         {m_tcp.nextOf(MessageType::TournamentEnd), m_web->nextOf(MessageType::TournamentEnd)}) {
        ASSERT_TRUE(end.has_value());
        ASSERT_EQ(end->ranking.size(), 2u);
        EXPECT_EQ(end->ranking[0].playerId, m_webId);
        EXPECT_EQ(end->ranking[0].score, 300u);
        EXPECT_EQ(end->ranking[1].playerId, m_tcpId);
    }
}

struct WebMisbehaviour {
    const char* name;
    std::function<void(WebSocketTestClient&)> act;
    // The refusal the session sends first; None: the connection is closed without one.
    RefuseReason reason = RefuseReason::None;
    // False leaves out the client's opening handshake, so act works on a bare connection.
    bool handshake = true;
};

class WebSocketLimitsTest : public WebSocketPlayTest, public testing::WithParamInterface<WebMisbehaviour> {};

// The relay before and after the intruder shows that the tournament was running and survived it.
// The newcomer shows that the port still takes clients; it says hello but doesn't join, so the
// count of started tournaments stays at 1.
TEST_P(WebSocketLimitsTest, IsCutWhileTheTournamentGoesOn) {
    expectRelayBothWays(16);
    WebSocketTestClient intruder(m_server.server().webSocketPort(), GetParam().handshake);
    ASSERT_TRUE(intruder.connected());
    GetParam().act(intruder);
    if (GetParam().reason != RefuseReason::None) {
        // The refusal is read before the wait for the close. nextOf() skips the welcome that a
        // client may have got before it misbehaved.
        const auto refusal = intruder.nextOf(MessageType::Refuse);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->reason, GetParam().reason);
    }
    EXPECT_TRUE(intruder.closedByServer());
    expectRelayBothWays(32);
    WebSocketTestClient newcomer(m_server.server().webSocketPort());
    newcomer.hello("New");
    EXPECT_TRUE(newcomer.nextOf(MessageType::Welcome).has_value());
    EXPECT_EQ(m_server.server().tournamentsStarted(), 1u);
}

std::vector<std::uint8_t> helloBytes() {
    return FrameCodec::encode(helloMessage("X"));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, WebSocketLimitsTest,
    testing::Values(
        WebMisbehaviour{"WrongKey",
                        [](WebSocketTestClient& c) { c.hello("X", "ffffffffffffffffffffffffffffffff"); },
                        RefuseReason::WrongKey},
        // One frame over the server's limit, whole in one message: the session refuses it.
        WebMisbehaviour{"OversizedFrame",
                        [](WebSocketTestClient& c) {
                            // payloadOf(0) only supplies the type here; its 4 bytes are replaced
                            // by 400, over the 256 of webOptions().
                            Message payload = payloadOf(0);
                            payload.data.assign(400, 7);
                            c.hello();
                            c.send(payload);
                        },
                        RefuseReason::FrameTooLarge},
        // Over the protocol's ceiling the listener itself closes.
        WebMisbehaviour{"MessageOverTheCeiling",
                        [](WebSocketTestClient& c) {
                            c.sendFrame(WebSocketTestClient::Binary,
                                        std::vector<std::uint8_t>(FrameCodec::kMaxFrameSize + 10, 1));
                        }},
        WebMisbehaviour{"FloodOverTheRate",
                        [](WebSocketTestClient& c) {
                            c.hello();
                            Message ping;
                            ping.type = MessageType::Ping;
                            // 200 pings are five seconds' worth at 40 a second, sent at once. The
                            // result of send() is ignored, because the server may cut the
                            // connection before the loop is through.
                            for (int i = 0; i < 200; ++i)
                                c.send(ping);
                        },
                        RefuseReason::RateLimit},
        WebMisbehaviour{"SilentAfterTheHandshake", [](WebSocketTestClient&) {}, RefuseReason::HelloTimeout},
        WebMisbehaviour{"HandshakeNeverSent", [](WebSocketTestClient&) {}, RefuseReason::None, false},
        WebMisbehaviour{"HalfAHandshake",
                        [](WebSocketTestClient& c) { c.sendRaw("GET / HTTP/1.1\r\nHost: x\r\n"); },
                        RefuseReason::None, false},
        WebMisbehaviour{"NotAWebSocketRequest",
                        [](WebSocketTestClient& c) { c.sendRaw("POST / HTTP/1.1\r\nHost: x\r\n\r\n"); },
                        RefuseReason::None, false},
        WebMisbehaviour{"TextMessage",
                        [](WebSocketTestClient& c) { c.sendFrame(WebSocketTestClient::Text, helloBytes()); }},
        WebMisbehaviour{"TwoFramesInOneMessage",
                        [](WebSocketTestClient& c) {
                            // Each half is a valid hello; the rule broken is that one WebSocket
                            // message holds exactly one frame.
                            auto bytes = helloBytes();
                            const auto second = helloBytes();
                            bytes.insert(bytes.end(), second.begin(), second.end());
                            c.sendFrame(WebSocketTestClient::Binary, bytes);
                        }},
        WebMisbehaviour{"HalfAFrame",
                        [](WebSocketTestClient& c) {
                            // The opposite case: a message that ends inside a frame is cut, not
                            // kept until another message brings the rest.
                            auto bytes = helloBytes();
                            bytes.resize(bytes.size() / 2);
                            c.sendFrame(WebSocketTestClient::Binary, bytes);
                        }},
        WebMisbehaviour{
            "UnmaskedClientFrame",
            [](WebSocketTestClient& c) { c.sendFrame(WebSocketTestClient::Binary, helloBytes(), false); }},
        WebMisbehaviour{"MalformedFrameAfterHello",
                        [](WebSocketTestClient& c) {
                            // The hello comes first, so the bad bytes come from a client that has
                            // introduced itself. Unlike the half frame above, they are answered
                            // with a refusal before the close.
                            c.hello();
                            c.sendFrame(WebSocketTestClient::Binary, {2, 0, 0, 0, 1, 99});
                        },
                        RefuseReason::MalformedFrame}),
    [](const testing::TestParamInfo<WebMisbehaviour>& info) { return std::string(info.param.name); });

// A player whose browser takes nothing it is sent is cut, and its tournament goes on without it.
TEST(WebSocketStallTest, AReaderThatTakesNothingIsCutAndShowsAsQuit) {
    test_support::LogCapture logs;
    auto options = webOptions();
    // 4096 leaves room for the 4000-byte payloads, and the high rate keeps the sender from being
    // cut for flooding. The write timeout of 1 s is the limit under test.
    options.maxFrameSize = 4096;
    options.messagesPerSecond = 100000;
    options.writeTimeoutSeconds = 1;
    ServerThread server(options);
    RawClient sender(server.port());
    WebSocketTestClient stalled(server.server().webSocketPort());
    ASSERT_TRUE(stalled.connected());
    ASSERT_TRUE(sender.hello("Sam"));
    ASSERT_TRUE(stalled.hello("Still"));
    ASSERT_TRUE(sender.nextOf(MessageType::Welcome));
    const auto welcome = stalled.nextOf(MessageType::Welcome);
    ASSERT_TRUE(welcome.has_value());
    sender.join("classic");
    stalled.join("classic");
    ASSERT_TRUE(sender.nextOf(MessageType::TournamentStart));
    // From here on the stalled client reads nothing.
    Message payload;
    payload.type = MessageType::Payload;
    payload.data.assign(4000, 3);
    // The socket buffers on the way must fill up before writes to the stalled client get stuck,
    // and their size depends on the system. So the loop sends 400 kB a round (100 times 4000
    // bytes) until the server logs the cut, for about 20 s at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!logs.contains("does not read what it is sent") && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(sender.send(payload));
        // The pause holds the sender to 100 messages per 10 ms, so 10000 a second at most, a tenth
        // of its limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Message final;
    final.type = MessageType::FinalScore;
    final.score = 10;
    ASSERT_TRUE(sender.send(final));
    // The stalled player never sends a final score. With 60 s set for the tournament and 3 s to
    // wait here, the end comes in time only if the server no longer waits for that player.
    const auto end = sender.nextOf(MessageType::TournamentEnd);
    ASSERT_TRUE(end.has_value()) << "the stalled reader was never cut";
    bool quitShown = false;
    for (const auto& entry : end->ranking)
        quitShown = quitShown || (entry.playerId == welcome->playerId && entry.quit);
    EXPECT_TRUE(quitShown);
}

// Half-open handshakes count against the per-address limit: one more than it is dropped at once,
// and a handshake finished after the others went through again.
TEST(WebSocketHandshakeTest, HalfOpenHandshakesFromOneAddressAreLimited) {
    test_support::LogCapture logs;
    auto options = webOptions();
    options.connectionsPerAddress = 3;
    // 6 s is more than the 2 s that oneMore gets to be closed, so its close can't be the timeout's
    // doing, and the three half-open connections still count while it is checked.
    options.helloTimeoutSeconds = 6;
    ServerThread server(options);
    const std::uint16_t port = server.server().webSocketPort();
    std::vector<std::unique_ptr<WebSocketTestClient>> halfOpen;
    for (int i = 0; i < 3; ++i)
        halfOpen.push_back(std::make_unique<WebSocketTestClient>(port, false));
    WebSocketTestClient oneMore(port, false);
    ASSERT_TRUE(oneMore.connected());
    EXPECT_TRUE(oneMore.closedByServer(std::chrono::milliseconds(2000)));
    // The limit has to hit the newest connection and leave the older ones alone, so this one must
    // still be open after 200 ms.
    EXPECT_FALSE(halfOpen.front()->closedByServer(std::chrono::milliseconds(200)));
    halfOpen.clear();
    // Clearing the list destroyed the three clients; the pause gives the server time to notice and
    // free their places.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WebSocketTestClient later(port);
    ASSERT_TRUE(later.connected());
    ASSERT_TRUE(later.hello("Late"));
    EXPECT_TRUE(later.nextOf(MessageType::Welcome).has_value());
}

// With the server's certificate the WebSocket port speaks TLS only (wss).
TEST(WebSocketTlsTest, TheCertificateMakesItWss) {
    test_support::LogCapture logs;
    test_support::TempFolder folder;
    ASSERT_TRUE(makeCertificate(folder, "server"));
    ASSERT_TRUE(makeCertificate(folder, "stranger"));
    auto options = webOptions();
    options.tlsCert = folder.file("server-cert.pem");
    options.tlsKey = folder.file("server-key.pem");
    ServerThread server(options);
    const std::uint16_t port = server.server().webSocketPort();

    // A self-signed certificate is its own issuer, so the client can verify the server with that
    // one file.
    WebSocketTestClient secure(port, true, folder.file("server-cert.pem"));
    ASSERT_TRUE(secure.connected());
    ASSERT_TRUE(secure.hello("Sue"));
    EXPECT_TRUE(secure.nextOf(MessageType::Welcome).has_value());

    WebSocketTestClient plain(port);
    EXPECT_FALSE(plain.connected());
    // Both certificates name the same address, so only the key differs. This failure shows that
    // the client really checks the certificate, which gives the success of the first connection
    // its meaning.
    WebSocketTestClient distrustful(port, true, folder.file("stranger-cert.pem"));
    EXPECT_FALSE(distrustful.connected());
}

TEST(WebSocketFramingTest, OneFramePerMessageBothWays) {
    const auto hello = helloBytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t limit;
        bool oneFrame;
    };
    auto doubled = hello;
    doubled.insert(doubled.end(), hello.begin(), hello.end());
    // The limit covers the whole frame, header included, so one byte less than hello.size() is too
    // little. In the empty case data() may be null, and the size alone has to settle the answer.
    const std::vector<Case> cases = {
        {"whole", hello, 256, true},
        {"over the limit", hello, hello.size() - 1, false},
        {"short", {hello.begin(), hello.end() - 1}, 256, false},
        {"two", doubled, 256, false},
        {"header only", {0, 0, 0, 0}, 256, false},
        {"empty", {}, 256, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tournamentd::WebSocketFraming::isOneFrame(c.bytes.data(), c.bytes.size(), c.limit),
                  c.oneFrame)
            << c.name;

    // A stream fed a byte at a time yields the same frames, whole and in order.
    tournamentd::WebSocketFraming framing(256);
    std::vector<std::vector<std::uint8_t>> frames;
    for (const std::uint8_t byte : doubled) {
        framing.feed(&byte, 1);
        // Any byte may complete a frame, so next() is asked after each one; until then it gives
        // nothing and the bytes fed so far are kept.
        while (auto frame = framing.next())
            frames.push_back(*frame);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], hello);
    EXPECT_EQ(frames[1], hello);
    EXPECT_EQ(framing.pendingBytes(), 0u);
    // A length over the limit breaks the stream for good.
    const std::uint8_t huge[] = {0xff, 0xff, 0, 0, 1};
    // Just one byte follows the length, so the stream has to break on the length alone, without
    // waiting for the body.
    framing.feed(huge, sizeof huge);
    EXPECT_FALSE(framing.next().has_value());
    EXPECT_TRUE(framing.broken());
    // Even a valid frame gives nothing now: once a length is wrong, there is no telling where the
    // next frame starts.
    framing.feed(hello.data(), hello.size());
    EXPECT_FALSE(framing.next().has_value());
}

TEST(WebSocketOptionsTest, WsPortIsOffUnlessGiven) {
    std::string error;
    bool help = false;
    const auto plain = tournamentd::ServerOptions::parse({"--key", kKey}, error, help);
    ASSERT_TRUE(plain.has_value());
    // Off is -1 because 0 already means any free port, as in webOptions().
    EXPECT_EQ(plain->webSocketPort, -1);
    const auto given = tournamentd::ServerOptions::parse({"--key", kKey, "--ws-port", "7451"}, error, help);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->webSocketPort, 7451);
    // Ports end at 65535. 70000 must be refused outright, not cut down to 16 bits, which would
    // give port 4464.
    EXPECT_FALSE(tournamentd::ServerOptions::parse({"--key", kKey, "--ws-port", "70000"}, error, help));
}

}  // namespace
