// The Modes, Settings and Statistics pages against the stored values they show and change.

#include <algorithm>

#include "MenuFixture.h"
#include "menus/MMModes.h"
#include "menus/MMSettings.h"
#include "menus/MMStatistics.h"
#include "widgets/MenuValue.h"

namespace {

using menus_testing::MenuFixture;

// --- Modes ---------------------------------------------------------------------------------------

class MMModesTest : public MenuFixture {
protected:
    MMModes* openModes() {
        menu->openMenu();
        menu->showModes(nullptr);
        return menu->getModesPage();
    }
    // Returns the index of the one visible box, -1 when none is visible. Once it is -2 it stays
    // so, since a further visible box no longer finds -1.
    static int visibleDescription(const MMModes* page) {
        int shown = -1;
        const auto& boxes = page->getDescriptions();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i]->isVisible())
                shown = shown == -1 ? static_cast<int>(i) : -2;  // -2: more than one
        return shown;
    }
};

// A stored screen number is size * 4 + mode: 6 gives size 1 (5x5) and mode 2, 3 gives size 0 and
// mode 3. Numbers outside 0 to 7, here 12, -3 and 8, open on mode 0 and size 0 and are not wrapped
// into range.
TEST_F(MMModesTest, OpensOnTheStoredScreen) {
    const struct {
        int stored;
        int mode;
        int size;
    } cases[] = {{0, 0, 0}, {1, 1, 0},  {3, 3, 0},  {4, 0, 1}, {6, 2, 1},
                 {7, 3, 1}, {12, 0, 0}, {-3, 0, 0}, {8, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The store takes the value first and the key second. It is written before the page opens,
        // because the page picks its toggles from it.
        store()->setInt(c.stored, "lastGamelayer");
        MMModes* page = openModes();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getModeToggle()->getSelecteedIndex(), c.mode);
        EXPECT_EQ(page->getSizeToggle()->getSelecteedIndex(), c.size);
        EXPECT_EQ(visibleDescription(page), c.mode);
        menu->closeMenu();
    }
    frames(2);
}

TEST_F(MMModesTest, DescriptionsFollowTheModeInOrder) {
    MMModes* page = openModes();
    ASSERT_EQ(page->getDescriptions().size(), 4u);
    const char* starts[] = {"Your goal is to create 2048 tile! You have option to undo",
                            "Your goal is to create 2048 tile! You can't undo",
                            "Your goal is to create 2048 tile! X tile cannot be summed",
                            "Survive as long as you can."};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // rfind with position 0 can match only at the very start, so this is a prefix test; the
        // rest of the text may change freely.
        EXPECT_EQ(page->getDescriptions()[i]->getString().rfind(starts[i], 0), 0u);
        page->setModeAtIndex(i);
        EXPECT_EQ(visibleDescription(page), i);
    }
    // The toggle and the description must fall back together, or the page would describe a mode it
    // does not show.
    page->setModeAtIndex(9);  // out of range: the first mode
    EXPECT_EQ(page->getModeToggle()->getSelecteedIndex(), 0);
    EXPECT_EQ(visibleDescription(page), 0);
}

// Starts from 4, which is size 1 and mode 0. Going to mode 3 takes three presses, through modes 1
// and 2, yet one screen is loaded: 1 * 4 + 3 = 7.
TEST_F(MMModesTest, ChoosingSurvivalOnFiveByFiveReplacesTheGameAndStoresSeven) {
    store()->setInt(4, "lastGamelayer");  // Practice 5x5
    MMModes* page = openModes();
    // Drops the entry SetUp made, so the list holds just what the page asks for.
    loadedNames.clear();
    choose(page->getModeToggle(), 3);
    EXPECT_EQ(visibleDescription(page), 3);
    // The replacement waits for the next step, with the input off meanwhile.
    EXPECT_TRUE(loadedNames.empty());
    EXPECT_FALSE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    frames(2);
    EXPECT_EQ(loadedNames, std::vector<int>{7});
    EXPECT_EQ(store()->getInt("lastGamelayer"), 7);
    // `game` is read again here because the switch has replaced the layer that was there when the
    // page opened.
    EXPECT_EQ(game->m_name, 7);
    EXPECT_FALSE(game->getIsGameLayerEnabled());  // the menu is still open over it
    EXPECT_TRUE(page->getIsChanged());
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
}

