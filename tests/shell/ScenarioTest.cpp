// The whole program played as a user would: the built quadrim runs headless on the scripts of
// tests/scenarios, and the scene dumps it writes show what the player would see.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScenarioSupport.h"
#include "engine/platform/DataFolderLock.h"
#include "support/TempFolder.h"

namespace {

using scenario_testing::Dump;
using scenario_testing::runScenario;

// The screen a first start opens on: Practice 4x4.
constexpr const char* kFirstScreen = "GameWithUndoLayer";
constexpr const char* kFirstModeTitle = "Practice mode:";

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        m_data = m_root.file("data");
        m_out = m_root.file("out");
        std::filesystem::create_directories(m_out);
    }
    void TearDown() override {
        if (!HasFailure())
            return;
        // The temporary folder goes with the test; a failed one's dumps and logs are copied into
        // the build tree to be read.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path kept =
            std::filesystem::path(QUADRIM_BUILD_DIR) / "scenario-failures" / test->name();
        std::error_code error;
        std::filesystem::remove_all(kept, error);
        std::filesystem::create_directories(kept, error);
        std::filesystem::copy(m_root.path(), kept, std::filesystem::copy_options::recursive, error);
        std::cerr << "scenario files kept in " << kept.string() << "\n";
    }
    int run(const std::string& script, const std::vector<std::string>& args = {}) {
        return runScenario(script, m_data, m_out, args);
    }
    Dump dump(const std::string& name) const { return Dump(m_out + "/" + name); }

    test_support::TempFolder m_root;
    std::string m_data;
    std::string m_out;
};

TEST_F(ScenarioTest, FirstStartOpensTheTutorialOverAFreshPracticeBoard) {
    ASSERT_EQ(run("first_start.txt"), 0);
    const Dump start = dump("start.json");
    ASSERT_TRUE(start.ok());
    const std::vector<std::string> expected = {"Background", kFirstScreen, "TutorialLayer",
                                               "MainMenu(hidden)"};
    EXPECT_EQ(start.mainChildren(), expected);
    EXPECT_NE(start.joinedTextsOf("TutorialLayer").find("Swipe right to move all tiles!"), std::string::npos);
    EXPECT_EQ(start.boardCells("TutorialLayer"), (std::vector<std::string>{"2@12", "2@9", "4@0"}));
    // The practice board waits under it, fresh: its two starting tiles and no score yet.
    EXPECT_EQ(start.boardCells(kFirstScreen).size(), 2u);
    EXPECT_TRUE(start.showsText(kFirstModeTitle));
    EXPECT_EQ(start.score(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_data + "/settings.xml"));
}

// The whole tutorial as a new player plays it, then a second start of the same data folder.
TEST_F(ScenarioTest, TheTutorialPlaysToItsEndAndLeavesForTheFirstGame) {
    ASSERT_EQ(run("tutorial_first_game.txt", {"--seed", "4"}), 0);
    struct Step {
        const char* dump;
        std::vector<std::string> cells;
        const char* text;
    };
    const std::vector<Step> steps = {
        {"step0.json", {"2@12", "2@9", "4@0"}, "Swipe right to move all tiles!"},
        {"wrong.json", {"2@12", "2@9", "4@0"}, "Swipe right to move all tiles!"},  // left, up, down refused
        {"step1.json",
         {"2@11", "2@15", "4@3", "4@4", "4@8"},
         "When two tiles with same number collide, they merge into larger one!"},
        {"step2.json", {"4@3", "4@7", "8@0"}, "Combine tiles to get 16!"},
        {"back.json",
         {"2@11", "2@15", "4@3", "4@4", "4@8"},
         "When two tiles with same number collide, they merge into larger one!"},
        {"step3.json", {"8@0", "8@3"}, "Combine tiles to get 16!"},
        {"step4.json", {"16@0"}, "Tap anywhere to start"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dump);
        const Dump shown = dump(step.dump);
        ASSERT_TRUE(shown.ok());
        EXPECT_EQ(shown.boardCells("TutorialLayer"), step.cells);
        EXPECT_NE(shown.joinedTextsOf("TutorialLayer").find(step.text), std::string::npos)
            << shown.joinedTextsOf("TutorialLayer");
    }

    // The tap left for the practice game the tutorial slid over.
    const Dump game = dump("game.json");
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(game.mainChildren(),
              (std::vector<std::string>{"Background", kFirstScreen, "MainMenu(hidden)"}));
    EXPECT_EQ(game.boardCells(kFirstScreen), dump("step0.json").boardCells(kFirstScreen));

    const std::string analytics = scenario_testing::readText(m_data + "/analytics.log");
    const std::size_t started = analytics.find("\"TUTORIAL_STARTED\"");
    const std::size_t ended = analytics.find("\"TUTORIAL_ENDED\"");
    ASSERT_NE(started, std::string::npos) << analytics;
    ASSERT_NE(ended, std::string::npos) << analytics;
    EXPECT_LT(started, ended);
    EXPECT_EQ(analytics.find("\"TUTORIAL_STARTED\"", started + 1), std::string::npos) << "started once";

    ASSERT_EQ(run("restore.txt"), 0);
    const Dump again = dump("after.json");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.mainChildren(),
              (std::vector<std::string>{"Background", kFirstScreen, "MainMenu(hidden)"}));
    EXPECT_EQ(again.countClass("TutorialLayer"), 0);
}

