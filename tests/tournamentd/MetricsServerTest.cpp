// /healthz and /metrics: read from the built server while a tournament runs and players wait, and
// the text format's rules for what clients can put in a label.

#include "MetricsServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>

#include "ServerProcess.h"
#include "TournamentTestSupport.h"
#include "netplay/FrameCodec.h"

namespace {

using namespace tournament_test;
using netplay::MessageType;
using std::chrono::seconds;
using tournamentd::MetricsServer;
using tournamentd::ServerStats;

// The port the server's log names for /healthz and /metrics; 0 when none.
std::uint16_t metricsPort(const ServerProcess& server) {
    // One copy of the log serves both the search and the cut, so the position stays right even if
    // the server writes more meanwhile.
    const std::string text = server.logText();
    const std::string marker = "health and metrics on http://127.0.0.1:";
    const auto at = text.find(marker);
    // stoi stops at the first character that is not a digit, so the log text after the port does
    // no harm. It throws if no digit follows the marker.
    return at == std::string::npos ? 0
                                   : static_cast<std::uint16_t>(std::stoi(text.substr(at + marker.size())));
}

// The value of one sample line ("name{labels} value"), or -1 when the text has no such line.
double sample(const std::string& text, const std::string& series) {
    // The newline in front and the space behind make the match a whole series name at the start of
    // a line: a name inside a label or a comment line is not taken. The very first line of the
    // text cannot match. The 2 added below skips that newline and space.
    const auto at = text.find("\n" + series + " ");
    return at == std::string::npos ? -1 : std::stod(text.substr(at + series.size() + 2));
}

TEST(MetricsServerProcessTest, TellsConnectionsLobbiesTournamentsRefusalsAndTheRelayDuringATournament) {
    ServerProcess server({"--drain-grace", "30", "--time", "60"});
    // The port is known only from this log line, so it must be there before metricsPort reads the
    // log.
    ASSERT_TRUE(server.waitForLog("health and metrics on", std::chrono::milliseconds(5000)))
        << server.logText();
    httplib::Client http("127.0.0.1", metricsPort(server));
    RawClient ann(server.port());
    RawClient bob(server.port());
    RawClient cy(server.port());
    ASSERT_FALSE(welcomeAs(ann, "Ann").empty());
    ASSERT_FALSE(welcomeAs(bob, "Bob").empty());
    ASSERT_FALSE(welcomeAs(cy, "Cy").empty());
    ann.join("QDC000000000000000001");
    bob.join("QDC000000000000000001");
    // Ann and Bob fill a tournament of one kind while Cy waits alone for another, so one scrape
    // shows both a running tournament and a waiting player.
    cy.join("QDS000000000000000002");
    ASSERT_TRUE(ann.nextOf(MessageType::TournamentStart, seconds(5)));
    ASSERT_TRUE(bob.nextOf(MessageType::TournamentStart, seconds(2)));
    ASSERT_TRUE(cy.nextOf(MessageType::LobbyStatus, seconds(2)));
    for (int i = 0; i < 3; ++i) {
        sendScore(bob, MessageType::Payload, 10 + i);
        // Each score is read by Ann before the next is sent. Three payloads with one receiver each
        // give the relayed total of exactly 3 checked below.
        ASSERT_TRUE(ann.nextOf(MessageType::Payload, seconds(3)));
    }
    {
        RawClient intruder(server.port());
        intruder.hello("Eve", "ffffffffffffffffffffffffffffffff");
        ASSERT_TRUE(intruder.nextOf(MessageType::Refuse, seconds(3)));
    }
    // The intruder connects after Ann, Bob and Cy, hence number 4. Waiting for its end makes sure
    // the refusal has happened before the metrics are read.
    ASSERT_TRUE(server.waitForLog("connection 4: disconnected", seconds(3)));

    const auto health = http.Get("/healthz");
    ASSERT_TRUE(health) << server.logText();
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    const auto metrics = http.Get("/metrics");
    ASSERT_TRUE(metrics);
    ASSERT_EQ(metrics->status, 200);
    const std::string& text = metrics->body;
    EXPECT_NE(metrics->get_header_value("Content-Type").find("text/plain; version=0.0.4"), std::string::npos);
    EXPECT_GE(sample(text, "quadrim_tournamentd_connections"), 3) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_waiting_players{kind=\"QDS000000000000000002\"}"), 1) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_tournaments_running"), 1) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_tournaments_started_total"), 1) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_relayed_frames_total"), 3) << text;
    // The rate depends on how much time has passed, so only its being above 0 is checked.
    EXPECT_GT(sample(text, "quadrim_tournamentd_relayed_frames_per_second"), 0) << text;
    // The label carries the codec's own wording of the reason, so taking it from there keeps the
    // test right when the text is reworded.
    const std::string wrongKey = netplay::FrameCodec::reasonText(netplay::RefuseReason::WrongKey);
    EXPECT_EQ(sample(text, "quadrim_tournamentd_refusals_total{reason=\"" + wrongKey + "\"}"), 1) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_bus_connected{bus=\"in-process\"}"), 1) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_draining"), 0) << text;

    // Draining, it says so to the load balancer while the tournament goes on.
    server.signal(SIGTERM);
    // Until the signal has been handled, /healthz could still answer 200, so the log line has to
    // come first.
    ASSERT_TRUE(server.waitForLog("draining: ", seconds(5)));
    const auto draining = http.Get("/healthz");
    ASSERT_TRUE(draining);
    EXPECT_EQ(draining->status, 503);
    EXPECT_EQ(draining->body, "draining\n");
    EXPECT_EQ(sample(http.Get("/metrics")->body, "quadrim_tournamentd_tournaments_running"), 1);
}

