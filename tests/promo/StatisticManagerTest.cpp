/*
 * Checks how screens, actions and categories given as enum values turn into the texts the host
 * receives. The fixture registers recorders for the two analytics methods on the host bridge, so
 * the tests compare what really crosses it. Values outside the tables are treated in three ways: a
 * screen gives an empty name and is not reported, an action falls back to MISSION_IMPLEMENTATION,
 * and a category stops the whole event. The static hook follows the same rules for texts, while
 * the controller hands its texts to the host as they are.
 */
#include "promo/StatisticManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HostBridge.h"
#include "promo/GoogleAnalitycController.h"

namespace {

using namespace GoogleAnalityc;
using Texts = std::vector<std::string>;

// Records what reaches the host's two analytics methods.
class StatisticManagerTest : public ::testing::Test {
protected:
    // The callbacks write into this fixture's vectors, so they must not outlive it; TearDown()
    // clears the bridge for that reason. An event arrives as three texts in the order category,
    // action, label, and a screen as one.
    void SetUp() override {
        auto& bridge = host::HostBridge::getInstance();
        bridge.registerMethod("googleAnalyticEvent", host::HostBridge::kThreeTexts,
                              [this](const Texts& texts) { events.push_back(texts); });
        bridge.registerMethod("googleAnalyticScreen", host::HostBridge::kOneText,
                              [this](const Texts& texts) { screens.push_back(texts.at(0)); });
    }
    void TearDown() override { host::HostBridge::getInstance().clear(); }

