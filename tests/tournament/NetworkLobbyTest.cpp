// The network lobby against a real tournament server on loopback: the connection's state as the
// player reads it (connecting, waiting with the count, errors), cancelling, the name editor and
// its setting, and a connection lost mid-game. Every state is drawn in all four styles into the
// build folder (screenshots/) for review.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "TournamentFixture.h"
#include "TournamentTestSupport.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/NetworkTournamentBackend.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentEventQueue.h"
#include "persistence/GlobalSettings.h"
#include "style/StyleManager.h"
#include "tournament/NetworkLobbyLayer.h"
#include "widgets/Background.h"

namespace {

using nextpeer::NetworkTournamentBackend;
using Phase = NetworkTournamentBackend::Phase;

constexpr const char* kClassicId = "QDC000000000000000001";

// Ties a style to the lowercase word that labels its failures and ends its pictures' file names,
// so the words must stay distinct or one style's picture would overwrite another's.
struct Style {
    Styles::names style;
    const char* name;
};
constexpr Style kStyles[] = {
    {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};

// A loopback port that accepts connections (the kernel does) and never answers: a client stays
// "Connecting…" on it.
class SilentListener final {
public:
    // The zeroed address leaves sin_port at 0, which asks the kernel for any free port. m_port
    // stays 0 if a step fails, so a caller tells failure by port() == 0, as the connecting test
    // does before it goes on.
    SilentListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order is fixed: bind takes the port, listen opens it to clients, and getsockname
        // reads back the number the kernel chose. `length` goes in as the buffer's size and comes
        // back as the size written. The && chain stops at the first failure and leaves m_port
        // alone.
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(m_socket, 4) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // The object owns its descriptor; a copy would close the same one a second time.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::uint16_t port() const { return m_port; }

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};

// A port nothing listens on: bound for a moment and let go.
std::uint16_t closedPort() {
    SilentListener listener;
    // Copied out before the return destroys the listener. Closing its socket is what turns the
    // number into a port that refuses connections.
    const std::uint16_t port = listener.port();
    return port;
}

// A server that seats its one client in a tournament and then drops the connection without a
// word, as a crashed server or a cut cable does.
class DroppingServer final {
public:
    // Port 0 lets the kernel choose. The acceptor is bound and listening once constructed, so
    // port() is valid at once and a client may connect before the thread has reached accept().
    DroppingServer() : m_acceptor(m_io, {asio::ip::make_address("127.0.0.1"), 0}) {
        m_thread = std::thread([this] { serve(); });
    }
    // The flag ends the waiting loop in serve(), and the join must come before the members go,
    // since the thread works on m_io and m_acceptor.
    ~DroppingServer() {
        m_stop = true;
        m_thread.join();
    }
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;
    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }
    // Game thread: ends the tournament's connection.
    void drop() { m_drop = true; }

private:
    // The server's whole script, run once on m_thread with blocking calls: read the greeting, send
    // the welcome, read the join, send the start, wait for drop(), close. The socket calls take an
    // error_code instead of throwing, because an exception leaving the thread function would end
    // the whole test program.
    void serve() {
        asio::ip::tcp::socket socket(m_io);
        asio::error_code error;
        m_acceptor.accept(socket, error);
        if (error)
            return;
        // Bytes received but not yet decoded. TCP keeps no message borders: one read may bring
        // half a frame or two of them, so the rest has to survive from one next() to the following
        // one.
        std::vector<std::uint8_t> pending;
        auto next = [&]() -> std::optional<netplay::Message> {
            std::uint8_t buffer[1024];
            while (true) {
                // Decoding comes before reading, as an earlier read may already have brought the
                // next frame. Reading first could block for bytes the client has no reason to
                // send.
                const auto result = netplay::FrameCodec::decode(pending.data(), pending.size());
                if (result.status == netplay::FrameCodec::Status::Ok) {
                    // Takes off just the decoded frame, so that the following one starts at the
                    // front of the buffer.
                    pending.erase(pending.begin(),
                                  pending.begin() + static_cast<std::ptrdiff_t>(result.consumed));
                    return result.message;
                }
                // Blocks until at least one byte arrives. A client that closes its end sets
                // `error`, next() returns nothing and serve() ends.
                const std::size_t count = socket.read_some(asio::buffer(buffer), error);
                if (error)
                    return std::nullopt;
                pending.insert(pending.end(), buffer, buffer + count);
            }
        };
        auto send = [&](const netplay::Message& message) {
            // The encoded frame is a temporary that lives to the end of this statement. That is
            // long enough because asio::write returns only when all of it is sent or an error has
            // occurred.
            asio::write(socket, asio::buffer(netplay::FrameCodec::encode(message)), error);
        };
        // Whatever complete message comes first counts as the greeting; its content is not looked
        // at.
        if (!next())
            return;
        netplay::Message welcome;
        welcome.type = netplay::MessageType::Welcome;
        welcome.playerId = "P1";
        send(welcome);
        const auto join = next();
        if (!join)
            return;
        netplay::Message start;
        start.type = netplay::MessageType::TournamentStart;
        // Echoes the kind the client asked for, so the tournament that starts is the one it
        // joined.
        start.kind = join->kind;
        start.tournamentName = "Dropped";
        start.timeSeconds = 60;
        // P1 is the id handed out in the welcome, so the client can find itself in the list. P2 is
        // a name without a connection behind it.
        start.players = {{"P1", "Me", false}, {"P2", "Other", false}};
        send(start);
        // Polls both flags every 5 ms: drop() is the test's cue, m_stop the destructor's, so a
        // test that ends early does not leave the thread waiting here.
        while (!m_drop && !m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Nothing is sent first, so the client learns of the end from its socket alone.
        socket.close(error);
    }

    // Declared before the acceptor, which is built on it and has to be destroyed first.
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    // Both flags are written on the game thread and read on the server's, hence atomic.
    std::atomic<bool> m_drop{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;  // last: starts once everything above exists
};

// Holds one backend and the queue its events wait in. A test calls open(), acts on the lobby, and
// lets frameUntil() carry the events across to the game. Nothing is delivered outside that loop.
class NetworkLobbyTest : public tournament_testing::TournamentFixture {
protected:
    // Takes the backend's observers and the lobby away while the backend still exists, and only
    // then destroys it. The settings object is shared by the whole process, so the name is cleared
    // to keep it out of the next test.
    void TearDown() override {
        // Null in the tests that never call open(), such as the one on saving and loading.
        if (m_network != nullptr)
            engine::NotificationCenter::getInstance()->removeAllObservers(m_network.get());
        if (NetworkLobbyLayer* lobby = NetworkLobbyLayer::getShown())
            lobby->removeFromParent();
        m_network.reset();
        GlobalSettings::getInstance()->setPlayerName({});
        TournamentFixture::TearDown();
    }

    // Opens the lobby the way the game does, through the backend's dashboard, but connects to
    // nothing yet: that waits for joinOrCancel(). Returns null if no lobby appeared, which callers
    // assert against.
    NetworkLobbyLayer* open(std::uint16_t port) {
        NetworkTournamentBackend::Options options;
        options.host = "127.0.0.1";
        options.port = port;
        m_network = NetworkLobbyLayer::makeBackend(options);
        m_network->initialize(tournament_test::kKey, &m_queue);
        m_network->launchDashboard();
        return NetworkLobbyLayer::getShown();
    }

    // Runs frames (each also hands the backend's events to the game) until `done` or 3 s of real time.
    bool frameUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // The condition is tested before the first frame, so one that already holds returns at
        // once, without delivering anything.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The server answers in real time, not in frame time; without the pause the loop would
            // burn through frames while the answer is still on its way.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Delivers on this thread and before the frame, so the frame that follows already runs
            // with the events' effects.
            m_queue.deliver([](const std::string& name, engine::Ref* object) {
                engine::NotificationCenter::getInstance()->postNotification(name, object);
            });
            frames(1);
        }
        return true;
    }
    // Waits for this exact text. The lobby is looked up on every pass because it may be closed and
    // replaced while waiting; having none counts as not yet.
    bool showsStatus(const std::string& text) {
        return frameUntil([text] {
            const NetworkLobbyLayer* lobby = NetworkLobbyLayer::getShown();
            return lobby != nullptr && lobby->getStatusLabel()->getString() == text;
        });
    }

    // `state` becomes part of the file name, so "error" in the night style is saved as
    // network_lobby_error_night.png. The function returns void because the ASSERT macros need
    // that.
    void drawInEveryStyle(const std::string& state) {
        NetworkLobbyLayer* lobby = NetworkLobbyLayer::getShown();
        ASSERT_NE(lobby, nullptr);
        for (const Style& s : kStyles) {
            SCOPED_TRACE(s.name);
            // The style is set before the background is created, which then comes up in it. The
            // lobby is older than the change and has to be restyled by hand.
            StyleManager::getInstance()->setStyle(s.style);
            Background* background = Background::createBackground(modes_testing::kWindow);
            ASSERT_NE(background, nullptr);
            m_scene->addChild(background, -1);
            lobby->updateStyleOfTree();
            frames(2);
            render();
            // The casts give buttons and label one common type, which the braced list needs. Their
            // positions are relative to the lobby, hence the conversion to world space.
            for (engine::Node* node : {static_cast<engine::Node*>(lobby->getClassicButton()),
                                       static_cast<engine::Node*>(lobby->getNameButton()),
                                       static_cast<engine::Node*>(lobby->getJoinButton()),
                                       static_cast<engine::Node*>(lobby->getStatusLabel()),
                                       static_cast<engine::Node*>(lobby->getBackButton())})
                EXPECT_TRUE(drawnAt(lobby->convertToWorldSpace(node->getPosition()), 6));
            save("network_lobby_" + state + "_" + s.name + ".png");
            background->removeFromParent();
        }
        // The style is shared by the whole process, and callers go on using the same lobby after
        // the pictures, so both return to the day style.
        StyleManager::getInstance()->setStyle(Styles::DAY);
        lobby->updateStyleOfTree();
    }

    // Declared before the backend that is given its address, so it is destroyed after it.
    nextpeer::TournamentEventQueue m_queue;
    std::unique_ptr<NetworkTournamentBackend> m_network;
};

// The kernel completes the connection from the listen queue, but no welcome ever follows. That
// holds the lobby in its connecting state long enough to be drawn four times and then cancelled.
TEST_F(NetworkLobbyTest, ConnectingShowsUntilTheServerAnswersAndCancelDropsIt) {
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    NetworkLobbyLayer* lobby = open(silent.port());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getStatusLabel()->getString(), "Not connected");
    EXPECT_EQ(lobby->getJoinButton()->getString(), "Join");
    lobby->joinOrCancel();
    // The escapes are the UTF-8 bytes of the ellipsis character.
    ASSERT_TRUE(showsStatus("Connecting\xe2\x80\xa6"));
    EXPECT_EQ(lobby->getJoinButton()->getString(), "Cancel");
    drawInEveryStyle("connecting");
    lobby->joinOrCancel();
    ASSERT_TRUE(showsStatus("Not connected"));
    EXPECT_EQ(lobby->getJoinButton()->getString(), "Join");
}

