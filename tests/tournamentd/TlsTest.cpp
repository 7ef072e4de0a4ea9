// TLS on loopback: the test makes a self-signed certificate for 127.0.0.1; a backend that trusts
// it plays, one that trusts another certificate refuses to connect.

#include <gtest/gtest.h>

#include <memory>

#include "TournamentTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "multiplayer/NetworkTournamentBackend.h"
#include "multiplayer/Nextpeer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace tournament_test;
using nextpeer::NetworkTournamentBackend;

// Plays against a TLS server on loopback with game backends that are each told which certificate
// file to trust. SetUp makes two certificates and serves the first; makePlayer builds a backend
// around a CA file, and launchDashboard sets it going. Connections proceed in the background, so
// the tests wait either on the events in an EventLog or on the phase that settled() polls. One
// test leaves the backend out and sends the unencrypted protocol through a RawClient.
class TlsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.path().empty());
        ASSERT_TRUE(makeCertificate(m_folder, "server"));
        // The server never gets this one. It is there to be read without trouble, so that a player
        // who trusts it fails on the trust check and not on the file.
        ASSERT_TRUE(makeCertificate(m_folder, "stranger"));
        auto options = quickOptions();
        options.tlsCert = m_folder.file("server-cert.pem");
        options.tlsKey = m_folder.file("server-key.pem");
        m_server = std::make_unique<ServerThread>(options);
    }
    void TearDown() override { m_server.reset(); }

    // The backend delivers events to the log's queue, so declare the log before the backend in a
    // test.
    std::unique_ptr<NetworkTournamentBackend> makePlayer(const std::string& caFile, EventLog& log) {
        NetworkTournamentBackend::Options options;
        options.host = "127.0.0.1";
        options.port = m_server->port();
        options.tls = true;
        options.caFile = caFile;
        auto backend = std::make_unique<NetworkTournamentBackend>(options);
        backend->initialize(kKey, &log.queue());
        return backend;
    }
    // Offline counts as not settled because an attempt may not have begun yet. At the deadline the
    // last status is returned, so the caller's check on the phase fails and shows it.
    static NetworkTournamentBackend::Status settled(NetworkTournamentBackend& backend) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto status = backend.getStatus();
            if (status.phase != NetworkTournamentBackend::Phase::Offline &&
                status.phase != NetworkTournamentBackend::Phase::Connecting &&
                !(status.phase == NetworkTournamentBackend::Phase::Connected))
                return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return backend.getStatus();
    }

    test_support::LogCapture m_logs;
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    std::unique_ptr<ServerThread> m_server;
};

TEST_F(TlsTest, PlayersWhoTrustTheCertificatePlay) {
    EventLog annEvents;
    EventLog bobEvents;
    auto ann = makePlayer(m_folder.file("server-cert.pem"), annEvents);
    auto bob = makePlayer(m_folder.file("server-cert.pem"), bobEvents);
    ann->launchDashboard();
    bob->launchDashboard();
    // Looks at the first event only: nothing may come before the start.
    const auto started = [](const std::vector<Event>& events) {
        return !events.empty() && events.front().name == nextpeer::Nextpeer::kTournamentStarted;
    };
    ASSERT_TRUE(annEvents.waitFor(started));
    ASSERT_TRUE(bobEvents.waitFor(started));
    const auto bytes = netplay::FrameCodec::scoreBytes(44);
    ann->pushDataToOtherPlayers(bytes.data(), bytes.size());
    const std::string annId = ann->getCurrentPlayerId();
    // Both logs already hold the start, so back() has an element to look at.
    EXPECT_TRUE(bobEvents.waitFor([&](const std::vector<Event>& events) {
        return events.back().packet && events.back().packet->playerId == annId &&
               scoreOf(*events.back().packet) == 44;
    }));
}

TEST_F(TlsTest, APlayerWhoTrustsAnotherCertificateRefusesToConnect) {
    EventLog events;
    auto eve = makePlayer(m_folder.file("stranger-cert.pem"), events);
    eve->launchDashboard();
    const auto status = settled(*eve);
    EXPECT_EQ(status.phase, NetworkTournamentBackend::Phase::Failed);
    EXPECT_EQ(status.describe(), "The tournament server's certificate is not trusted or TLS failed");
    EXPECT_TRUE(eve->getCurrentPlayerId().empty());
    EXPECT_TRUE(events.events().empty());
}

TEST_F(TlsTest, APlainClientGetsNoWelcomeFromATlsServer) {
    RawClient plain(m_server->port());
    // The result of hello is ignored: sending the bytes may well succeed, and only the missing
    // Welcome counts.
    plain.hello("Plain");
    EXPECT_FALSE(plain.nextOf(netplay::MessageType::Welcome, std::chrono::milliseconds(500)).has_value());
}

TEST_F(TlsTest, AMissingCaFileIsAnErrorInPlainWords) {
    EventLog events;
    auto eve = makePlayer(m_folder.file("absent.pem"), events);
    eve->launchDashboard();
    const auto status = settled(*eve);
    EXPECT_EQ(status.phase, NetworkTournamentBackend::Phase::Failed);
    EXPECT_EQ(status.describe(),
              "Cannot read the certificates to trust (" + m_folder.file("absent.pem") + ")");
}

}  // namespace