// Three presses without a frame between them go from 0 to 1 (mode 1), 5 (size 1) and 6 (mode 2).
// Only the last may load; 1 or 5 in the list would mean that an outdated switch still ran.
TEST_F(MMModesTest, ANewChoiceReplacesAPendingSwitch) {
    store()->setInt(0, "lastGamelayer");
    MMModes* page = openModes();
    loadedNames.clear();
    // switchItem() is called directly and does not pass through the dispatcher, so the later
    // presses work although the first one turned the input off.
    page->getModeToggle()->switchItem(nullptr);  // Classic
    page->getSizeToggle()->switchItem(nullptr);  // then 5x5 before the first switch ran
    page->getModeToggle()->switchItem(nullptr);  // then X-Tile
    frames(3);
    EXPECT_EQ(loadedNames, std::vector<int>{6});
    EXPECT_EQ(store()->getInt("lastGamelayer"), 6);
    // However many choices were made, the input must be on again after the single load, or the
    // player could press nothing.
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
}

// The pending switch is what would turn the input on again. Closing the menu first must do it at
// once, so the check stands before the next frame.
TEST_F(MMModesTest, LeavingWithASwitchPendingTurnsTheInputBackOn) {
    MMModes* page = openModes();
    page->getSizeToggle()->switchItem(nullptr);
    ASSERT_FALSE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    menu->closeMenu();
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    frames(2);
}

// --- Settings ------------------------------------------------------------------------------------

class MMSettingsTest : public MenuFixture {
protected:
    // These settings outlive the test. MenuFixture::SetUp resets the sounds but not the other
    // four, so they are put back here for the tests that follow.
    void TearDown() override {
        settings()->setSoundsEnabeld(false);
        settings()->setMusicEnabled(false);
        settings()->setPlaygroundAnimationDuration(GAME_SETTINGS::ANIMATION_MEDIUM);
        settings()->setPlaygroundSwipeSens(GAME_SETTINGS::SWIPE_NORMAL);
        settings()->setGameOrientationSupportType(GAME_SETTINGS::ORIENTATION_AUTO);
        MenuFixture::TearDown();
    }
    MMSettings* openSettings() {
        menu->openMenu();
        menu->showSettings(nullptr);
        return menu->getSettingsPage();
    }
};

// Values 0 to 3 select the item with the same index; 4, 7 and -1 lie outside the four items and
// select item 0. Both toggles are fed the same number, so one table serves them.
TEST_F(MMSettingsTest, TogglesShowTheStoredPreferencesAndOutOfRangeValuesShowTheFirstItem) {
    const struct {
        int value;
        int item;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 0}, {-1, 0}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The cast puts numbers without an item into the setting, as a damaged store could.
        settings()->setPlaygroundAnimationDuration(
            static_cast<GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION>(c.value));
        settings()->setPlaygroundSwipeSens(static_cast<GAME_SETTINGS::PL_SWIPE_SENS>(c.value));
        MMSettings* page = openSettings();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getAnimationToggle()->getSelecteedIndex(), c.item);
        EXPECT_EQ(page->getSwipeToggle()->getSelecteedIndex(), c.item);
        menu->closeMenu();
    }
    // A stored animation value of 7 reads "Medium".
    settings()->setPlaygroundAnimationDuration(static_cast<GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION>(7));
    MMSettings* page = openSettings();
    const MenuToggle* animation = page->getAnimationToggle();
    EXPECT_EQ(animation->getButton(animation->getSelecteedIndex())->getString(), "Medium");
    frames(2);
}

