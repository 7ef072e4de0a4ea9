// The main menu over the game: opening and closing, the alert rule, the banner by posture, page
// routing with the back key, pages made on demand and destroyed on leaving, the panel following
// the board, taps outside the panel, and the root page's buttons.

#include <algorithm>
#include <filesystem>
#include <functional>

#include "MenuFixture.h"
#include "engine/events/Touch.h"
#include "menus/MMChallenges.h"
#include "menus/MMMain.h"
#include "menus/MMModes.h"
#include "menus/MMSettings.h"
#include "menus/MMStatistics.h"
#include "multiplayer/Nextpeer.h"

namespace {

using menus_testing::MenuFixture;

// Drives the menu mostly through its own methods and checks what the fixture recorded: events,
// toasts, banners, loaded modes and calls on the game. These records add up over a test, so they
// are cleared before a step whose exact output is compared.
class MainMenuTest : public MenuFixture {
protected:
    // Gives null for an index past the end, so a test can assert on the button rather than read
    // outside the list.
    LabelButton* rootButton(std::size_t index) const {
        const auto& buttons = menu->getMainPage()->getButtons();
        return index < buttons.size() ? buttons[index].get() : nullptr;
    }
    bool sawEvent(const std::string& label) const {
        return std::find(events.begin(), events.end(), label) != events.end();
    }
};

TEST_F(MainMenuTest, StartsHiddenWithTheFiveRootButtonsFromTheTop) {
    EXPECT_FALSE(menu->isVisible());
    ASSERT_NE(menu->getMainPage(), nullptr);
    // Only the root page exists before the menu is first opened; the others are added when they
    // are asked for.
    EXPECT_EQ(menu->getPages().size(), 1u);
    const char* texts[] = {"Multiplayer", "Challenges", "Statistics", "Settings", "Modes"};
    const engine::Size page = menu->getMainPage()->getContentSize();
    ASSERT_GT(page.height, 0.f);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(texts[i]);
        ASSERT_NE(rootButton(i), nullptr);
        EXPECT_EQ(rootButton(i)->getString(), texts[i]);
        // The five buttons split the page height into six equal gaps. On a page 600 high, the
        // first sits at 600 - 100 = 500 and the fifth at 600 - 500 = 100.
        EXPECT_FLOAT_EQ(rootButton(i)->getPositionX(), page.width / 2.f);
        EXPECT_FLOAT_EQ(rootButton(i)->getPositionY(),
                        page.height - static_cast<float>(i + 1) * page.height / 6.f);
    }
}

