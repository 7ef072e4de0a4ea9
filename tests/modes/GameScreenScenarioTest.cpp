// The game screen inside the whole program, driven headless by tests/scenarios scripts: restart
// alert answers and the two-finger quarter turn as a player makes them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../shell/ScenarioSupport.h"
#include "support/TempFolder.h"

namespace {

using scenario_testing::Dump;

TEST(GameScreenScenarioTest, RestartAlertAnswersAndTwistThroughTheDriver) {
    const test_support::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string data = folder.file("data");
    const std::string out = folder.file("out");
    std::filesystem::create_directories(out);
    ASSERT_EQ(scenario_testing::runScenario("game_restart_twist.txt", data, out, {"--seed", "5"}), 0);

    const Dump played(out + "/played.json");
    const Dump alert(out + "/alert.json");
    const Dump nope(out + "/nope.json");
    const Dump restarted(out + "/restarted.json");
    const Dump turned(out + "/turned.json");
    ASSERT_TRUE(played.ok() && alert.ok() && nope.ok() && restarted.ok() && turned.ok());

    EXPECT_GT(played.tiles().size(), 2u);
    EXPECT_FALSE(played.showsText("Restart?"));
    EXPECT_TRUE(alert.showsText("Restart?"));
    EXPECT_EQ(alert.countClass("AlertLayer"), 1);
    // "Nope" leaves the game as it was.
    EXPECT_EQ(nope.countClass("AlertLayer"), 0);
    EXPECT_EQ(nope.tiles(), played.tiles());
    EXPECT_EQ(nope.score(), played.score());
    // "Yeah" starts again: two tiles, no score.
    EXPECT_EQ(restarted.countClass("AlertLayer"), 0);
    EXPECT_EQ(restarted.tiles().size(), 2u);
    EXPECT_EQ(restarted.score(), 0);
    // One twist, one clockwise quarter.
    const rapidjson::Value* board = Dump::find(turned.scene(), "Playground");
    ASSERT_NE(board, nullptr);
    EXPECT_DOUBLE_EQ((*board)["rotation"].GetDouble(), 90.0);
}

}  // namespace