// The item index is itself the stored value: "Slow" is item 3 and stored as ANIMATION_SLOW, "Very
// Long" is item 2 and stored as SWIPE_VERY_LONG. Reordering the texts would change what saved
// settings mean.
TEST_F(MMSettingsTest, ItemsAreInValueOrder) {
    MMSettings* page = openSettings();
    const struct {
        MenuToggle* toggle;
        std::vector<std::string> items;
    } cases[] = {
        {page->getStyleToggle(), {"Day", "Night", "Winter", "BOX"}},
        {page->getSoundsToggle(), {"OFF", "ON"}},
        {page->getMusicToggle(), {"OFF", "ON"}},
        {page->getAnimationToggle(), {"Medium", "Fast", "Very Fast", "Slow"}},
        {page->getSwipeToggle(), {"Normal", "Long", "Very Long", "Short"}},
        {page->getOrientationToggle(), {"Auto", "Portrait", "Landscape"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items.front());
        ASSERT_EQ(c.toggle->getItemsCount(), static_cast<int>(c.items.size()));
        for (int i = 0; i < c.toggle->getItemsCount(); ++i)
            EXPECT_EQ(c.toggle->getButton(i)->getString(), c.items[i]);
    }
    // "OFF" on the sounds and music toggles is drawn like a title, also after a style change.
    for (int pass = 0; pass < 2; ++pass) {
        for (MenuToggle* toggle : {page->getSoundsToggle(), page->getMusicToggle()}) {
            EXPECT_EQ(toggle->getButton(0)->getNormalStyle(), LABELS::TOGGLE_CAPTION);
            EXPECT_EQ(toggle->getButton(1)->getNormalStyle(), LABELS::TOGGLE_VALUE);
        }
        menu->updateStyleOfTree();
    }
}

// The click has to follow the new setting. If it were decided by the old one, switching on would
// be silent and switching off would click.
TEST_F(MMSettingsTest, SoundsToggleClicksOnlyWhenSwitchedOn) {
    settings()->setSoundsEnabeld(false);
    MMSettings* page = openSettings();
    EXPECT_EQ(page->getSoundsToggle()->getSelecteedIndex(), 0);
    const int before = clicks();
    page->getSoundsToggle()->switchItem(nullptr);  // ON
    EXPECT_TRUE(settings()->isSoundsEnabled());
    EXPECT_EQ(clicks(), before + 1);
    page->getSoundsToggle()->switchItem(nullptr);  // OFF
    EXPECT_FALSE(settings()->isSoundsEnabled());
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(page->getIsChanged());
}

TEST_F(MMSettingsTest, MusicToggleSwitchesTheMusicSetting) {
    settings()->setMusicEnabled(true);
    MMSettings* page = openSettings();
    EXPECT_EQ(page->getMusicToggle()->getSelecteedIndex(), 1);
    // With two items, one press from ON (1) wraps round to OFF (0).
    page->getMusicToggle()->switchItem(nullptr);
    EXPECT_FALSE(settings()->isMusicEnabled());
}

// The settings change with each press, while the board hears of it on closing: one update for both
// changed toggles.
TEST_F(MMSettingsTest, AnimationAndSwipeChoicesReachTheSettingsAndTheBoardOnClose) {
    MMSettings* page = openSettings();
    choose(page->getAnimationToggle(), 3);
    choose(page->getSwipeToggle(), 2);
    EXPECT_EQ(settings()->getPlaygroundAnimationDuration(), GAME_SETTINGS::ANIMATION_SLOW);
    EXPECT_EQ(settings()->getPlaygroundSwipeSens(), GAME_SETTINGS::SWIPE_VERY_LONG);
    // Taken after the choices, so the difference counts just what closing the menu does.
    const int before = game->settingsUpdates;
    menu->closeMenu();
    EXPECT_EQ(game->settingsUpdates, before + 1);
    frames(2);
}

// Portrait keeps a device that is already upright, flipped or not, and otherwise applies
// GO_PORTRAIT. Landscape makes two calls, of which the second decides: a portrait device ends on
// GO_LANDSCAPE_FLIPPED, a landscape one on GO_LANDSCAPE. Auto applies nothing and calls
// updateOrientation once.
TEST_F(MMSettingsTest, OrientationChoiceTurnsTheScreenForTheDevicePosture) {
    const struct {
        int item;
        GAME::GameOrientation device;
        std::vector<GAME::GameOrientation> applied;
        int follows;
    } cases[] = {
        {1, GAME::GO_PORTRAIT_FLIPPED, {GAME::GO_PORTRAIT_FLIPPED}, 0},
        {1, GAME::GO_LANDSCAPE, {GAME::GO_PORTRAIT}, 0},
        {2, GAME::GO_PORTRAIT, {GAME::GO_LANDSCAPE, GAME::GO_LANDSCAPE_FLIPPED}, 0},
        {2, GAME::GO_LANDSCAPE, {GAME::GO_LANDSCAPE, GAME::GO_LANDSCAPE}, 0},
        {0, GAME::GO_LANDSCAPE, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " device " << c.device);
        // Stores the item just before the wanted one, so that choose() needs a single press: item
        // 0 starts from 2, item 1 from 0, item 2 from 1. Starting Landscape from Auto would pass
        // Portrait and add its posture to the list.
        settings()->setGameOrientationSupportType(
            static_cast<GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE>((c.item + 2) % 3));
        MMSettings* page = openSettings();
        devicePosture = c.device;
        // Cleared after the page opens, so the records hold the effect of the press alone.
        appliedPostures.clear();
        postureFollows = 0;
        choose(page->getOrientationToggle(), c.item);
        EXPECT_EQ(appliedPostures, c.applied);
        EXPECT_EQ(postureFollows, c.follows);
        EXPECT_EQ(settings()->getGameOrientationSupportType(), c.item);
        EXPECT_EQ(store()->getInt("lastOrientation"), c.item);
        menu->closeMenu();
    }
    frames(2);
}

TEST_F(MMSettingsTest, StyleChoiceSwitchesTheStyleAndStoresIt) {
    MMSettings* page = openSettings();
    EXPECT_TRUE(styles.empty());  // opening the page does not switch the style
    EXPECT_EQ(page->getStyleToggle()->getSelecteedIndex(), StyleManager::getInstance()->getStyle());
    // Moves the toggle to Night without its callback, so the next press starts from 1 and lands on
    // 2.
    page->getStyleToggle()->setSelectedIdex(1);  // no switch: selecting alone changes nothing
    EXPECT_TRUE(styles.empty());
    page->getStyleToggle()->switchItem(nullptr);  // the player's press: Night -> Winter
    EXPECT_EQ(styles, std::vector<Styles::names>{Styles::WINTER});
    EXPECT_EQ(store()->getInt("lastStyle"), 2);
    // The stored style outlives the test and TearDown does not reset it, so it goes back to 0
    // here.
    store()->setInt(0, "lastStyle");
}

// --- Statistics ----------------------------------------------------------------------------------

class MMStatisticsTest : public MenuFixture {
protected:
    void SetUp() override {
        // The base comes first because the store and settings need the temporary folder set up
        // there.
        MenuFixture::SetUp();
        clearRecords();
    }
    void TearDown() override {
        clearRecords();
        MenuFixture::TearDown();
    }
    // Zeroes what the page reads: per screen the key plus a suffix, such as "classic4x4BestScore",
    // then the shared counters, then the challenge marks. A new record on the page needs its key
    // here, or values leak from one test into the next.
    static void clearRecords() {
        for (int name = 0; name < GAME::kGameLayerCount; ++name) {
            const std::string key = GAME::getGameLayerKey(name);
            for (const char* suffix : {"BestScore", "MaxTile", "BestSurvivalTime"})
                store()->setInt(0, key + suffix);
        }
        for (const char* key : {"GamesWon4x4", "GamesWon5x5", "OnlineMatches"})
            store()->setInt(0, key);
        // Takes the mark first and the level second. Clearing relies on a lower mark replacing a
        // higher one.
        for (int level = 0; level < GlobalSettings::kChallengeLevels; ++level)
            settings()->setMarkForHighscoreChallengeLevel(0, level);
    }
    MMStatistics* openStatistics() {
        // After showMainMenu() the menu is still open, so a test can come back to the statistics
        // without opening it a second time.
        if (!menu->isVisible())
            menu->openMenu();
        menu->showStatistics(nullptr);
        return menu->getStatisticsPage();
    }
    static std::string value(const MenuValue* row) {
        // A missing row gives a text that matches no expected value, so the test fails with a
        // readable message instead of using a null pointer.
        return row != nullptr ? row->getValueLabel()->getString() : "<no row>";
    }
};

TEST_F(MMStatisticsTest, AFreshInstallShowsZeroEverywhere) {
    MMStatistics* page = openStatistics();
    ASSERT_NE(page, nullptr);
    // Shows each panel once before reading, so the checks hold whether a row is filled when it is
    // built or when its panel appears.
    for (unsigned panel = 0; panel < MMStatistics::PANEL_COUNT; ++panel)
        page->setLayerAtIndex(panel);
    for (int name = 0; name < GAME::kGameLayerCount; ++name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value(page->getBestScoreRow(name)), "0");
        EXPECT_EQ(value(page->getMaxTileRow(name)), "0");
    }
    for (int size = 0; size < 2; ++size) {
        EXPECT_EQ(value(page->getGamesWonRow(size)), "0");
        EXPECT_EQ(value(page->getSurvivalTimeRow(size)), "0");
    }
    EXPECT_EQ(value(page->getOnlineMatchesRow()), "0");
    // 15 levels with up to three stars each make 45.
    EXPECT_EQ(value(page->getStarsRow()), "0 of 45");
    EXPECT_EQ(page->getHighscoreChallengesStarSTR(), "0 of 45");
}