    StatisticManager manager;
    std::vector<Texts> events;
    std::vector<std::string> screens;
};

TEST_F(StatisticManagerTest, ScreenNamesAndReports) {
    // The position in this list is the enum value, so reordering the screens or adding one in the
    // middle breaks the loop below.
    const char* names[] = {"Practice_4x4", "Practice_5x5", "Classic_4x4",  "Classic_5x5",
                           "Xtile_4x4",    "Xtile_5x5",    "Survival_4x4", "Survival_5x5"};
    for (int value = 0; value < 8; ++value) {
        EXPECT_EQ(manager.getScreenName(static_cast<Screen>(value)), names[value]);
        manager.setScreen(static_cast<Screen>(value));
    }
    // One report for each setScreen() call, in the order of the calls.
    EXPECT_EQ(screens, std::vector<std::string>(std::begin(names), std::end(names)));

    // Both sides of the table: -1 lies just before it and 8 just after its last entry.
    for (int outside : {-1, 8, 100}) {
        EXPECT_EQ(manager.getScreenName(static_cast<Screen>(outside)), "");
        manager.setScreen(static_cast<Screen>(outside));
    }
    EXPECT_EQ(screens.size(), 8u);  // nothing more was reported
}

// Actions and categories go out as fixed texts, so a renamed text would show up here as a change
// in what the host gets.
TEST_F(StatisticManagerTest, ActionAndCategoryTexts) {
    // The position is the enum value again. The eighth text is left out because it also serves as
    // the fallback and is checked on its own below.
    const char* actions[] = {"CLICKED",    "EVENT",        "TUTORIAL", "GAME_OVER",
                             "CHALLENGES", "APP_OF_A_DAY", "FILE"};
    for (int value = 0; value < 7; ++value)
        EXPECT_EQ(manager.getEventActionName(static_cast<EventAction>(value)), actions[value]);
    // 7 comes right after the seven listed actions, and -3 is no action at all; both give the same
    // text, so the name alone does not tell them apart.
    EXPECT_EQ(manager.getEventActionName(static_cast<EventAction>(7)), "MISSION_IMPLEMENTATION");
    EXPECT_EQ(manager.getEventActionName(static_cast<EventAction>(-3)), "MISSION_IMPLEMENTATION");

    const char* categories[] = {"BUTTON_CLICKED", "EVENT_HAPPENED", "ERROR", "ADS"};
    for (int value = 0; value < 4; ++value)
        EXPECT_EQ(StatisticManager::getEventCategoryName(static_cast<EventCategory>(value)),
                  categories[value]);
}

// The events the game sends, with the texts that must reach the host.
TEST_F(StatisticManagerTest, GameEventsReachTheHostAsTexts) {
    // One call to sendEvent() and the three texts expected from it, the label unchanged.
    struct Case {
        EventCategory category;
        EventAction action;
        std::string label;
        Texts expected;
    };
    const std::vector<Case> cases = {
        {CATEGORY_BUTTON_CLICKED, ACTION_CLICKED, "MENU", {"BUTTON_CLICKED", "CLICKED", "MENU"}},
        {CATEGORY_BUTTON_CLICKED,
         ACTION_CLICKED,
         "MENU_STATISTICs",
         {"BUTTON_CLICKED", "CLICKED", "MENU_STATISTICs"}},
        {CATEGORY_EVENT_HAPPENED,
         ACTION_GAME_OVER,
         "classic4x4",
         {"EVENT_HAPPENED", "GAME_OVER", "classic4x4"}},
        {CATEGORY_EVENT_HAPPENED,
         ACTION_EVENT,
         "GAMEOVER_WITH_MAX_TILE_512_classic4x4",
         {"EVENT_HAPPENED", "EVENT", "GAMEOVER_WITH_MAX_TILE_512_classic4x4"}},
        {CATEGORY_EVENT_HAPPENED,
         ACTION_EVENT,
         "GAMEWON_survival5x5",
         {"EVENT_HAPPENED", "EVENT", "GAMEWON_survival5x5"}},
        {CATEGORY_EVENT_HAPPENED,
         ACTION_TUTORIAL,
         "TUTORIAL_STARTED",
         {"EVENT_HAPPENED", "TUTORIAL", "TUTORIAL_STARTED"}},
        {CATEGORY_EVENT_HAPPENED,
         ACTION_CHALLENGES,
         "STARTED_Keep_walking",
         {"EVENT_HAPPENED", "CHALLENGES", "STARTED_Keep_walking"}},
        {CATEGORY_EVENT_HAPPENED,
         ACTION_EVENT,
         "MULTIPLAYER_survival_STARTED",
         {"EVENT_HAPPENED", "EVENT", "MULTIPLAYER_survival_STARTED"}},
        {CATEGORY_ERROR,
         ACTION_FILE,
         "MAIN_SETTINGS_Error_parsing_start_element_tag",
         {"ERROR", "FILE", "MAIN_SETTINGS_Error_parsing_start_element_tag"}},
        {CATEGORY_ADS, ACTION_APP_OF_A_DAY, "x", {"ADS", "APP_OF_A_DAY", "x"}},
        {CATEGORY_BUTTON_CLICKED, ACTION_CLICKED, "", {"BUTTON_CLICKED", "CLICKED", ""}},  // empty label kept
        {CATEGORY_EVENT_HAPPENED,
         static_cast<EventAction>(7),
         "L",
         {"EVENT_HAPPENED", "MISSION_IMPLEMENTATION", "L"}},
    };
    for (const Case& c : cases) {
        // The label names the failing case in the output; the row with an empty label shows an
        // empty trace.
        SCOPED_TRACE(c.label);
        // Emptied for each case, so the count below speaks of this event alone.
        events.clear();
        manager.sendEvent(c.category, c.action, c.label);
        // Must stop the test when nothing arrived, since the next line reads the first element.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.expected);
    }
}

// There are four categories, 0 to 3, so 4 is the first value past the end. Unlike an unknown
// action, an unknown category has no fallback text and the event is lost.
TEST_F(StatisticManagerTest, CategoryOutsideTheTableSendsNothing) {
    for (int outside : {-1, 4, 1000})
        manager.sendEvent(static_cast<EventCategory>(outside), ACTION_CLICKED, "MENU");
    EXPECT_TRUE(events.empty());
}

TEST_F(StatisticManagerTest, HookSendsByTexts) {
    // Taken from the class and not from the fixture's manager: code that knows only texts can
    // report through it without holding a manager.
    const StatisticManager::AnalyticsHook hook = StatisticManager::getAnalyticsHook();
    hook("ERROR", "FILE", "MAIN_classic4x4_No_document_element_found");
    // The unknown category drops this event, so two of the three calls are recorded. The third
    // keeps its category and label and has its action replaced by the fallback.
    hook("NOT_A_CATEGORY", "FILE", "dropped");
    hook("ERROR", "NOT_AN_ACTION", "kept");
    EXPECT_EQ(events, (std::vector<Texts>{{"ERROR", "FILE", "MAIN_classic4x4_No_document_element_found"},
                                          {"ERROR", "MISSION_IMPLEMENTATION", "kept"}}));
}

TEST_F(StatisticManagerTest, ControllerCallsTheHostDirectly) {
    // Starting the controller must not report an event by itself.
    GoogleAnalitycController::initGoogleAnalityc();
    EXPECT_TRUE(events.empty());
    GoogleAnalitycController::setGoogleAnalitycScreen("Classic_4x4");
    // None of these is a known category or action, yet they arrive unchanged: the name checks
    // belong to the manager and its hook.
    GoogleAnalitycController::sendGoogleAnalyticEvent("A", "B", "C");
    EXPECT_EQ(screens, std::vector<std::string>{"Classic_4x4"});
    EXPECT_EQ(events, (std::vector<Texts>{{"A", "B", "C"}}));
}

}  // namespace