TEST_F(NetworkLobbyTest, ErrorsReadInPlainWords) {
    const std::uint16_t port = closedPort();
    NetworkLobbyLayer* lobby = open(port);
    ASSERT_NE(lobby, nullptr);
    lobby->joinOrCancel();
    // The message names the address that was tried, so the expected text is built from the same
    // host and port that open() passed on.
    ASSERT_TRUE(showsStatus("Cannot reach the tournament server at 127.0.0.1:" + std::to_string(port)));
    // A failed attempt may be tried again.
    EXPECT_EQ(lobby->getJoinButton()->getString(), "Join");
    drawInEveryStyle("error");
}

// With both limits at 4, two players can never start a tournament, so the waiting state holds for
// as long as the test needs it.
TEST_F(NetworkLobbyTest, WaitingCountsThePlayersAndCancelLeavesTheLobby) {
    auto options = tournament_test::quickOptions();
    options.minPlayers = 4;
    options.maxPlayers = 4;
    tournament_test::ServerThread server(options);
    // The raw client joins before the lobby does, so the lobby comes in as the second player and
    // reads "2 of 4".
    tournament_test::RawClient other(server.port());
    ASSERT_TRUE(other.connected());
    ASSERT_TRUE(other.hello("Other"));
    ASSERT_TRUE(other.nextOf(netplay::MessageType::Welcome).has_value());
    ASSERT_TRUE(other.join(kClassicId));

    NetworkLobbyLayer* lobby = open(server.port());
    ASSERT_NE(lobby, nullptr);
    lobby->joinOrCancel();
    ASSERT_TRUE(showsStatus("Waiting for players (2 of 4)"));
    EXPECT_EQ(lobby->getJoinButton()->getString(), "Cancel");
    drawInEveryStyle("waiting");
    // The other player sees this one leave.
    lobby->joinOrCancel();
    ASSERT_TRUE(showsStatus("Connected"));
    // The order matters: the other client must see 2 when this player joins and then 1 when it
    // leaves. A count of 1 from its own joining may come earlier; looking for 2 first skips past
    // it, so it cannot pass for the leave. Up to five messages are read for each count.
    for (const int waiting : {2, 1}) {
        bool seen = false;
        for (int i = 0; i < 5 && !seen; ++i) {
            const auto status =
                other.nextOf(netplay::MessageType::LobbyStatus, std::chrono::milliseconds(1000));
            ASSERT_TRUE(status.has_value()) << waiting;
            seen = status->waiting == waiting;
        }
        EXPECT_TRUE(seen) << waiting;
    }
    // Closing the lobby while waiting also leaves it.
    lobby->joinOrCancel();
    ASSERT_TRUE(showsStatus("Waiting for players (2 of 4)"));
    lobby->close();
    // No lobby is left to read a status from, so the backend is asked directly. Connected means
    // the waiting place was given up while the connection stayed.
    ASSERT_TRUE(frameUntil([this] { return m_network->getStatus().phase == Phase::Connected; }));
}