// Stats left at their defaults count as healthy, and missing stats are an answer of their own,
// also with 503. The texts here have no newline, while the bodies read over HTTP above end in one.
TEST(MetricsServerTest, HealthNamesWhatIsWrong) {
    ServerStats fine;
    ServerStats unreachable;
    unreachable.onNats = true;
    unreachable.busConnected = false;
    ServerStats draining;
    draining.draining = true;
    const struct {
        std::optional<ServerStats> stats;
        int status;
        const char* text;
    } cases[] = {{fine, 200, "ok"},
                 {unreachable, 503, "NATS is unreachable"},
                 {draining, 503, "draining"},
                 {std::nullopt, 503, "the server does not answer"}};
    for (const auto& c : cases) {
        const auto [status, text] = MetricsServer::health(c.stats);
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

// A lobby kind is the client's text: it cannot end a label or forge a line.
TEST(MetricsServerTest, LabelsFromClientsCannotBreakTheFormat) {
    ServerStats stats;
    // Written out raw, the quote and brace would close the label and the newline would start a
    // line that claims the server is draining.
    stats.waitingByKind["a\"} 99\nquadrim_tournamentd_draining 1\\"] = 2;
    stats.onNats = true;
    stats.gatewaysAlive = 2;
    stats.gatewaysGone = 1;
    const std::string text = MetricsServer::prometheusText(stats, 0, "1.2.3");
    // The expected label has been escaped twice. First the newline becomes the four characters
    // \x0a and the backslash is doubled, then the label rules double every backslash and put one
    // before the quote. So the newline ends as \\x0a and the single final backslash as four. A
    // kind with \x0a typed out would get four backslashes there and so stays distinct from a real
    // newline.
    EXPECT_EQ(
        sample(text,
               "quadrim_tournamentd_waiting_players{kind=\"a\\\"} 99\\\\x0aquadrim_tournamentd_draining "
               "1\\\\\\\\\"}"),
        2)
        << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_draining"), 0) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_gateways{lease=\"held\"}"), 2) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_gateways{lease=\"lapsed\"}"), 1) << text;
    EXPECT_EQ(sample(text, "quadrim_tournamentd_build_info{version=\"1.2.3\"}"), 1) << text;
    // Looks at what follows every newline: the end of the text, a comment line or the 20
    // characters of the common prefix. An empty line fails. The step in the loop header moves past
    // the newline just found, or the search would find it again for ever.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
        EXPECT_TRUE(at + 1 == text.size() || text[at + 1] == '#' ||
                    text.compare(at + 1, 20, "quadrim_tournamentd_") == 0)
            << "a line that is not a sample: " << text.substr(at + 1, 40);
}

}  // namespace