TEST_F(ScenarioTest, TheGamesTutorialButtonSlidesItInAndItsExitButtonReturnsTheSameGame) {
    ASSERT_EQ(run("tutorial_button.txt", {"--seed", "9"}), 0);
    const Dump game = dump("game.json");
    const Dump tutorial = dump("tutorial.json");
    const Dump back = dump("back.json");
    ASSERT_TRUE(game.ok() && tutorial.ok() && back.ok());
    EXPECT_EQ(tutorial.mainChildren(),
              (std::vector<std::string>{"Background", kFirstScreen + std::string("(hidden)"), "TutorialLayer",
                                        "MainMenu(hidden)"}));
    EXPECT_EQ(tutorial.boardCells("TutorialLayer"), (std::vector<std::string>{"2@12", "2@9", "4@0"}));
    // The player's game is back as it was left: the same tiles and score, the menu closed.
    EXPECT_EQ(back.mainChildren(),
              (std::vector<std::string>{"Background", kFirstScreen, "MainMenu(hidden)"}));
    EXPECT_EQ(back.boardCells(kFirstScreen), game.boardCells(kFirstScreen));
    EXPECT_GT(game.boardCells(kFirstScreen).size(), 2u);
    EXPECT_EQ(back.score(), game.score());
    // Left by the exit button: started twice (first start and button), never ended.
    const std::string analytics = scenario_testing::readText(m_data + "/analytics.log");
    std::size_t started = 0;
    for (std::size_t at = analytics.find("TUTORIAL_STARTED"); at != std::string::npos;
         at = analytics.find("TUTORIAL_STARTED", at + 1))
        ++started;
    EXPECT_EQ(started, 2u) << analytics;
    EXPECT_EQ(analytics.find("TUTORIAL_ENDED"), std::string::npos) << analytics;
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
    // A game at rest keeps no frame, action or timer coming: an idle window sleeps.
    const Dump idle = dump("idle.json");
    ASSERT_TRUE(idle.ok());
    EXPECT_TRUE(idle.loopIsIdle()) << scenario_testing::readText(m_out + "/idle.json").substr(0, 200);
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

// A style given on the command line loads its own pictures: the tutorial's board, arrows and exit
// button are drawn in every style.
TEST_F(ScenarioTest, EveryCommandLineStyleDrawsTheTutorialWithItsPictures) {
    for (const char* style : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(style);
        std::filesystem::remove_all(m_data);
        ASSERT_EQ(run("first_start.txt", {"--style", style}), 0);
        const Dump start = dump("start.json");
        ASSERT_TRUE(start.ok());
        EXPECT_EQ(start.countClass("TutorialArrow"), 3);
    }
    const std::string log = scenario_testing::readText(m_out + "/first_start.txt.log");
    EXPECT_EQ(log.find("cannot load"), std::string::npos) << log;
}

TEST_F(ScenarioTest, TheModesPageSwitchesToClassic5x5AndTheNextStartKeepsIt) {
    ASSERT_EQ(run("menu_modes_classic5x5.txt", {"--seed", "3"}), 0);
    const Dump modes = dump("modes.json");
    const Dump chosen = dump("classic5x5.json");
    ASSERT_TRUE(modes.ok() && chosen.ok());
    EXPECT_TRUE(modes.showsText("PRACTICE"));
    EXPECT_TRUE(modes.showsText("4x4"));
    EXPECT_EQ(modes.cells(), 16);
    // The game under the menu is replaced at once; the menu stays open over it.
    EXPECT_EQ(chosen.mainChildren(),
              (std::vector<std::string>{"Background", "GameClassicLayer", "MainMenu"}));
    EXPECT_TRUE(chosen.showsText("CLASSIC"));
    EXPECT_TRUE(chosen.showsText("5x5"));
    EXPECT_EQ(chosen.cells(), 25);

    // "lastGamelayer" was stored: a new process opens on Classic 5x5.
    ASSERT_EQ(run("restore.txt"), 0);
    const Dump after = dump("after.json");
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.mainChildren(),
              (std::vector<std::string>{"Background", "GameClassicLayer", "MainMenu(hidden)"}));
    EXPECT_EQ(after.cells(), 25);
    EXPECT_TRUE(after.showsText("Classic mode:"));
}