TEST_F(NetworkLobbyTest, ALostConnectionEndsTheTournamentAndTellsThePlayer) {
    DroppingServer server;
    int ended = 0;
    // Counts the end notices, so that a second one for the same loss would show up.
    engine::NotificationCenter::getInstance()->addObserver(this, nextpeer::Nextpeer::kTournamentEnded,
                                                           [&ended](engine::Ref*) { ++ended; });
    NetworkLobbyLayer* lobby = open(server.port());
    ASSERT_NE(lobby, nullptr);
    lobby->joinOrCancel();
    // The tournament starts: the lobby makes way for its screen.
    ASSERT_TRUE(frameUntil([] { return NetworkLobbyLayer::getShown() == nullptr; }));
    EXPECT_EQ(m_network->getStatus().phase, Phase::Playing);
    EXPECT_EQ(ended, 0);
    server.drop();
    ASSERT_TRUE(frameUntil([] { return NetworkLobbyLayer::getShown() != nullptr; }));
    // The callback refers to the local `ended`, so it has to be gone before the test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    EXPECT_EQ(ended, 1);
    // This is a newly opened lobby; the one that joined went away when the tournament started.
    ASSERT_TRUE(showsStatus("Lost the connection to the tournament server"));
    EXPECT_EQ(NetworkLobbyLayer::getShown()->getJoinButton()->getString(), "Join");
    drawInEveryStyle("lost");
}