// With an alert up, the press is spent on the alert: the game becomes playable again, the menu
// stays hidden and no event is sent.
TEST_F(MainMenuTest, OpeningOverAnAlertOnlyRemovesTheAlert) {
    game->showAlert();
    ASSERT_TRUE(game->isAlertVisible());
    menu->openMenu();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(game->alertsRemoved, 1);
    EXPECT_FALSE(game->isAlertVisible());
    EXPECT_TRUE(game->getIsGameLayerEnabled());
    EXPECT_TRUE(events.empty());
    // The next press opens the menu.
    menu->openMenu();
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(MainMenuTest, OpeningDisablesTheGameAndShowsTheBannerOnlyInPortrait) {
    const struct {
        GAME::GameOrientation posture;
        int banners;
    } cases[] = {{GAME::GO_PORTRAIT, 1},
                 {GAME::GO_PORTRAIT_FLIPPED, 1},
                 {GAME::GO_LANDSCAPE_FLIPPED, 0},
                 {GAME::GO_LANDSCAPE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posture);
        // The posture is set before the menu opens because opening is when the banner is decided.
        // Both portrait postures give one banner, and both landscape ones give none.
        orientation = c.posture;
        bannersShown = 0;
        events.clear();
        menu->openMenu();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(menu->getMainPage()->isVisible());
        EXPECT_FALSE(game->getIsGameLayerEnabled());
        EXPECT_EQ(bannersShown, c.banners);
        EXPECT_EQ(events, std::vector<std::string>{"MENU"});
        menu->closeMenu();
        EXPECT_FALSE(menu->isVisible());
        EXPECT_TRUE(game->getIsGameLayerEnabled());
    }
}

TEST_F(MainMenuTest, OpeningIsASavePoint) {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "settings.xml";
    // With the old file gone, finding one after opening proves that opening wrote it.
    std::filesystem::remove(path);
    settings()->setPlaygroundSwipeSens(GAME_SETTINGS::SWIPE_LONG);
    menu->openMenu();
    ASSERT_TRUE(std::filesystem::exists(path));
    // A second controller loads the file afresh, so the value compared below comes from disk and
    // not from the live settings in memory.
    SaveController disk(engine::FileUtils::getInstance().getWritablePath());
    disk.init();
    disk.loadData();
    auto reread = GlobalSettings::create(&disk, menus_testing::kWindow);
    EXPECT_EQ(reread->getPlaygroundSwipeSens(), GAME_SETTINGS::SWIPE_LONG);
    settings()->setPlaygroundSwipeSens(GAME_SETTINGS::SWIPE_NORMAL);
}

// Closing from a secondary page goes straight to hidden, without a stop at the root. It drops the
// secondary page, keeps the root page for the next opening, hides the banner once and tells the
// game to take over the settings.
TEST_F(MainMenuTest, ClosingDestroysThePagesAndHandsTheSettingsToTheBoard) {
    menu->openMenu();
    menu->showSettings(nullptr);
    ASSERT_NE(menu->getSettingsPage(), nullptr);
    EXPECT_EQ(menu->getPages().size(), 2u);
    // Only the change made by closing matters, so the count is taken after the menu and its page
    // are open.
    const int before = game->settingsUpdates;
    menu->closeMenu();
    EXPECT_EQ(menu->getSettingsPage(), nullptr);
    EXPECT_EQ(menu->getPages().size(), 1u);
    EXPECT_EQ(game->settingsUpdates, before + 1);
    EXPECT_EQ(bannersHidden, 1);
    frames(2);  // removed pages go with the frame's pool
}

// Closing is skipped only when both things hold: the menu is hidden and the game is enabled. The
// second half breaks the first condition alone, by enabling the game under a visible menu, and the
// close must then go through.
TEST_F(MainMenuTest, ClosingWithTheMenuHiddenOverAPlayableGameDoesNothing) {
    menu->closeMenu();
    EXPECT_EQ(bannersHidden, 0);
    EXPECT_EQ(game->settingsUpdates, 0);
    // A shown menu over a game that was enabled meanwhile still closes.
    menu->openMenu();
    game->enabledGameLayer();
    // The toggle must go by the menu being visible, not by the game being enabled; going by the
    // latter would try to open a menu that is already open.
    menu->openCloseMenu();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(bannersHidden, 1);
}

TEST_F(MainMenuTest, BackKeyGoesFromAPageToTheRootThenClosesThenAsksToExit) {
    menu->openMenu();
    menu->showSettings(nullptr);
    EXPECT_FALSE(menu->getMainPage()->isVisible());
    menu->goBack();  // settings -> root
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->getMainPage()->isVisible());
    EXPECT_EQ(menu->getSettingsPage(), nullptr);
    menu->goBack();  // root -> closed
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(game->getIsGameLayerEnabled());
    // The first two presses were used up by the page and the menu, so the exit question must still
    // be unasked.
    EXPECT_EQ(game->exitQuestions, 0);
    menu->goBack();  // closed -> the game's exit question
    EXPECT_EQ(game->exitQuestions, 1);
    frames(2);
}

