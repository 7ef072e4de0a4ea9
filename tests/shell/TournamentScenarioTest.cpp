// Tournaments played through the real program against the embedded host's computer opponents:
// the lobby from the menu, a classic and a survival tournament to their ranking, a capitulation,
// and a tournament screen left by keys alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "support/TempFolder.h"

namespace {

using scenario_testing::Dump;
using scenario_testing::runScenario;

// Each test plays one script to its end with run, then reads the scene dumps that the script left
// in m_out. The order matters: a dump is a file of the finished run, so run comes first and its
// exit code is asserted before a dump is opened.
class TournamentScenarioTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no script is started with
    // paths built on an empty root.
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        m_data = m_root.file("data");
        m_out = m_root.file("out");
        // Only the output folder is created. The data path is passed on with nothing made at it,
        // which fits the classic test's expectation that its lobby shows no tournament played yet.
        std::filesystem::create_directories(m_out);
    }
    int run(const std::string& script) { return runScenario(script, m_data, m_out, {"--seed", "3"}); }
    Dump dump(const std::string& name) const { return Dump(m_out + "/" + name); }

    static std::vector<std::string> textsOf(const Dump& d, const std::string& owner) {
        return d.textsUnder(owner);
    }
    // "name=score" for every box of the header.
    static std::vector<std::string> boxes(const Dump& d) {
        // Pairs a known name with the text right after it: the texts "You", "0", "Ada", "4" give
        // "You=0" and "Ada=4". The order of the dump is kept, and callers rely on it when they
        // take the first box as the player's.
        std::vector<std::string> out;
        const std::vector<std::string> texts = textsOf(d, "MultiplayerUpperLayer");
        const std::vector<std::string> names = {"You",  "Ada",   "Bruno", "Chiara", "Dmitri",
                                                "Elif", "Farid", "Greta", "Hiro"};
        // Written as i + 1 < size because size() - 1 would wrap around on an empty list. A name
        // that comes last, with no score after it, is dropped.
        for (std::size_t i = 0; i + 1 < texts.size(); ++i)
            if (std::find(names.begin(), names.end(), texts[i]) != names.end())
                out.push_back(texts[i] + "=" + texts[i + 1]);
        return out;
    }
    // A ranking line is recognised by its shape, a digit 1 to 4 and a dot: "2. You  gave up" is
    // kept, while "1 opponent" is not because its second character is a space. The length test
    // comes first so that the two index reads stay inside the text.
    static std::vector<std::string> rankingLines(const Dump& d) {
        std::vector<std::string> lines;
        for (const std::string& text : textsOf(d, "TournamentLobbyLayer"))
            if (text.size() > 3 && text[0] >= '1' && text[0] <= '4' && text[1] == '.')
                lines.push_back(text);
        return lines;
    }

    test_support::TempFolder m_root;
    std::string m_data;
    std::string m_out;
};

TEST_F(TournamentScenarioTest, AClassicTournamentPlaysToItsRankingAndCounts) {
    ASSERT_EQ(run("tournament_classic.txt"), 0);
    const Dump lobby = dump("lobby.json");
    ASSERT_TRUE(lobby.ok());
    EXPECT_TRUE(lobby.showsText("Tournaments"));
    EXPECT_TRUE(lobby.showsText("No tournament played yet"));

    const Dump start = dump("start.json");
    const std::vector<std::string> main = start.mainChildren();
    ASSERT_NE(std::find(main.begin(), main.end(), "MultiplayerClassicLayer"), main.end());
    const std::vector<std::string> first = boxes(start);
    // Fatal, because front() and the loop over indexes 1 to 3 below need four boxes to be there.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first.front(), "You=0");
    EXPECT_TRUE(start.showsText("Classic mode:"));

    // The opponents play their own boards while the player plays.
    const std::vector<std::string> playing = boxes(dump("playing.json"));
    // The same boxes are compared index by index with the start. Index 0 is the player's and is
    // left out; each opponent must have moved on, as from "Ada=0" to "Ada=12".
    ASSERT_EQ(playing.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_NE(playing[i], first[i]) << playing[i];

    const Dump panel = dump("panel.json");
    EXPECT_TRUE(panel.showsText("Show Result"));
    EXPECT_TRUE(panel.showsText("Your score"));

    const Dump ranking = dump("ranking.json");
    const std::vector<std::string> after = ranking.mainChildren();
    EXPECT_EQ(std::find(after.begin(), after.end(), "MultiplayerClassicLayer"), after.end());
    EXPECT_TRUE(ranking.showsText("Last classic tournament"));
    const std::vector<std::string> lines = rankingLines(ranking);
    ASSERT_EQ(lines.size(), 4u);
    // Drops the four characters of "You=", so "You=312" becomes "312". This needs the player's box
    // to be the first one in the panel dump.
    const std::string you = boxes(panel).front().substr(4);  // the local final score
    // The player's place is left open, since the test does not fix who wins. The line only has to
    // hold the name, two spaces and the same score as the panel.
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find("You  " + you) != std::string::npos; }),
        lines.end());

    // The tournament counts as a classic 4x4 game and as an online match.
    const std::vector<std::string> stats = textsOf(dump("statistics.json"), "MMStatistics");
    // A statistics value has no name of its own in the dump. It is found as the text that follows
    // its label, so the label must be present before the next element is read.
    const auto classic = std::find(stats.begin(), stats.end(), "Classic (4x4):");
    ASSERT_NE(classic, stats.end());
    EXPECT_EQ(*(classic + 1), you);
    const std::vector<std::string> other = textsOf(dump("other_stats.json"), "MMStatistics");
    const auto matches = std::find(other.begin(), other.end(), "Online Matches:");
    ASSERT_NE(matches, other.end());
    EXPECT_EQ(*(matches + 1), "1");
}