// One run of the editor: the stored name, the keys pressed in order, and the name expected
// afterwards.
struct TypingCase {
    const char* name;
    const char* before;
    std::vector<engine::KeyCode> keys;
    const char* after;
};

class NetworkLobbyTypingTest : public NetworkLobbyTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NetworkLobbyTypingTest, KeysEditTheNameAndEnterKeepsIt) {
    const TypingCase& c = GetParam();
    GlobalSettings::getInstance()->setPlayerName(c.before);
    // Editing needs no server, and nothing here joins, so a closed port will do.
    NetworkLobbyLayer* lobby = open(closedPort());
    ASSERT_NE(lobby, nullptr);
    lobby->toggleNameEditing();
    ASSERT_TRUE(lobby->isEditingName());
    for (const engine::KeyCode key : c.keys)
        EXPECT_TRUE(lobby->typeKey(key));
    // While editing, the button shows the name with a "|" cursor after it; Enter takes the cursor
    // off and stores the name.
    EXPECT_EQ(lobby->getNameButton()->getString(), std::string(c.after) + "|");
    EXPECT_TRUE(lobby->typeKey(engine::KeyCode::ENTER));
    EXPECT_FALSE(lobby->isEditingName());
    EXPECT_EQ(lobby->getNameButton()->getString(), std::string(c.after));
    EXPECT_EQ(GlobalSettings::getInstance()->getPlayerName(), c.after);
    // Keys outside the editor are the screen's again.
    EXPECT_FALSE(lobby->typeKey(engine::KeyCode::KEY_A));
}

