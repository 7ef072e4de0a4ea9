// Two headless game processes against a real quadrim-tournamentd on a free loopback port: they
// meet in the network lobby, play one tournament and see each other's scores, finish and the end;
// a client killed mid-tournament shows as quit to the other; two tournaments in a row in the same
// processes, in both orders of joining, each closing the lobby and ending on the server's ranking.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ScenarioSupport.h"
#include "support/TempFolder.h"

namespace {

using scenario_testing::Dump;
using scenario_testing::readText;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

std::string serverPath() {
    return std::string(QUADRIM_BUILD_DIR) + "/apps/quadrim-tournamentd/quadrim-tournamentd";
}

// A child process with its output in `log`; killed (if still running) and reaped when destroyed.
class Child final {
public:
    // The arguments are taken by value because posix_spawn wants writable char pointers: argv and
    // envp point straight into the strings of `args` and `environment`, so neither vector may
    // change between filling the pointer lists and the spawn.
    Child(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment,
          const std::string& log) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.emplace_back(*entry);
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // posix_spawn finds the end of both lists by their null pointer.
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in the order they were added: descriptor 1 must be the log
        // before it is copied to 2, or errors would go to the test's own output. O_APPEND keeps
        // what an earlier run wrote to the same log.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // argv[0] is taken as a path, with no search through PATH. A failure comes back as a
        // return value, and m_pid is then set to -1 so that signal(), wait() and the destructor
        // leave it alone.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Runs also when a failed assertion leaves the test early, so no game or server process
    // outlives it. The wait() after the kill reaps the child, which would otherwise stay a zombie.
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    // Two copies would both kill and reap the same process. Deleting them leaves the class without
    // a move too, hence the optional filled by emplace and the unique_ptr below.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // False after a failed spawn, and also once wait() has reaped the child.
    bool started() const { return m_pid > 0; }
    void signal(int number) {
        if (m_pid > 0)
            ::kill(m_pid, number);
    }
    // The exit status, or -1 when it was killed or could not be waited for.
    int wait() {
        // A second call does not block: it returns the status kept by the first, or -1 if the
        // process never started.
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        // Blocks without a time limit until the child ends. WEXITSTATUS means something only after
        // a normal exit, so a child ended by SIGKILL gives -1 and one that returned 0 gives 0.
        if (::waitpid(m_pid, &status, 0) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Once reaped, the system may give the number to another process; forgetting it keeps a
        // later signal() or the destructor from hitting a stranger.
        m_pid = -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// Polls `done` about every 20 ms until it holds or `limit` has passed. The condition is asked
// before the clock, so one that already holds succeeds at once and one that came true during the
// last sleep still counts.
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The box of the player called `name` in the tournament header: its score and the colour of it,
// "2700@255,127,0" (a finished or quit player's score reads in another colour); "" when none.
std::string boxOf(const Dump& dump, const std::string& name) {
    // Pointers into the dump's document, in draw order; they stay valid because the dump outlives
    // this call.
    std::vector<const rapidjson::Value*> labels;
    // A std::function, because the lambda calls itself for the children.
    std::function<void(const rapidjson::Value&, bool)> walk = [&](const rapidjson::Value& node, bool shown) {
        // A node counts as shown only if its parents up to the board are shown too. An empty text
        // is still collected, so it keeps its place in the order.
        shown = shown && node["visible"].GetBool();
        if (shown && node.HasMember("text") && node["text"].IsString())
            labels.push_back(&node);
        if (node.HasMember("children"))
            for (const auto& child : node["children"].GetArray())
                walk(child, shown);
    };
    for (const rapidjson::Value* board : dump.nodesOf("PlayerScoreBoard")) {
        labels.clear();
        walk(*board, true);
        // The first shown text of a box is the name and the second the score. A box with fewer
        // than two is passed over, and the first box with the right name wins.
        if (labels.size() < 2 || (*labels[0])["text"].GetString() != name)
            continue;
        const auto& score = *labels[1];
        const auto& c = score["color"];
        return std::string(score["text"].GetString()) + "@" + std::to_string(c[0].GetInt()) + "," +
               std::to_string(c[1].GetInt()) + "," + std::to_string(c[2].GetInt());
    }
    return "";
}

// "2700@255,127,0" has its '@' at 4, so this gives "2700". With no box the text is "", which is
// not equal to "0".
std::string scoreOf(const std::string& box) {
    return box.substr(0, box.find('@'));
}
// The missing '@' is handled apart because npos + 1 wraps to 0, and substr would then return the
// whole text as a colour.
std::string colourOf(const std::string& box) {
    return box.find('@') == std::string::npos ? "" : box.substr(box.find('@') + 1);
}

class NetworkTournamentScenarioTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        m_serverLog = m_root.file("server.log");
    }

    // Starts the server on a free port; the port is read from its first log line.
    void startServer() {
        // Port 0 lets the system choose, so runs side by side do not fight over one number.
        m_server.emplace(std::vector<std::string>{serverPath(), "--key", kKey, "--port", "0", "--rate",
                                                  "100000", "--time", "60", "--grace", "5"},
                         std::vector<std::string>{}, m_serverLog);
        // A failed ASSERT leaves just this helper, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(m_server->started());
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        ASSERT_TRUE(eventually(
            [&] {
                std::smatch match;
                // `match` holds iterators into this string, so it must be a named variable that
                // lives until the port is copied out.
                const std::string log = readText(m_serverLog);
                if (!std::regex_search(log, match, listening))
                    return false;
                m_port = match[1].str();
                return true;
            },
            std::chrono::seconds(5)));
    }
    // The out folder of the player's run.
    std::string outOf(const std::string& player) const { return m_root.file(player + "-out"); }

    // Starts `quadrim --headless` on `script` as `player` (the login name the lobby offers), with
    // @OUT@, @SELF@ and @OTHER@ filled in.
    // `extra` fills in more placeholders.
    std::unique_ptr<Child> startPlayer(const std::string& script, const std::string& player,
                                       const std::string& other,
                                       std::vector<std::pair<std::string, std::string>> extra = {}) {
        const std::string out = outOf(player);
        std::filesystem::create_directories(out);
        std::string text = readText(scenario_testing::scenarioPath(script));
        extra.insert(extra.end(), {{"@OUT@", out}, {"@SELF@", player}, {"@OTHER@", other}});
        for (const auto& [from, to] : extra)
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
                text.replace(at, from.size(), to);
        const std::string scriptFile = out + "/" + script;
        std::ofstream(scriptFile, std::ios::binary) << text;
        return std::make_unique<Child>(
            std::vector<std::string>{scenario_testing::programPath(), "--headless", "--data-dir",
                                     m_root.file(player + "-data"), "--script", scriptFile, "--seed", "3"},
            std::vector<std::string>{"USER=" + player, "QUADRIM_TOURNAMENT_SERVER=127.0.0.1:" + m_port},
            out + "/" + script + ".log");
    }
    Dump dump(const std::string& player, const std::string& name) const {
        return Dump(outOf(player) + "/" + name);
    }
    std::string serverLog() const { return readText(m_serverLog); }

    test_support::TempFolder m_root;
    std::string m_serverLog;
    std::optional<Child> m_server;
    std::string m_port;
};

TEST_F(NetworkTournamentScenarioTest, TwoPlayersPlayOneTournamentToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    const auto began = Clock::now();
    // Both must be running before the first wait(), which blocks: each script needs the other
    // player. The order of the waits does not matter, as an ended child keeps its status until
    // reaped.
    auto ann = startPlayer("network_tournament_play.txt", "Ann", "Bob");
    auto bob = startPlayer("network_tournament_play.txt", "Bob", "Ann");
    EXPECT_EQ(ann->wait(), 0) << readText(outOf("Ann") + "/network_tournament_play.txt.log");
    EXPECT_EQ(bob->wait(), 0) << readText(outOf("Bob") + "/network_tournament_play.txt.log");
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(20));

