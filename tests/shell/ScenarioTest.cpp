// The whole program played as a user would: the built quadrim runs headless on the scripts of
// tests/scenarios, and the scene dumps it writes show what the player would see.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScenarioSupport.h"

namespace {

using scenario_testing::Dump;
using scenario_testing::runScenario;

// The screen a first start opens on: Practice 4x4 when its screen is part of the build, else the
// classic screen that stands in for it.
#if __has_include("modes/GameWithUndoLayer.h")
constexpr const char* kFirstScreen = "GameWithUndoLayer";
constexpr const char* kFirstModeTitle = "Practice mode:";
#else
constexpr const char* kFirstScreen = "GameClassicLayer";
constexpr const char* kFirstModeTitle = "Classic mode:";
#endif

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quadrim-scenario-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_data = m_root + "/data";
        m_out = m_root + "/out";
        std::filesystem::create_directories(m_out);
    }
    void TearDown() override {
        std::error_code error;
        if (!HasFailure())
            std::filesystem::remove_all(m_root, error);
        else
            std::cerr << "scenario files kept in " << m_root << "\n";
    }
    int run(const std::string& script, const std::vector<std::string>& args = {}) {
        return runScenario(script, m_data, m_out, args);
    }
    Dump dump(const std::string& name) const { return Dump(m_out + "/" + name); }

    std::string m_root;
    std::string m_data;
    std::string m_out;
};

TEST_F(ScenarioTest, FirstStartShowsAFreshPracticeBoard) {
    ASSERT_EQ(run("first_start.txt"), 0);
    const Dump start = dump("start.json");
    ASSERT_TRUE(start.ok());
    const std::vector<std::string> expected = {"Background", kFirstScreen, "MainMenu(hidden)"};
    EXPECT_EQ(start.mainChildren(), expected);
    EXPECT_TRUE(start.showsText(kFirstModeTitle));
    EXPECT_EQ(start.tiles().size(), 2u);  // two starting tiles
    // Every cell has its empty-cell tile under the numbered ones: 4 x 4.
    EXPECT_EQ(start.countClass("PlaygroundTile") - static_cast<int>(start.tiles().size()), 16);
    EXPECT_EQ(start.score(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_data + "/settings.xml"));
}

TEST_F(ScenarioTest, SwipesMoveTilesAndMergesScore) {
    ASSERT_EQ(run("swipe_scores.txt", {"--seed", "7"}), 0);
    const Dump start = dump("start.json");
    const Dump first = dump("first.json");
    const Dump end = dump("end.json");
    ASSERT_TRUE(start.ok() && first.ok() && end.ok());
    EXPECT_NE(first.tiles(), start.tiles());
    EXPECT_GT(first.tiles().size(), start.tiles().size() - 1);  // a new tile after a real move
    EXPECT_GT(end.score(), 0);
    EXPECT_EQ(end.score() % 2, 0);  // merged values are even
}

TEST_F(ScenarioTest, BackgroundThenANewProcessBringsTheSameGameBack) {
    ASSERT_EQ(run("background_save.txt", {"--seed", "11"}), 0);
    // Another seed: a fresh board would differ, so equality means the saved one came back.
    ASSERT_EQ(run("restore.txt", {"--seed", "12"}), 0);
    const Dump before = dump("before.json");
    const Dump after = dump("after.json");
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_GT(before.tiles().size(), 2u);
    EXPECT_EQ(after.tiles(), before.tiles());
    EXPECT_EQ(after.score(), before.score());
    EXPECT_EQ(after.mainChildren(), before.mainChildren());
}

TEST_F(ScenarioTest, BackKeyWithTheMenuClosedAsksToLeave) {
    ASSERT_EQ(run("back_key.txt"), 0);
    const Dump back = dump("back.json");
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back.showsText("Leave game?"));
    EXPECT_TRUE(back.showsText("Yeah"));
    EXPECT_TRUE(back.showsText("Nope"));
}

TEST_F(ScenarioTest, LandscapePostureTurnsTheLayoutWithAutoSupport) {
    ASSERT_EQ(run("posture_landscape.txt"), 0);
    const Dump portrait = dump("portrait.json");
    const Dump landscape = dump("landscape.json");
    ASSERT_TRUE(portrait.ok() && landscape.ok());
    // The menu panel lies across the board in landscape; the main layer itself is not turned
    // (posture 3 is landscape the right way up).
    EXPECT_EQ(portrait.rotationOf("MainMenu", "Sprite"), 0.0);
    EXPECT_EQ(landscape.rotationOf("MainMenu", "Sprite"), 90.0);
    EXPECT_EQ(landscape.rotationOf("Scene", "MainScene"), 0.0);
    EXPECT_EQ(landscape.tiles().size(), portrait.tiles().size());
}

TEST_F(ScenarioTest, CommandLineStyleAndPostureApplyAtStart) {
    ASSERT_EQ(run("first_start.txt", {"--posture", "2", "--style", "1"}), 0);
    const Dump start = dump("start.json");
    ASSERT_TRUE(start.ok());
    EXPECT_EQ(start.rotationOf("Scene", "MainScene"), 180.0);  // landscape turned over
    EXPECT_EQ(start.rotationOf("MainMenu", "Sprite"), 90.0);
}

TEST_F(ScenarioTest, BadCommandLinesAreRefusedWithUsageStatus) {
    EXPECT_EQ(run("first_start.txt", {"--config", "NO_SUCH_NAME=1"}), 64);
    EXPECT_EQ(run("first_start.txt", {"--config", "TOURNAMENT_APP_KEY=not-hex"}), 64);
    EXPECT_EQ(run("first_start.txt", {"--posture", "7"}), 64);
    const std::string log = scenario_testing::readText(m_out + "/first_start.txt.log");
    EXPECT_NE(log.find("--config NO_SUCH_NAME"), std::string::npos) << log;
    EXPECT_EQ(log.find("not-hex"), std::string::npos) << "a refused value is never echoed";
}

}  // namespace