TEST_F(ScenarioTest, TheSettingsPageSwitchesTheStyleToNightAndBack) {
    // Seeded: a start whose tiles neither swipe can move would leave no turn to keep.
    ASSERT_EQ(run("menu_style_night.txt", {"--seed", "3"}), 0);
    const Dump day = dump("day.json");
    const Dump night = dump("night.json");
    const Dump again = dump("dayagain.json");
    ASSERT_TRUE(day.ok() && night.ok() && again.ok());
    EXPECT_TRUE(night.showsText("Night"));
    EXPECT_NE(night.colorOf("Background"), day.colorOf("Background"));
    EXPECT_TRUE(again.showsText("Day"));
    EXPECT_EQ(again.colorOf("Background"), day.colorOf("Background"));
    // The game survived both rebuilds of its screen.
    EXPECT_EQ(night.tiles(), day.tiles());
    EXPECT_EQ(again.tiles(), day.tiles());
}

// A new Classic 5x5 game from the first start to its first move without a single touch: once by
// keyboard, once by gamepad (the same path through the same keys).
TEST_F(ScenarioTest, ANewClassic5x5GameIsReachedAndPlayedWithoutATouch) {
    for (const char* script : {"keyboard_classic5x5.txt", "pad_classic5x5.txt"}) {
        SCOPED_TRACE(script);
        std::filesystem::remove_all(m_data);
        ASSERT_EQ(run(script, {"--seed", "3"}), 0);
        const Dump chosen = dump("chosen.json");
        const Dump before = dump("before.json");
        const Dump moved = dump("moved.json");
        ASSERT_TRUE(chosen.ok() && before.ok() && moved.ok());
        EXPECT_TRUE(chosen.showsText("CLASSIC"));
        EXPECT_TRUE(chosen.showsText("5x5"));
        // The mode toggle kept the focus on its new option.
        EXPECT_EQ(chosen.focusedTexts(), std::vector<std::string>{"CLASSIC"});
        EXPECT_EQ(before.mainChildren(),
                  (std::vector<std::string>{"Background", "GameClassicLayer", "MainMenu(hidden)"}));
        EXPECT_EQ(before.cells(), 25);
        EXPECT_TRUE(before.focusedTexts().empty());
        EXPECT_NE(moved.tiles(), before.tiles());
    }
}