// One press, one click: a page's back and the menu's close each play the click once, whether the
// page plays it or the place it goes back to does.
TEST_F(MainMenuTest, EveryBackPlaysOneClick) {
    // A null opener stands for the root page, where going back closes the menu. The other rows
    // open a page first, and going back from it leads to the root page.
    const struct {
        const char* page;
        void (MainMenu::*open)(engine::Ref*);
    } cases[] = {{"root", nullptr},
                 {"modes", &MainMenu::showModes},
                 {"settings", &MainMenu::showSettings},
                 {"statistics", &MainMenu::showStatistics},
                 {"challenges", &MainMenu::showChallenges}};
    // Sounds are switched on for the loop so that clicks can be counted, and off again at the end.
    settings()->setSoundsEnabeld(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        menu->openMenu();
        if (c.open != nullptr)
            (menu->*c.open)(nullptr);
        // Read after the page is open, so a click played by opening it is not charged to the way
        // back.
        const int before = clicks();
        menu->goBack();
        EXPECT_EQ(clicks(), before + 1);
        // The root case has already closed the menu, while the page cases leave it open on the
        // root page. Closing it here makes the next case start from a hidden menu.
        if (menu->isVisible())
            menu->closeMenu();
        frames(2);
    }
    settings()->setSoundsEnabeld(false);
}

// Every page past the root shows a way back a new player can see: pressing it is the back key.
TEST_F(MainMenuTest, EveryPageHasAVisibleBackControlThatGoesBack) {
    const struct {
        const char* page;
        void (MainMenu::*open)(engine::Ref*);
    } cases[] = {{"modes", &MainMenu::showModes},
                 {"settings", &MainMenu::showSettings},
                 {"statistics", &MainMenu::showStatistics},
                 {"challenges", &MainMenu::showChallenges}};
    settings()->setSoundsEnabeld(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        menu->openMenu();
        (menu->*c.open)(nullptr);
        frames(2);
        // Finds the open page through the page list rather than its own getter, so one loop serves
        // all four kinds of page.
        MMLayer* shown = nullptr;
        for (const auto& page : menu->getPages())
            if (page->isVisible() && page.get() != menu->getMainPage())
                shown = page.get();
        ASSERT_NE(shown, nullptr);
        LabelButton* back = shown->getBackControl();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        EXPECT_EQ(back->getString(), MMLayer::kBackText);
        // Inside the page's card.
        const engine::Size card = shown->getContentSize();
        const engine::Size size = back->getContentSize();
        // The button's position is its centre: subtracting half the width gives the left edge, and
        // adding half the height gives the top edge. Those are the two edges held inside the card.
        EXPECT_GE(back->getPositionX() - size.width / 2.f, 0.f);
        EXPECT_LE(back->getPositionY() + size.height / 2.f, card.height);
        const int before = clicks();
        press(back);
        // Going back through the control must stop at the root page and not close the whole menu.
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(menu->getMainPage()->isVisible());
        EXPECT_EQ(clicks(), before + 1);
        menu->closeMenu();
        frames(2);
    }
    settings()->setSoundsEnabeld(false);
}

TEST_F(MainMenuTest, SecondaryPagesAreMadeOnDemandAtTheirLayers) {
    menu->openMenu();
    EXPECT_EQ(menu->getModesPage(), nullptr);
    EXPECT_EQ(menu->getStatisticsPage(), nullptr);
    struct Case {
        std::function<void()> open;
        const char* event;
        int z;
    };
    // The cases run in one go without returning to the root, so the second and third pages are
    // opened from another secondary page. That also tests that opening a page hides the one before
    // it.
    const Case cases[] = {
        {[this] { menu->showModes(nullptr); }, "MENU_MODES", MainMenu::kModesZ},
        {[this] { menu->showSettings(nullptr); }, "MENU_SETTINGS", MainMenu::kSettingsZ},
        {[this] { menu->showStatistics(nullptr); }, "MENU_STATISTICs", MainMenu::kStatisticsZ}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        events.clear();
        c.open();
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        const MMLayer* shown = nullptr;
        int visible = 0;
        for (const auto& page : menu->getPages())
            if (page->isVisible()) {
                ++visible;
                shown = page.get();
            }
        // Exactly one visible page means the root and any earlier page are hidden, and it makes
        // the page found by the loop the one just opened.
        EXPECT_EQ(visible, 1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getLocalZOrder(), c.z);
        EXPECT_EQ(shown->getContentSize(), menu->getPanel()->getContentSize());
    }
    // Returning to the root page destroys all three.
    menu->showMainMenu(nullptr);
    EXPECT_EQ(menu->getPages().size(), 1u);
    EXPECT_EQ(menu->getModesPage(), nullptr);
    EXPECT_EQ(menu->getSettingsPage(), nullptr);
    EXPECT_EQ(menu->getStatisticsPage(), nullptr);
    frames(2);
}