// Each screen gets its own numbers: screen 2 has score 1002 and tile 16 << 2 = 64, screen 7 has
// 1007 and 2048. A row wired to the wrong screen therefore shows a wrong value.
TEST_F(MMStatisticsTest, RowsShowTheStoredRecordsOfEachScreen) {
    for (int name = 0; name < GAME::kGameLayerCount; ++name) {
        store()->setInt(1000 + name, GAME::getGameLayerKey(name) + "BestScore");
        store()->setInt(16 << name, GAME::getGameLayerKey(name) + "MaxTile");
    }
    store()->setInt(5, "GamesWon4x4");
    store()->setInt(2, "GamesWon5x5");
    store()->setInt(95, "survival4x4BestSurvivalTime");
    store()->setInt(140, "survival5x5BestSurvivalTime");
    store()->setInt(11, "OnlineMatches");

    MMStatistics* page = openStatistics();
    // Rows stand where their screen's figures belong: 4x4 on the left, 5x5 on the right.
    for (int name = 0; name < GAME::kGameLayerCount; ++name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value(page->getBestScoreRow(name)), std::to_string(1000 + name));
        const float w = page->getPanel(0)->getContentSize().width;
        // Screens 0 to 3 stand at about 0.37 of the panel's width, the others at 0.25 * 2.9 =
        // 0.725 of it. These factors repeat the page's layout and have to change with it.
        EXPECT_FLOAT_EQ(page->getBestScoreRow(name)->getPositionX(), name < 4 ? w / 2.7f : w * 0.25f * 2.9f);
    }
    choose(page->getPanelToggle(), 1);
    EXPECT_TRUE(page->getPanel(1)->isVisible());
    EXPECT_FALSE(page->getPanel(0)->isVisible());
    for (int name = 0; name < GAME::kGameLayerCount; ++name)
        EXPECT_EQ(value(page->getMaxTileRow(name)), std::to_string(16 << name));
    choose(page->getPanelToggle(), 2);
    EXPECT_EQ(value(page->getGamesWonRow(0)), "5");
    EXPECT_EQ(value(page->getGamesWonRow(1)), "2");
    // The time is shown as the plain stored number: 95 stays "95" and is not split into minutes.
    EXPECT_EQ(value(page->getSurvivalTimeRow(0)), "95");
    EXPECT_EQ(value(page->getSurvivalTimeRow(1)), "140");
    EXPECT_EQ(value(page->getOnlineMatchesRow()), "11");
}