    for (const auto& [self, other] : {std::pair<std::string, std::string>{"Ann", "Bob"}, {"Bob", "Ann"}}) {
        SCOPED_TRACE(self);
        const Dump lobby = dump(self, "lobby.json");
        ASSERT_TRUE(lobby.ok());
        EXPECT_TRUE(lobby.showsText("Not connected"));
        EXPECT_TRUE(lobby.showsText(self)) << "the login name is the default name";

        const Dump start = dump(self, "start.json");
        ASSERT_TRUE(start.ok());
        EXPECT_EQ(scoreOf(boxOf(start, "You")), "0");
        // Kept as the colour of a player still in the game, to compare with the panel below.
        const std::string before = boxOf(start, other);
        EXPECT_EQ(scoreOf(before), "0");

        // Both played the same board to its end: each box shows the other's final score, in the
        // finished colour, before the end closes the screen.
        const Dump panel = dump(self, "panel.json");
        ASSERT_TRUE(panel.ok());
        EXPECT_TRUE(panel.showsText("Show Result"));
        const std::string mine = boxOf(panel, "You");
        const std::string theirs = boxOf(panel, other);
        EXPECT_NE(scoreOf(mine), "0");
        // Both games ran the same script with the same seed, so their scores must agree.
        EXPECT_EQ(scoreOf(theirs), scoreOf(mine));
        EXPECT_NE(colourOf(theirs), colourOf(before));

        const Dump end = dump(self, "end.json");
        ASSERT_TRUE(end.ok());
        // mainChildren() adds "(hidden)" to the name of a hidden layer, so this looks for a
        // visible one.
        const std::vector<std::string> main = end.mainChildren();
        EXPECT_EQ(std::find(main.begin(), main.end(), "MultiplayerClassicLayer"), main.end());
    }
    const std::string log = serverLog();
    EXPECT_NE(log.find("ends (every player finished)"), std::string::npos) << log;
    // Exit status 0 means the server handled SIGTERM and ended by itself; death by the signal
    // would give -1.
    m_server->signal(SIGTERM);
    EXPECT_EQ(m_server->wait(), 0) << serverLog();
}

TEST_F(NetworkTournamentScenarioTest, AKilledClientShowsAsQuitToTheOther) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    // Ann types herself a new name in the lobby: Bob meets Zoe.
    auto ann = startPlayer("network_tournament_stay.txt", "Ann", "Bob");
    auto bob = startPlayer("network_tournament_killed.txt", "Bob", "Zoe");
    // The dump's existence tells that Bob has got into the game; killing him earlier would test
    // something else.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(outOf("Bob") + "/playing.json"); },
                           std::chrono::seconds(15)))
        << readText(outOf("Bob") + "/network_tournament_killed.txt.log");
    // SIGKILL cannot be caught, so Bob's game has no chance to say goodbye. The -1 proves that he
    // was killed and had not already ended normally.
    bob->signal(SIGKILL);
    EXPECT_EQ(bob->wait(), -1);
    EXPECT_EQ(ann->wait(), 0) << readText(outOf("Ann") + "/network_tournament_stay.txt.log");

    const Dump named = dump("Ann", "named.json");
    ASSERT_TRUE(named.ok());
    EXPECT_TRUE(named.showsText("Zoe"));
    EXPECT_FALSE(named.showsText("Ann"));
    const Dump playing = dump("Ann", "playing.json");
    ASSERT_TRUE(playing.ok());
    const std::string before = boxOf(playing, "Bob");
    // Needed because an absent box gives "", which would pass the comparison with "0" below.
    ASSERT_FALSE(before.empty());
    EXPECT_NE(scoreOf(before), "0") << "Bob's moves reached Ann";
    const Dump quit = dump("Ann", "quit.json");
    ASSERT_TRUE(quit.ok());
    const std::string after = boxOf(quit, "Bob");
    EXPECT_EQ(scoreOf(after), scoreOf(before));
    EXPECT_NE(colourOf(after), colourOf(before)) << "Bob's box shows him gone";
    // Ann still plays: her box keeps the live colour.
    EXPECT_EQ(colourOf(boxOf(quit, "You")), colourOf(boxOf(playing, "You")));
    const std::string log = serverLog();
    // The player's number is left open, so the test does not depend on who joined first.
    EXPECT_TRUE(std::regex_search(log, std::regex("tournament 1: P[0-9]+ quit"))) << log;
    EXPECT_NE(log.find("hello from \"Zoe\""), std::string::npos) << log;
    // The typed name is a setting: Ann's next start offers it again.
    auto again = startPlayer("network_lobby_again.txt", "Ann", "Bob");
    EXPECT_EQ(again->wait(), 0) << readText(outOf("Ann") + "/network_lobby_again.txt.log");
    // This run had the login name Ann again but also the data folder of her first run, where the
    // typed name was kept.
    const Dump reopened = dump("Ann", "again.json");
    ASSERT_TRUE(reopened.ok());
    EXPECT_TRUE(reopened.showsText("Zoe"));
    m_server->signal(SIGTERM);
    EXPECT_EQ(m_server->wait(), 0) << serverLog();
}

// Two tournaments in a row in the same two processes, classic then survival, with `first`
// joining each lobby before the other: every start closes the lobby and gives the arrow keys to
// the board, every end shows the server's ranking on the lobby in both windows, and the player
// who finishes first in survival is told whom it waits for and how long.
void playTwoTournaments(NetworkTournamentScenarioTest& test, const std::string& first) {
    ASSERT_NO_FATAL_FAILURE(test.startServer());
    const auto delay = [&](const std::string& player) {
        return std::vector<std::pair<std::string, std::string>>{
            {"@JOIN_DELAY@", player == first ? "wait 0.1" : "wait-real 1.5"}};
    };
    // Ann lets her survival clock run out at once; Bob plays on in real time.
    auto ann = test.startPlayer("network_tournaments_idle.txt", "Ann", "Bob", delay("Ann"));
    auto bob = test.startPlayer("network_tournaments_mover.txt", "Bob", "Ann", delay("Bob"));
    EXPECT_EQ(ann->wait(), 0) << readText(test.outOf("Ann") + "/network_tournaments_idle.txt.log");
    EXPECT_EQ(bob->wait(), 0) << readText(test.outOf("Bob") + "/network_tournaments_mover.txt.log");

    for (const auto& [self, other] : {std::pair<std::string, std::string>{"Ann", "Bob"}, {"Bob", "Ann"}}) {
        SCOPED_TRACE(self);
        struct Kind {
            const char* name;
            const char* screen;
            const char* title;
        };
        for (const Kind& kind : {Kind{"classic", "MultiplayerClassicLayer", "Last classic tournament"},
                                 Kind{"survival", "MultiplayerSurvivalLayer", "Last survival tournament"}}) {
            SCOPED_TRACE(kind.name);
            const Dump start = test.dump(self, std::string(kind.name) + "_start.json");
            ASSERT_TRUE(start.ok());
            const std::vector<std::string> main = start.mainChildren();
            EXPECT_NE(std::find(main.begin(), main.end(), kind.screen), main.end());
            EXPECT_EQ(start.countClass("NetworkLobbyLayer"), 0) << "the lobby made way for the game";
            EXPECT_FALSE(start.showsText("Join"));

            const Dump ranking = test.dump(self, std::string(kind.name) + "_ranking.json");
            ASSERT_TRUE(ranking.ok());
            EXPECT_EQ(ranking.countClass(kind.screen), 0);
            EXPECT_TRUE(ranking.showsText(kind.title));
            const std::vector<std::string> lines = ranking.textsUnder("NetworkLobbyLayer");
            const auto listed = [&](const std::string& name) {
                return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                    return std::regex_match(line, std::regex("[12]\\. " + name + "  [0-9]+"));
                });
            };
            EXPECT_TRUE(listed("You")) << "the player's own place and score";
            EXPECT_TRUE(listed(other)) << "the other player's place, name and score";
        }
        // The arrow keys moved the survival board, not the lobby's focus.
        const Dump before = test.dump(self, "survival_start.json");
        const Dump moved = test.dump(self, "survival_moved.json");
        ASSERT_TRUE(moved.ok());
        EXPECT_NE(moved.boardCells("MultiplayerSurvivalLayer"),
                  before.boardCells("MultiplayerSurvivalLayer"));
        EXPECT_TRUE(moved.focusedTexts().empty());
    }
    const Dump waiting = test.dump("Ann", "survival_waiting.json");
    ASSERT_TRUE(waiting.ok());
    const std::string header = waiting.joinedTextsOf("MultiplayerUpperLayer");
    EXPECT_TRUE(
        std::regex_search(header, std::regex("Waiting for 1 player\xe2\x80\xa6 [0-9]+:[0-5][0-9] left")))
        << header;
    const std::string log = test.serverLog();
    EXPECT_NE(log.find("tournament 1 ends"), std::string::npos) << log;
    EXPECT_NE(log.find("tournament 2 ends"), std::string::npos) << log;
    test.m_server->signal(SIGTERM);
    EXPECT_EQ(test.m_server->wait(), 0) << test.serverLog();
}

TEST_F(NetworkTournamentScenarioTest, TwoTournamentsInARowWithTheIdlePlayerJoiningFirst) {
    playTwoTournaments(*this, "Ann");
}

TEST_F(NetworkTournamentScenarioTest, TwoTournamentsInARowWithTheIdlePlayerJoiningSecond) {
    playTwoTournaments(*this, "Bob");
}

}  // namespace