// The panel is placed by its centre and the pages by their lower left corner, so their expected
// positions differ by half the panel's size.
TEST_F(MainMenuTest, PanelAndPagesFollowTheBoardsPlaceAndScale) {
    // The first two numbers are the board's centre, as the panel's position below shows, not a
    // corner of the rectangle.
    game->boardRect = engine::Rect(300.f, 420.f, 400.f, 400.f);
    game->boardScale = 0.75f;
    menu->openMenu();
    menu->showStatistics(nullptr);
    const engine::Sprite* panel = menu->getPanel();
    EXPECT_EQ(panel->getPosition(), engine::Vec2(300.f, 420.f));
    EXPECT_FLOAT_EQ(panel->getScale(), 0.75f);
    const engine::Size size = panel->getContentSize();
    for (const auto& page : menu->getPages()) {
        SCOPED_TRACE(page->getDescription());
        EXPECT_FLOAT_EQ(page->getScale(), 0.75f);
        // The offset uses the panel's unscaled size even though the scale is 0.75: a panel 400
        // wide would put the page at 300 - 200 = 100.
        EXPECT_FLOAT_EQ(page->getPositionX(), 300.f - size.width / 2.f);
        EXPECT_FLOAT_EQ(page->getPositionY(), 420.f - size.height / 2.f);
    }
    // Turning while the menu is open must reach the panel and the pages already made, the hidden
    // root page included. Landscape gives 90 degrees, and flipped portrait brings the panel back
    // to 0.
    menu->setOrientation(GAME::GO_LANDSCAPE);
    EXPECT_FLOAT_EQ(panel->getRotation(), 90.f);
    for (const auto& page : menu->getPages())
        EXPECT_FLOAT_EQ(page->getRotation(), 90.f);
    menu->setOrientation(GAME::GO_PORTRAIT_FLIPPED);
    EXPECT_FLOAT_EQ(panel->getRotation(), 0.f);
}

TEST_F(MainMenuTest, PanelFadesInWhenTheMenuOpens) {
    menu->openMenu();
    // Checked before any frame has run, so this is the fade's starting value. Thirty frames later
    // the panel must have reached the opacity its style asks for, with a style value outside 0 to
    // 255 limited to the nearer end.
    EXPECT_EQ(menu->getPanel()->getOpacity(), 0);
    frames(30);
    EXPECT_EQ(
        menu->getPanel()->getOpacity(),
        std::clamp(StyleManager::getInstance()->getTextureInfo(TEXTURES::PANEL_BACKGROUND)->opacity, 0, 255));
}