TEST_F(TournamentScenarioTest, ASurvivalTournamentStartsEveryoneAtFifteenAndEndsByTheClock) {
    ASSERT_EQ(run("tournament_survival.txt"), 0);
    const Dump start = dump("start.json");
    const std::vector<std::string> main = start.mainChildren();
    ASSERT_NE(std::find(main.begin(), main.end(), "MultiplayerSurvivalLayer"), main.end());
    const std::vector<std::string> first = boxes(start);
    ASSERT_EQ(first.size(), 4u);
    // The tail is cut from the equals sign on and compared whole, so "Ada=15" passes and "Ada=150"
    // does not.
    for (const std::string& box : first)
        EXPECT_EQ(box.substr(box.find('=')), "=15") << box;
    EXPECT_TRUE(start.showsText("Survival mode:"));

    const Dump timeout = dump("timeout.json");
    EXPECT_TRUE(timeout.showsText("Time Out"));
    EXPECT_TRUE(timeout.showsText("Show Result"));

    const Dump ranking = dump("ranking.json");
    EXPECT_TRUE(ranking.showsText("Last survival tournament"));
    // Only the number of lines is checked here, one for each of the four players, not their order
    // or scores.
    EXPECT_EQ(rankingLines(ranking).size(), 4u);
}

TEST_F(TournamentScenarioTest, CapitulatingLeavesAtOnceAndRanksThePlayerLast) {
    ASSERT_EQ(run("tournament_capitulate.txt"), 0);
    const Dump question = dump("question.json");
    EXPECT_TRUE(question.showsText("Capitulate?"));
    EXPECT_EQ(boxes(question).size(), 2u) << "one opponent chosen";

    const std::vector<std::string> left = dump("left.json").mainChildren();
    EXPECT_EQ(std::find(left.begin(), left.end(), "MultiplayerClassicLayer"), left.end());

    const std::vector<std::string> lines = rankingLines(dump("ranking.json"));
    // Fixes the count before back() is read. With two players the last line must be rank 2, and it
    // carries the words "gave up" where a score would stand.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "2. You  gave up");
}

TEST_F(TournamentScenarioTest, TheBackKeyAsksTheBackKeyResumesAndEnterLeaves) {
    ASSERT_EQ(run("tournament_back_key.txt"), 0);
    EXPECT_TRUE(dump("question.json").showsText("Capitulate?"));
    const Dump resumed = dump("resumed.json");
    EXPECT_FALSE(resumed.showsText("Capitulate?"));
    const std::vector<std::string> playing = resumed.mainChildren();
    // The question being gone is not enough, since leaving would close it too. The tournament
    // layer must still be on the main scene to show that play resumed.
    EXPECT_NE(std::find(playing.begin(), playing.end(), "MultiplayerSurvivalLayer"), playing.end());
    const Dump left = dump("left.json");
    const std::vector<std::string> main = left.mainChildren();
    EXPECT_EQ(std::find(main.begin(), main.end(), "MultiplayerSurvivalLayer"), main.end());
    // After leaving, the ordinary game layer has to be present, not merely the tournament layer
    // absent.
    EXPECT_NE(std::find(main.begin(), main.end(), "GameWithUndoLayer"), main.end());
}

TEST_F(TournamentScenarioTest, TheLobbyAndTheScreenAnswerKeysAndTheGamepadAlone) {
    ASSERT_EQ(run("tournament_keyboard.txt"), 0);
    // The whole list is compared, so a second focused text fails the test just as a missing focus
    // does.
    EXPECT_EQ(dump("focus.json").focusedTexts(), (std::vector<std::string>{"Survival"}))
        << "the arrows walk the lobby's buttons, not the menu's under it";
    const Dump start = dump("start.json");
    const std::vector<std::string> main = start.mainChildren();
    ASSERT_NE(std::find(main.begin(), main.end(), "MultiplayerSurvivalLayer"), main.end());
    EXPECT_EQ(boxes(start).size(), 2u) << "one opponent picked";
    EXPECT_TRUE(dump("question.json").showsText("Capitulate?"));
    const Dump left = dump("left.json");
    const std::vector<std::string> after = left.mainChildren();
    EXPECT_EQ(std::find(after.begin(), after.end(), "MultiplayerSurvivalLayer"), after.end());
    EXPECT_TRUE(left.showsText("1 opponent")) << "the lobby is back at once with the last choice";
    EXPECT_TRUE(left.showsText("Survival"));
    EXPECT_TRUE(dump("ranked.json").showsText("Last survival tournament"));
}

}  // namespace