TEST_F(ScenarioTest, TheStyleIsSwitchedToNightByKeyboard) {
    ASSERT_EQ(run("keyboard_style_night.txt"), 0);
    const Dump day = dump("day.json");
    const Dump focused = dump("focused.json");
    const Dump night = dump("night.json");
    ASSERT_TRUE(day.ok() && focused.ok() && night.ok());
    // Nothing is marked before a key is used.
    EXPECT_TRUE(day.focusedTexts().empty());
    EXPECT_EQ(focused.focusedTexts(), std::vector<std::string>{"Day"});
    EXPECT_TRUE(night.showsText("Night"));
    EXPECT_NE(night.colorOf("Background"), day.colorOf("Background"));
}

TEST_F(ScenarioTest, PortraitSupportIgnoresALandscapePostureUntilTheSupportAllowsIt) {
    ASSERT_EQ(run("posture_portrait_support.txt"), 0);
    const Dump kept = dump("portrait_kept.json");
    const Dump landscape = dump("landscape.json");
    const Dump automatic = dump("auto.json");
    ASSERT_TRUE(kept.ok() && landscape.ok() && automatic.ok());
    EXPECT_TRUE(kept.showsText("Portrait"));
    EXPECT_EQ(kept.rotationOf("Scene", "MainScene"), 0.0);
    EXPECT_EQ(kept.rotationOf("MainMenu", "Sprite"), 0.0);
    // Landscape takes the posture the device reports (3, the right way up) and, in this window
    // taller than wide, lays it out upright: the menu card is not turned. Auto keeps the posture
    // and draws it sideways, as a turned phone.
    EXPECT_TRUE(landscape.showsText("Landscape"));
    EXPECT_EQ(landscape.rotationOf("Scene", "MainScene"), 0.0);
    EXPECT_EQ(landscape.rotationOf("MainMenu", "Sprite"), 0.0);
    EXPECT_TRUE(automatic.showsText("Auto"));
    EXPECT_EQ(automatic.rotationOf("MainMenu", "Sprite"), 90.0);
}

TEST_F(ScenarioTest, BadCommandLinesAreRefusedWithUsageStatus) {
    EXPECT_EQ(run("first_start.txt", {"--config", "NO_SUCH_NAME=1"}), 64);
    EXPECT_EQ(run("first_start.txt", {"--config", "TOURNAMENT_APP_KEY=not-hex"}), 64);
    EXPECT_EQ(run("first_start.txt", {"--posture", "7"}), 64);
    const std::string log = scenario_testing::readText(m_out + "/first_start.txt.log");
    EXPECT_NE(log.find("--config NO_SUCH_NAME"), std::string::npos) << log;
    EXPECT_EQ(log.find("not-hex"), std::string::npos) << "a refused value is never echoed";
}

// Without its asset folder the game would draw a blank window and end as if all went well.
TEST_F(ScenarioTest, AMissingAssetFolderStopsTheStartWithAnError) {
    const char* before = std::getenv("QUADRIM_ASSETS");
    const std::string kept = before != nullptr ? before : "";
    ::setenv("QUADRIM_ASSETS", (m_root.path() + "no-such-assets").c_str(), 1);
    const int status = run("first_start.txt");
    if (before != nullptr)
        ::setenv("QUADRIM_ASSETS", kept.c_str(), 1);
    else
        ::unsetenv("QUADRIM_ASSETS");
    EXPECT_NE(status, 0);
    const std::string log = scenario_testing::readText(m_out + "/first_start.txt.log");
    EXPECT_NE(log.find("no game assets in '" + m_root.path() + "no-such-assets'"), std::string::npos) << log;
}

// Two games on one data folder would overwrite each other's saves: the second start is refused
// and the first game's files stay as they were.
TEST_F(ScenarioTest, ASecondGameOnTheSameDataFolderIsRefused) {
    ASSERT_EQ(run("first_start.txt"), 0);
    const std::string settings = scenario_testing::readText(m_data + "/settings.xml");
    engine::DataFolderLock running;  // this process stands for the first game
    std::string error;
    ASSERT_TRUE(running.acquire(m_data + "/", error)) << error;
    EXPECT_EQ(run("first_start.txt"), 75);
    const std::string log = scenario_testing::readText(m_out + "/first_start.txt.log");
    EXPECT_NE(log.find("the game is already running on the data folder"), std::string::npos) << log;
    EXPECT_EQ(scenario_testing::readText(m_data + "/settings.xml"), settings);
    running.release();
    EXPECT_EQ(run("first_start.txt"), 0);
}

// Visible sprites drawn with the picture `file` (a name such as "star_full.png").
int visiblePictures(const rapidjson::Value& node, const std::string& file) {
    if (!node["visible"].GetBool())
        return 0;
    int count = 0;
    if (node.HasMember("texture")) {
        const std::string texture = node["texture"].GetString();
        if (texture.size() >= file.size() + 1 &&
            texture.compare(texture.size() - file.size() - 1, std::string::npos, "/" + file) == 0)
            ++count;
    }
    for (const auto& child : node["children"].GetArray())
        count += visiblePictures(child, file);
    return count;
}

TEST_F(ScenarioTest, TheFirstChallengeOpensTheSecondAndTheListKeepsItsStarsAcrossAStart) {
    ASSERT_EQ(run("challenge_ladder.txt", {"--seed", "2"}), 0);
    const Dump list = dump("list.json");
    const Dump level = dump("stand_up.json");
    const Dump panel = dump("panel.json");
    const Dump next = dump("next.json");
    const Dump back = dump("back.json");
    ASSERT_TRUE(list.ok() && level.ok() && panel.ok() && next.ok() && back.ok());
    // A fresh install: the list, no star earned yet.
    EXPECT_TRUE(list.showsText("1. Stand Up"));
    EXPECT_TRUE(list.showsText("6. Stairway"));
    EXPECT_EQ(visiblePictures(list.scene(), "star_full.png"), 0);
    EXPECT_TRUE(level.showsText("Stand Up:"));
    EXPECT_TRUE(level.showsText("MOVES"));
    EXPECT_TRUE(level.showsText("10"));
    EXPECT_EQ(level.countClass("ChallengeHighscoreLayer"), 1);
    // Ten moves later: the panel with its mark, one star, and the way on.
    EXPECT_TRUE(panel.showsText("Well Done"));
    EXPECT_TRUE(panel.showsText("Next Level"));
    EXPECT_TRUE(panel.showsText("Back to Challenges"));
    EXPECT_EQ(visiblePictures(panel.scene(), "big_star_full.png"), 1);
    EXPECT_TRUE(next.showsText("Turn around:"));
    EXPECT_TRUE(next.showsText("20"));
    // Left for the list: the first row shows its star.
    EXPECT_EQ(back.countClass("ChallengeHighscoreLayer"), 0);
    EXPECT_TRUE(back.showsText("2. Turn around"));
    EXPECT_EQ(visiblePictures(back.scene(), "star_full.png"), 1);

    // A new process on the same data: the same star; the locked third row does nothing, the
    // second row is open.
    ASSERT_EQ(run("challenge_list_again.txt"), 0);
    const Dump again = dump("list_again.json");
    const Dump locked = dump("locked.json");
    const Dump second = dump("turn_around.json");
    ASSERT_TRUE(again.ok() && locked.ok() && second.ok());
    EXPECT_EQ(visiblePictures(again.scene(), "star_full.png"), 1);
    EXPECT_EQ(locked.countClass("ChallengeHighscoreLayer"), 0);
    EXPECT_EQ(second.countClass("ChallengeHighscoreLayer"), 1);
    EXPECT_TRUE(second.showsText("Turn around:"));
    // Three notches of the wheel later the list shows rows 4 to 9.
    const Dump wheel = dump("wheel.json");
    ASSERT_TRUE(wheel.ok());
    EXPECT_FALSE(wheel.showsText("3. Ready up"));
    EXPECT_TRUE(wheel.showsText("4. First step"));
    EXPECT_TRUE(wheel.showsText("9. New direction"));
}

}  // namespace