TEST_F(MainMenuTest, ATapOutsideTheBoardClosesTheMenuAndATapInsideDoesNot) {
    // The board is centred on (320, 450) with sides of 400, so it covers x from 120 to 520 and y
    // from 250 to 650. The point (519, 649) is just inside the corner, (320, 660) is 10 above the
    // top edge and (100, 450) is 20 left of the side.
    game->boardRect = engine::Rect(320.f, 450.f, 400.f, 400.f);
    menu->openMenu();
    const struct {
        engine::Vec2 point;
        bool closes;
    } cases[] = {{{320.f, 450.f}, false}, {{130.f, 260.f}, false}, {{519.f, 649.f}, false},
                 {{320.f, 660.f}, true},  {{100.f, 450.f}, true},  {{600.f, 100.f}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        // A closing tap leaves the menu hidden, and a hidden menu does not claim touches, so it is
        // reopened before the next point.
        if (!menu->isVisible())
            menu->openMenu();
        engine::Touch* touch = engine::Touch::create(0, c.point);
        ASSERT_TRUE(menu->onTouchBegan(touch, nullptr));
        menu->onTouchEnded(touch, nullptr);
        EXPECT_EQ(menu->isVisible(), !c.closes);
    }
    // A finger that went down on the card and was let go outside it dragged: no tap.
    if (!menu->isVisible())
        menu->openMenu();
    engine::Touch* drag = engine::Touch::create(0, {320.f, 450.f});
    ASSERT_TRUE(menu->onTouchBegan(drag, nullptr));
    // The end point is 50 above the board's top edge at 650, where a touch that also began there
    // would have closed the menu.
    drag->moveTo({320.f, 700.f});
    menu->onTouchEnded(drag, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->closeMenu();
    engine::Touch* touch = engine::Touch::create(0, {10.f, 10.f});
    EXPECT_FALSE(menu->onTouchBegan(touch, nullptr));  // a hidden menu claims nothing
}

TEST_F(MainMenuTest, MultiplayerOpensTheOfflineLobbyToast) {
    menu->openMenu();
    // Opening the menu sends its own event, which would otherwise stand before the one compared
    // below.
    events.clear();
    press(rootButton(0));
    EXPECT_EQ(toasts, std::vector<std::string>{"Tournaments are not available"});
    EXPECT_EQ(events, std::vector<std::string>{"MENU_MULTIPLAYER"});
    // The lobby only shows a toast, so no page replaces the root page.
    EXPECT_TRUE(menu->getMainPage()->isVisible());
}

TEST_F(MainMenuTest, ChallengesButtonOpensTheChallengeList) {
    menu->openMenu();
    events.clear();
    press(rootButton(1));
    ASSERT_NE(menu->getChallengesPage(), nullptr);
    EXPECT_TRUE(menu->getChallengesPage()->isVisible());
    EXPECT_FALSE(menu->getMainPage()->isVisible());
    EXPECT_EQ(menu->getPages().size(), 2u);
    EXPECT_EQ(events, std::vector<std::string>{"MENU_CHALLENGES"});
    // Back to the root page destroys it; the game's own challenge entry opens it over the game.
    menu->goBack();
    EXPECT_EQ(menu->getChallengesPage(), nullptr);
    // Going back has only reached the root page, so the menu is closed too. The next call then
    // starts from a hidden menu and must open it, show the list and disable the game by itself.
    menu->closeMenu();
    ASSERT_FALSE(menu->isVisible());
    menu->openChallenges();
    EXPECT_TRUE(menu->isVisible());
    ASSERT_NE(menu->getChallengesPage(), nullptr);
    EXPECT_TRUE(menu->getChallengesPage()->isVisible());
    EXPECT_FALSE(game->getIsGameLayerEnabled());
}

TEST_F(MainMenuTest, StatisticsButtonsOpenTheGameServices) {
    menu->openMenu();
    press(rootButton(2));
    ASSERT_NE(menu->getStatisticsPage(), nullptr);
    const auto& lower = menu->getStatisticsPage()->getLowerButtons();
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0]->getString(), "Leaderboard");
    EXPECT_EQ(lower[1]->getString(), "Achievements");
    events.clear();
    press(lower[0].get());
    press(lower[1].get());
    EXPECT_EQ(events, (std::vector<std::string>{"MENU_LEADERBOARDS", "MENU_ACHIEVEMENTS"}));
}

// The same entry does two things depending on the game's state: over an enabled game it opens the
// menu on the modes page, and over a disabled one it resumes play. The middle part moves to the
// statistics page first, so the second press is tested from a page other than modes.
TEST_F(MainMenuTest, ModesButtonOfTheGameOpensTheModesPageAndAgainResumes) {
    menu->openModes();
    EXPECT_TRUE(menu->isVisible());
    ASSERT_NE(menu->getModesPage(), nullptr);
    EXPECT_TRUE(menu->getModesPage()->isVisible());
    EXPECT_FALSE(game->getIsGameLayerEnabled());
    const auto& lower = menu->getModesPage()->getLowerButtons();
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0]->getString(), "Game Statistics");
    press(lower[0].get());
    ASSERT_NE(menu->getStatisticsPage(), nullptr);
    EXPECT_TRUE(menu->getStatisticsPage()->isVisible());
    menu->openModes();  // the game is disabled: the press only re-enables it
    EXPECT_TRUE(game->getIsGameLayerEnabled());
}