// Each mark is limited to 0..3 before it is added: 99, -4 and 2 count as 3 + 0 + 2 = 5. Levels
// without a mark add nothing, so three marks are enough for a case.
TEST_F(MMStatisticsTest, StarsCountEveryLevelAtMostThreeTimes) {
    const struct {
        std::vector<int> marks;  // levels 0.. in order
        const char* text;
    } cases[] = {
        {{3, 2, 1}, "6 of 45"},
        {std::vector<int>(15, 3), "45 of 45"},
        {{99, -4, 2}, "5 of 45"},  // a damaged mark counts as 3, a negative one as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the twelve levels left at 3 by the second case would add 36 stars to the
        // third.
        clearRecords();
        for (std::size_t level = 0; level < c.marks.size(); ++level)
            settings()->setMarkForHighscoreChallengeLevel(c.marks[level], static_cast<int>(level));
        MMStatistics* page = openStatistics();
        EXPECT_EQ(page->getHighscoreChallengesStarSTR(), c.text);
        page->setLayerAtIndex(MMStatistics::OTHER_STATS_PANEL);
        EXPECT_EQ(value(page->getStarsRow()), c.text);
        // Leaves the page, so the next round builds a new one that reads the new marks.
        menu->showMainMenu(nullptr);
    }
    frames(2);
}