using K = engine::KeyCode;
// In the first case Back removes the "X", A comes out as a capital because it starts a word, and B
// does so again after the space: "Ann Be". In the second, M follows "Ad" and stays small. In the
// third, the second space is swallowed. In the last, 15 characters take one more, P, and Q and R
// change nothing at 16. Swallowed keys still return true from typeKey, which keeps them from the
// screen.
INSTANTIATE_TEST_SUITE_P(
    Names, NetworkLobbyTypingTest,
    ::testing::Values(
        TypingCase{"LettersStartWordsWithACapital",
                   "X",
                   {K::BACK, K::KEY_A, K::KEY_N, K::KEY_N, K::SPACE, K::KEY_B, K::KEY_E},
                   "Ann Be"},
        TypingCase{"BackDeletesTheLastCharacter", "Ada", {K::BACK, K::KEY_M}, "Adm"},
        TypingCase{"SpacesDoNotDouble", "Ada", {K::SPACE, K::SPACE, K::KEY_2}, "Ada 2"},
        TypingCase{"TheNameIsCapped", "Abcdefghijklmno", {K::KEY_P, K::KEY_Q, K::KEY_R}, "Abcdefghijklmnop"}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(NetworkLobbyTest, TheLoginNameIsTheDefaultAndIsNotKeptAsAChoice) {
    GlobalSettings::getInstance()->setPlayerName({});
    NetworkLobbyLayer* lobby = open(closedPort());
    ASSERT_NE(lobby, nullptr);
    const std::string login = NetworkTournamentBackend::defaultPlayerName();
    EXPECT_EQ(lobby->getNameButton()->getString(), login);
    // Opens the editor and closes it with nothing typed. The login name on the button must not be
    // stored by that, or the default would turn into a choice.
    lobby->toggleNameEditing();
    lobby->toggleNameEditing();
    EXPECT_EQ(GlobalSettings::getInstance()->getPlayerName(), "");
    // Deleting every character leaves the login name, not an empty one.
    lobby->toggleNameEditing();
    for (std::size_t i = 0; i < login.size(); ++i)
        lobby->typeKey(engine::KeyCode::BACK);
    lobby->typeKey(engine::KeyCode::ENTER);
    EXPECT_EQ(lobby->getNameButton()->getString(), login);
    EXPECT_EQ(GlobalSettings::getInstance()->getPlayerName(), "");
}

// A session started without USER (a desktop launcher, a service) still offers the login name: the
// password database's entry of this user.
TEST_F(NetworkLobbyTest, WithoutUserTheDefaultNameIsThePasswordDatabasesLoginName) {
    const char* user = std::getenv("USER");
    // Copied because changing the environment may invalidate the pointer getenv returned.
    const std::string saved = user != nullptr ? user : "";
    // Looked up and asserted before the environment is touched, so a user without an entry ends
    // the test with USER unchanged.
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    ::unsetenv("USER");
    EXPECT_EQ(NetworkTournamentBackend::defaultPlayerName(), entry->pw_name);
    ::setenv("USER", "Zed", 1);
    // When USER is set, it wins over the database entry.
    EXPECT_EQ(NetworkTournamentBackend::defaultPlayerName(), "Zed");
    // An unset USER and an empty one are different states, so the original null decides which one
    // is put back.
    if (user != nullptr)
        ::setenv("USER", saved.c_str(), 1);
    else
        ::unsetenv("USER");
}

TEST_F(NetworkLobbyTest, TheNameSettingSurvivesASaveAndLoad) {
    GlobalSettings::getInstance()->setPlayerName("Grace");
    GlobalSettings::getInstance()->saveSettings();
    // Clears the name in memory, so the one read at the end can only have come from the saved
    // settings.
    GlobalSettings::getInstance()->setPlayerName({});
    GlobalSettings::getInstance()->loadSettings();
    EXPECT_EQ(GlobalSettings::getInstance()->getPlayerName(), "Grace");
}

}  // namespace