TEST_F(MainMenuTest, LastGameModeComesFromTheStoreAndStartsPlayable) {
    // A stored value outside the table (a damaged or foreign save) opens Practice 4x4, as the Modes
    // page shows it, and the store is mended so both keep agreeing.
    const struct {
        // Values 0, 3, 6 and 7 are kept. Above the range, 8 is the first value replaced and 12
        // lies further out; -1 lies below it, and all three fall back to 0.
        int stored;
        int loaded;
    } cases[] = {{0, 0}, {6, 6}, {3, 3}, {7, 7}, {12, 0}, {8, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store()->setInt(c.stored, "lastGamelayer");
        loadedNames.clear();
        menu->loadLastGameMode();
        // Comparing the whole list also proves that one load was made: a stored 12 must load mode
        // 0 directly, not try 12 first.
        EXPECT_EQ(loadedNames, std::vector<int>{c.loaded});
        EXPECT_EQ(game->m_name, c.loaded);
        EXPECT_TRUE(game->getIsGameLayerEnabled());
        // The fallback must be written back as well: after a stored 12 the store reads 0, while a
        // valid 6 stays 6.
        EXPECT_EQ(store()->getInt("lastGamelayer"), c.loaded);
    }
    store()->setInt(0, "lastGamelayer");
}

}  // namespace

namespace {

using menus_testing::MenuFixture;

// Real taps through the event dispatcher: the pages' buttons answer before the menu's own
// listener, which swallows the rest.
class MainMenuTouchTest : public MenuFixture {
protected:
    // Begins and ends touch 0 at one world point with no move between, and lets the dispatcher
    // choose the listener instead of calling the menu directly.
    static void tap(engine::Vec2 at) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->handleTouchesBegin({{0, at}});
        dispatcher->handleTouchesEnd({{0, at}});
    }
};

TEST_F(MainMenuTouchTest, TappingARootButtonOpensItsPageAndTappingOutsideCloses) {
    menu->openMenu();
    frames(1);
    const auto& buttons = menu->getMainPage()->getButtons();
    ASSERT_EQ(buttons.size(), 5u);
    // Button positions are relative to the page, while taps use world coordinates, so the point is
    // converted. Index 3 is Settings, the fourth button from the top.
    const engine::Vec2 settings = menu->getMainPage()->convertToWorldSpace(buttons[3]->getPosition());
    tap(settings);
    ASSERT_NE(menu->getSettingsPage(), nullptr);
    EXPECT_TRUE(menu->getSettingsPage()->isVisible());
    EXPECT_FALSE(menu->getMainPage()->isVisible());
    frames(1);
    tap({2.f, 2.f});  // far outside the board
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(game->getIsGameLayerEnabled());
    frames(2);
}

// The touch begins on the list and ends outside the board. Judged by its end point alone it would
// look like a tap outside, so this checks that a scroll drag does not close the menu.
TEST_F(MainMenuTouchTest, DraggingTheChallengeListAndLettingGoBelowTheCardKeepsTheMenu) {
    menu->openMenu();
    menu->openChallenges();
    frames(2);
    ASSERT_NE(menu->getChallengesPage(), nullptr);
    ScrollLayer* list = menu->getChallengesPage()->getScrollLayer();
    ASSERT_NE(list, nullptr);
    // From the list's right end (beside the stars, on no button) down past the window's foot.
    const engine::Vec2 from = list->convertToWorldSpace(
        {list->getContentSize().width * 0.97f, list->getContentSize().height * 0.5f});
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->handleTouchesBegin({{0, from}});
    // Eight equal moves take the finger from its start down to y = 0, with a frame after each so
    // the list can follow. From a start of 400 the steps would be 350, 300 and so on, down to 0.
    for (int step = 1; step <= 8; ++step) {
        dispatcher->handleTouchesMove({{0, {from.x, from.y - static_cast<float>(step) * from.y / 8.f}}});
        frames(1);
    }
    dispatcher->handleTouchesEnd({{0, {from.x, 1.f}}});
    frames(2);
    // Checked after two more frames, so a close that came slightly after the release would be
    // caught as well.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->getChallengesPage()->isVisible());
    tap({2.f, 2.f});  // a real tap outside still closes
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace
