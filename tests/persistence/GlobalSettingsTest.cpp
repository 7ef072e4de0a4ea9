/*
 * Runs GlobalSettings against real files in a temporary folder: the first start, ordinary later
 * starts, and the move of values and boards from the older key-value store. Each start() opens a
 * new store on the same folder, so what one start wrote is what the next one reads. Tests often
 * open a further store of their own to check what reached the disk rather than what sits in
 * memory. Music is replaced by hooks around one flag, and the scale tests work out expected
 * numbers from the window size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "persistence/GlobalSettings.h"

using namespace persistence_testing;

namespace {

// Gives each test its own folder, and simulates a restart of the game with every call of start().
class GlobalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The older version's key-value store lives in the same writable folder.
        engine::FileUtils::getInstance().setWritablePath(m_folder.path());
        // Drops the shared instance left by an earlier test, which could still hold that test's
        // values. The path is set before this, so an instance made later finds the new folder.
        engine::UserDefault::purgeSharedUserDefault();
    }
    void TearDown() override { engine::UserDefault::purgeSharedUserDefault(); }

    // Opens the new store before the one in m_store is destroyed. The settings get a raw pointer
    // while m_store keeps ownership, so settings from an earlier start must not be used once
    // start() has run again.
    std::shared_ptr<GlobalSettings> start(engine::Size window = {640, 1136}) {
        m_store = openStore(m_folder.path(), m_events);
        GlobalSettings::MusicHooks music;
        // The hooks capture this and only touch the flag, so a test can see whether the settings
        // started music without playing a sound.
        music.isPlaying = [this] { return m_musicPlaying; };
        music.playBackground = [this] { m_musicPlaying = true; };
        music.stop = [this] { m_musicPlaying = false; };
        return GlobalSettings::create(m_store.get(), window, music);
    }

    // Declared first and therefore destroyed last: the pool outlives the store and the folder.
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    StoreEvents m_events;
    std::unique_ptr<SaveController> m_store;
    bool m_musicPlaying = false;
};

TEST_F(GlobalSettingsTest, FirstStartWritesDefaultsAndPendsTheTutorial) {
    auto settings = start();
    EXPECT_TRUE(settings->getIsNeedToShowTutorial());
    // The first read uses the request up, so the tutorial is offered once per first start.
    EXPECT_FALSE(settings->getIsNeedToShowTutorial());
    // No save or flush is called before this read: creating the settings must itself have written
    // the defaults.
    const std::string text = readFile(m_folder.file("settings.xml"));
    for (int level = 0; level < 15; ++level) {
        // The closing tag is part of the search, otherwise level 1 would also match levels 10 to
        // 14.
        EXPECT_NE(text.find("<key>LimitedChallenge" + std::to_string(level) + "</key>"), std::string::npos);
        EXPECT_NE(text.find("<key>highscoreChallenge" + std::to_string(level) + "</key>"), std::string::npos);
    }
    auto store = openStore(m_folder.path(), m_events);
    EXPECT_TRUE(store->getBool("isDefLoaded"));
    EXPECT_EQ(store->getInt("highscoreAvailablesLeves"), 1);
    EXPECT_FALSE(store->getBool("musicEnabled"));
    // The transfer flag must be absent, not just false: a fresh installation has nothing to
    // migrate.
    EXPECT_FALSE(store->isBoolAtKey("dataWasTransfered"));
    // The INT pairs come in the order saveSettings writes them.
    EXPECT_LT(text.find("<key>swipeIndex"), text.find("<key>animationIndex"));
    EXPECT_LT(text.find("<key>LimitedAvailablesLeves"), text.find("<key>highscoreChallenge0<"));
    EXPECT_LT(text.find("<key>highscoreChallenge14"), text.find("<key>LimitedChallenge0<"));
}

TEST_F(GlobalSettingsTest, OrdinaryStartLoadsWhatWasSaved) {
    {
        auto settings = start();
        settings->setPlaygroundSwipeSens(GAME_SETTINGS::SWIPE_SHORT);
        settings->setPlaygroundAnimationDuration(GAME_SETTINGS::ANIMATION_SLOW);
        settings->setNumberOfAvailableHighscoreChallengesLevels(6);
        // The mark comes first and the level second: this gives level 4 the mark 3, as the check
        // after the restart shows.
        settings->setMarkForHighscoreChallengeLevel(3, 4);
        settings->setMusicEnabled(true);
        settings->setSoundsEnabeld(true);
        // Written straight into the store, because the settings are expected to pick the
        // orientation up from this key at the next start.
        m_store->setInt(GAME_SETTINGS::ORIENTATION_LANDSCAPE, "lastOrientation");
        EXPECT_EQ(settings->saveSettings(), 1);
    }
    // Enabling music above may have set the flag. Clearing it makes the later check prove that the
    // start itself began playback.
    m_musicPlaying = false;
    auto settings = start();
    EXPECT_FALSE(settings->getIsNeedToShowTutorial());
    EXPECT_EQ(settings->getPlaygroundSwipeSens(), GAME_SETTINGS::SWIPE_SHORT);
    // The window is 640 wide by default, and the short swipe is a fifteenth of it, about 42.7.
    EXPECT_FLOAT_EQ(settings->getPlaygroundSwipeSensValue(), 640.f / 15.f);
    EXPECT_FLOAT_EQ(settings->getPlaygroundAnimationDurationValue(), 0.23f);
    EXPECT_EQ(settings->getNumberOfAvailableHighscoreChallengesLevels(), 6);
    EXPECT_EQ(settings->getMarkForHighscoreChallengeLevel(4), 3);
    // Level 40 lies beyond the 15 levels and reads as no mark.
    EXPECT_EQ(settings->getMarkForHighscoreChallengeLevel(40), 0);
    EXPECT_EQ(settings->getGameOrientationSupportType(), GAME_SETTINGS::ORIENTATION_LANDSCAPE);
    EXPECT_TRUE(settings->isMusicEnabled());
    EXPECT_TRUE(m_musicPlaying);
    EXPECT_TRUE(settings->isSoundsEnabled());
}

TEST_F(GlobalSettingsTest, PreferenceTablesAndOutOfRangeIndexes) {
    auto settings = start({700, 1000});
    // For a width of 700 the swipe lengths are a tenth, a seventh, a fifth and a fifteenth of it.
    // The order of both tables must match the enum values, since the loop casts the index to the
    // enum.
    const float swipe[] = {70.f, 100.f, 140.f, 700.f / 15.f};
    const float seconds[] = {0.13f, 0.10f, 0.06f, 0.23f};
    for (int i = 0; i < 4; ++i) {
        settings->setPlaygroundSwipeSens(static_cast<GAME_SETTINGS::PL_SWIPE_SENS>(i));
        settings->setPlaygroundAnimationDuration(static_cast<GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION>(i));
        EXPECT_FLOAT_EQ(settings->getPlaygroundSwipeSensValue(), swipe[i]);
        EXPECT_FLOAT_EQ(settings->getPlaygroundAnimationDurationValue(), seconds[i]);
    }
    // A hand-edited index outside the table reads as the first entry.
    settings->setPlaygroundSwipeSens(static_cast<GAME_SETTINGS::PL_SWIPE_SENS>(9));
    // Checks the other side of the range as well: 9 is past the end of the table, -1 lies before
    // its start.
    settings->setPlaygroundAnimationDuration(static_cast<GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION>(-1));
    EXPECT_FLOAT_EQ(settings->getPlaygroundSwipeSensValue(), 70.f);
    EXPECT_FLOAT_EQ(settings->getPlaygroundAnimationDurationValue(), 0.13f);
    // The factor starts at 1, so 20 stays 20. With 1.5 it becomes 30.
    EXPECT_FLOAT_EQ(settings->getFontSizeFactor(20.f), 20.f);
    settings->setFontSizeFactor(1.5f);
    EXPECT_FLOAT_EQ(settings->getFontSizeFactor(20.f), 30.f);
}

// The scales derive from height divided by width, over 1.775, over 1.4, or both. For 320x400 the
// ratio is 1.25, giving about 0.704 and 0.893; for 480x800 only 1.667 / 1.775, about 0.939,
// remains.
TEST(GlobalSettingsScales, ListsForWindowSizes) {
    struct Case {
        float w, h;
        std::vector<float> scales;
    };
    // The lists are compared for exact equality, so the expected values repeat the arithmetic: the
    // 1.775 entries are divided in float, the 1.4 entries in double and then narrowed. Another mix
    // could differ in the last bit and fail.
    const Case cases[] = {
        {300, 600, {2.f / 1.775f}},
        {300, 400, {static_cast<float>(static_cast<double>(400.f / 300.f) / 1.4)}},
        {320, 400, {1.25f / 1.775f, static_cast<float>(1.25 / 1.4)}},
        {480, 800, {(800.f / 480.f) / 1.775f}},
        {320, 480, {1.5f / 1.775f, static_cast<float>(1.5 / 1.4)}},
        {1024, 768, {0.75f / 1.775f, static_cast<float>(0.75 / 1.4)}},
        {0, 0, {static_cast<float>(1.0 / 1.4)}},  // not yet sized: counts as square
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalSettings::buildScaleList({c.w, c.h}), c.scales) << c.w << "x" << c.h;
}

TEST_F(GlobalSettingsTest, ScaleIndexStepsWrapsAndResetsWhenInvalid) {
    {
        auto one = start({480, 800});
        // This window has a single scale, so stepping lands on index 0 again and again.
        EXPECT_FALSE(one->getIsCanResize());
        EXPECT_FLOAT_EQ(one->getNextGameStaffScale(), one->getScaleList()[0]);
        EXPECT_FLOAT_EQ(one->getNextGameStaffScale(), one->getScaleList()[0]);
        EXPECT_EQ(m_store->getInt("GameScaleStaffKey"), 0);
    }
    // Plants an index that the two-entry list of the next window does not have. The flush is
    // needed because start() reads the file through a new store.
    m_store->setInt(5, "GameScaleStaffKey");
    m_store->flush();
    auto two = start({320, 400});
    EXPECT_TRUE(two->getIsCanResize());
    EXPECT_FLOAT_EQ(two->getGameStaffScale(), two->getScaleList()[0]);
    // The stored index is reset to 0, yet the next step still counts from 5: had it counted from
    // 0, it would give the second scale.
    EXPECT_EQ(m_store->getInt("GameScaleStaffKey"), 0);
    EXPECT_FLOAT_EQ(two->getNextGameStaffScale(), two->getScaleList()[0]);  // 5 + 1 wraps to 0
    EXPECT_FLOAT_EQ(two->getNextGameStaffScale(), two->getScaleList()[1]);
    EXPECT_EQ(two->getCurrentGameStaffScaleIndex(), 1);
    // One step from -4 gives -3, whose remainder by 2 is -1 in C++. A plain modulo would thus
    // index before the list, and the first scale is expected instead.
    m_store->setInt(-4, "GameScaleStaffKey");
    m_store->flush();
    auto negative = start({320, 400});
    EXPECT_FLOAT_EQ(negative->getNextGameStaffScale(), negative->getScaleList()[0]);
}

// A new window size gives the settings that window's scale steps; a step beyond them reads as the
// first.
TEST_F(GlobalSettingsTest, ANewWindowSizeGivesItsScaleSteps) {
    auto settings = start({480, 800});
    ASSERT_EQ(settings->getScaleList().size(), 1u);
    settings->setWindowSize({720, 720});
    EXPECT_EQ(settings->getScaleList(), GlobalSettings::buildScaleList({720, 720}));
    // The step was 0, so the next one is 1, which exists only because the list was rebuilt for the
    // square window.
    EXPECT_FLOAT_EQ(settings->getNextGameStaffScale(), settings->getScaleList()[1]);
    settings->setWindowSize({480, 800});
    EXPECT_EQ(settings->getScaleList(), GlobalSettings::buildScaleList({480, 800}));
    // The step is still 1 from the square window, but this list has one entry.
    EXPECT_FLOAT_EQ(settings->getGameStaffScale(), settings->getScaleList()[0]);
}

// Adds the older version's data: values in the shared key-value store and boards as plist files.
// They must be written before start(), which decides whether to migrate.
class MigrationTest : public GlobalSettingsTest {
protected:
    void writeOldValues() {
        engine::UserDefault& old = engine::UserDefault::getInstance();
        // This flag marks the old data as present. Without it the start takes the first-start
        // path, whatever other old values exist.
        old.setBoolForKey("FirstTime", true);
        old.setIntegerForKey("originalScore", 1200);
        old.setIntegerForKey("ScorePro", 5000);
        old.setIntegerForKey("maxBoxKeyoriginal", 512);
        old.setIntegerForKey("Score5x5", 777);  // practice 5x5 best
        old.setIntegerForKey("SurvivalTime", 95);
        old.setIntegerForKey("TimesGameWasWonx5", 3);
        old.setIntegerForKey("Mode", 6);
        old.setIntegerForKey("SwipeSensivity", 2);
        old.setIntegerForKey("AnimationSpeed", 1);
        old.setBoolForKey("IsMusicOn", true);
        old.setBoolForKey("IsSoundsOn", true);
        // The number of available challenge levels. The two keys below are marks of single levels,
        // found again as 2 for level 7 and 3 for level 14.
        old.setIntegerForKey("Highscore", 4);
        old.setIntegerForKey("Don't stop", 2);
        old.setIntegerForKey("Winner", 3);
    }
    // Fills the cells from 0 upwards with levels that cycle from 1 to 5: tile 4 has level 5 and
    // tile 5 has level 1 again.
    static engine::ValueMap oldBoard(int tiles) {
        // Built step by step: brace lists of nested values trip a false uninitialised warning.
        engine::ValueVector list;
        for (int i = 0; i < tiles; ++i) {
            engine::ValueMap tile;
            tile["Index"] = engine::Value(i);
            tile["Level"] = engine::Value(1 + i % 5);
            list.emplace_back(std::move(tile));
        }
        engine::ValueMap root;
        root["PlaygroundTiles"] = engine::Value(std::move(list));
        return root;
    }
};

TEST_F(MigrationTest, MovesValuesBoardsAndSettingsOnce) {
    writeOldValues();
    auto& files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files.writeValueMapToFile(oldBoard(16), m_folder.file("saveOriginal.plist")));
    engine::ValueMap survival = oldBoard(3);
    // A survival board carries its clocks in its own file. The 17 and 240 must come out as two
    // separate integers of survival5x5.
    survival["TimeToLeft"] = engine::Value(17);
    survival["TotalTimePlayed"] = engine::Value(240);
    ASSERT_TRUE(files.writeValueMapToFile(survival, m_folder.file("saveOriginalSpeedLimit5x5.plist")));
    // A readable plist that lacks the tile list, to tell a board without tiles from a missing
    // file.
    engine::ValueMap noTiles;
    noTiles["Other"] = engine::Value(1);
    ASSERT_TRUE(files.writeValueMapToFile(noTiles, m_folder.file("saveOriginalZeroTile.plist")));

    {
        auto settings = start();
        EXPECT_FALSE(settings->getIsNeedToShowTutorial());
        EXPECT_EQ(settings->getPlaygroundSwipeSens(), GAME_SETTINGS::SWIPE_VERY_LONG);
        EXPECT_EQ(settings->getPlaygroundAnimationDuration(), GAME_SETTINGS::ANIMATION_FAST);
        EXPECT_TRUE(settings->isMusicEnabled());
        EXPECT_TRUE(m_musicPlaying);
        EXPECT_EQ(settings->getNumberOfAvailableHighscoreChallengesLevels(), 4);
        EXPECT_EQ(settings->getMarkForHighscoreChallengeLevel(7), 2);
        EXPECT_EQ(settings->getMarkForHighscoreChallengeLevel(14), 3);
    }
    // Reads back from disk through a second store, so values that the migration only kept in
    // memory would fail here.
    auto store = openStore(m_folder.path(), m_events);
    struct Expect {
        const char* key;
        int value;
    };
    // Pairs each new key with the value planted under its old name. The last pair had no old value
    // and must read 0.
    for (const Expect e :
         {Expect{"classic4x4Score", 1200}, Expect{"classic4x4BestScore", 5000},
          Expect{"classic4x4MaxTile", 512}, Expect{"practice5x5BestScore", 777},
          Expect{"survival4x4BestSurvivalTime", 95}, Expect{"GamesWon5x5", 3}, Expect{"lastGamelayer", 6},
          Expect{"survival5x5SurvivalTime", 17}, Expect{"survival5x5SurvivalPlayerTime", 240},
          Expect{"swipeIndex", 2}, Expect{"highscoreChallenge7", 2}, Expect{"xtile5x5Score", 0}})
        EXPECT_EQ(store->getInt(e.key), e.value) << e.key;
    EXPECT_TRUE(store->getBool("dataWasTransfered"));
    EXPECT_TRUE(store->getBool("isDefLoaded"));
    // The best time of 95 was migrated from the old values, but the running time belongs to a
    // board file, and none was written for this mode.
    EXPECT_FALSE(store->isIntAtKey("survival4x4SurvivalTime"));  // no old survival 4x4 board

    const auto classic = store->getPlaygroundTurns("classic4x4");
    ASSERT_EQ(classic.size(), 1u);
    ASSERT_EQ(classic[0]->count(), 16.0);
    for (unsigned i = 0; i < 16; ++i) {
        const int level = 1 + static_cast<int>(i) % 5;
        // A migrated board is one turn in which nothing moved: both indexes are equal and both
        // levels are equal. Tile 7, for example, has index 7 and level 3 twice.
        EXPECT_EQ(classic[0]->getStatsAtIndex(i),
                  TileStats(static_cast<int>(i), static_cast<int>(i), level, level, TILE_STAYED));
    }
    EXPECT_EQ(store->getPlaygroundTurns("survival5x5").at(0)->count(), 3.0);
    // An old board without tiles is not turned into an empty, unplayable board.
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("xtile4x4.xml")));
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("practice4x4.xml")));
    // The old data stays where it was.
    EXPECT_TRUE(std::filesystem::exists(m_folder.file("saveOriginal.plist")));
    // With the old flag still set, a second migration would overwrite the 9999 saved below with
    // the old 5000.
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("FirstTime", false));

    // The next start loads normally and does not migrate again.
    store->setInt(9999, "classic4x4BestScore");
    store->flush();
    auto again = start();
    EXPECT_FALSE(again->isNeedToTransferDataFromOlderVersion());
    EXPECT_EQ(m_store->getInt("classic4x4BestScore"), 9999);
}

TEST_F(MigrationTest, WithoutOldBoardsMigratesValuesAndLeavesBoardsEmpty) {
    writeOldValues();
    auto settings = start();
    auto store = openStore(m_folder.path(), m_events);
    EXPECT_EQ(store->getInt("classic4x4BestScore"), 5000);
    // Eight boards, four modes in two sizes, must each load as an empty list.
    for (const char* key : {"classic4x4", "classic5x5", "practice4x4", "practice5x5", "xtile4x4", "xtile5x5",
                            "survival4x4", "survival5x5"})
        EXPECT_TRUE(store->getPlaygroundTurns(key).empty()) << key;
    // A missing board file is normal and must not be reported as damage.
    EXPECT_TRUE(m_events.reports.empty());
}

TEST_F(MigrationTest, WithoutFirstTimeFlagTakesTheFirstStartPath) {
    // A best score alone does not count as old data, so it stays out of the new store.
    engine::UserDefault::getInstance().setIntegerForKey("ScorePro", 5000);
    auto settings = start();
    EXPECT_TRUE(settings->getIsNeedToShowTutorial());
    EXPECT_EQ(m_store->getInt("classic4x4BestScore"), 0);
    EXPECT_FALSE(m_store->getBool("dataWasTransfered"));
}

}  // namespace