// Covers both ways back to the page: rebuilt after the main menu, and shown again with show().
// Either way panel 0 must be the visible one and the toggle must agree with it.
TEST_F(MMStatisticsTest, EveryOpeningStartsOnBestScoresWithFreshValues) {
    MMStatistics* page = openStatistics();
    choose(page->getPanelToggle(), 2);
    menu->showMainMenu(nullptr);  // the page is destroyed
    // Written while no page exists, so 4096 can appear only if the new page reads the store when
    // it opens.
    store()->setInt(4096, "classic4x4BestScore");
    // The old pointer is invalid once its page is destroyed, so it is fetched again.
    page = openStatistics();
    EXPECT_EQ(page->getPanelToggle()->getSelecteedIndex(), 0);
    EXPECT_TRUE(page->getPanel(0)->isVisible());
    EXPECT_FALSE(page->getPanel(2)->isVisible());
    EXPECT_EQ(value(page->getBestScoreRow(GAME::CLASSIC_4X4)), "4096");
    // Shown again without being rebuilt, it still starts on the best scores.
    choose(page->getPanelToggle(), 1);
    page->show();
    EXPECT_EQ(page->getPanelToggle()->getSelecteedIndex(), 0);
    EXPECT_TRUE(page->getPanel(0)->isVisible());
    EXPECT_FALSE(page->getPanel(1)->isVisible());
    // Unlike setModeAtIndex() on the Modes page, an index out of range does not fall back to the
    // first item here.
    page->setLayerAtIndex(7);  // not a panel: all hidden
    for (unsigned i = 0; i < MMStatistics::PANEL_COUNT; ++i)
        EXPECT_FALSE(page->getPanel(i)->isVisible());
    frames(2);
}

}  // namespace
