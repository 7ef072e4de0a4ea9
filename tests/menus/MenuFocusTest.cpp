// Every menu page by keyboard and wheel: the focus order and its wrap, Enter on a focused toggle
// doing what a tap does, the focus frame in the style's colour, and the wheel turning the
// statistics panels.

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/nodes/FocusNavigator.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/runtime/InputRouter.h"
#include "menus/MMModes.h"
#include "menus/MMSettings.h"
#include "menus/MMStatistics.h"
#include "persistence/GlobalSettings.h"

namespace {

using menus_testing::MenuFixture;

class MenuFocusTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        navigator.attach(*engine::Director::getInstance()->getEventDispatcher());
    }
    void TearDown() override {
        navigator.detach();
        MenuFixture::TearDown();
    }
    static void key(engine::KeyCode code) {
        engine::EventDispatcher* keys = engine::Director::getInstance()->getEventDispatcher();
        keys->dispatchKeyEvent(code, true);
        keys->dispatchKeyEvent(code, false);
    }
    // The focused button's text ("" when none shows the focus).
    std::string focusedText() const {
        if (!navigator.isMarkShown() || navigator.getFocused() == nullptr)
            return "";
        for (engine::Node* n = navigator.getFocused(); n != nullptr; n = n->getParent()) {
            if (auto* button = dynamic_cast<LabelButton*>(n))
                return button->getString();
        }
        return "?";
    }
    // Presses `code` `count` times and lists where the focus went.
    std::vector<std::string> walk(engine::KeyCode code, int count) {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            key(code);
            seen.push_back(focusedText());
        }
        return seen;
    }
    static std::string shownOption(const MenuToggle* toggle) {
        return toggle->getButton(toggle->getSelecteedIndex())->getString();
    }
    engine::FocusNavigator navigator;
};

TEST_F(MenuFocusTest, EveryPageIsWalkedTopToBottomAndWraps) {
    using Texts = std::vector<std::string>;
    // What each page offers, in any order (a toggle by the option it shows); the walk must visit
    // each once, from the top of the screen down, then wrap.
    const struct {
        const char* page;
        std::function<void()> open;
        std::function<Texts()> items;
    } cases[] = {
        {"root", [] {},
         [] {
             return Texts{"Challenges", "Modes", "Multiplayer", "Settings", "Statistics"};
         }},
        {"modes", [this] { menu->showModes(nullptr); },
         [this] {
             const MMModes* page = menu->getModesPage();
             return Texts{shownOption(page->getSizeToggle()), shownOption(page->getModeToggle()),
                          "Game Statistics"};
         }},
        {"settings", [this] { menu->showSettings(nullptr); },
         [this] {
             const MMSettings* page = menu->getSettingsPage();
             return Texts{shownOption(page->getStyleToggle()), shownOption(page->getSoundsToggle()),
                          shownOption(page->getMusicToggle()), shownOption(page->getAnimationToggle()),
                          shownOption(page->getSwipeToggle()), shownOption(page->getOrientationToggle()),
                          shownOption(page->getNameToggle())};
         }},
        {"statistics", [this] { menu->showStatistics(nullptr); },
         [this] {
             Texts texts{shownOption(menu->getStatisticsPage()->getPanelToggle())};
             for (const auto& button : menu->getStatisticsPage()->getLowerButtons())
                 if (button->isVisible() && button->isEnabled())
                     texts.push_back(button->getString());
             return texts;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        menu->openMenu();
        c.open();
        frames(2);
        Texts expected = c.items();
        const int n = static_cast<int>(expected.size());
        const Texts down = walk(engine::KeyCode::DOWN_ARROW, n + 1);
        Texts visited(down.begin(), down.end() - 1);
        std::sort(visited.begin(), visited.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(down.back(), down.front());  // wrapped round
        // Top to bottom on the screen (left to right within a row).
        const std::vector<engine::Node*> items = navigator.candidates();
        for (std::size_t i = 1; i < items.size(); ++i) {
            const engine::Vec2 a = items[i - 1]->convertToWorldSpaceAR(engine::Vec2());
            const engine::Vec2 b = items[i]->convertToWorldSpaceAR(engine::Vec2());
            EXPECT_TRUE(a.y > b.y || (std::abs(a.y - b.y) < 10.f && a.x < b.x)) << i;
        }
        // Up goes the same way back, Tab the same way forward.
        const Texts up = walk(engine::KeyCode::UP_ARROW, n);
        EXPECT_EQ(up, Texts(down.rbegin() + 1, down.rend()));
        EXPECT_EQ(walk(engine::KeyCode::TAB, 1).front(), down[1 % n]);
        // Nothing outside the menu is reached while it shows.
        for (engine::Node* item : items) {
            bool inMenu = false;
            for (engine::Node* p = item; p != nullptr; p = p->getParent())
                inMenu = inMenu || p == menu;
            EXPECT_TRUE(inMenu);
        }
        menu->closeMenu();
        frames(2);
    }
    // The root page's order is the one the player reads.
    menu->openMenu();
    frames(2);
    EXPECT_EQ(walk(engine::KeyCode::TAB, 5),
              (Texts{"Multiplayer", "Challenges", "Statistics", "Settings", "Modes"}));
}

TEST_F(MenuFocusTest, EnterOnAFocusedToggleChangesItAsATapDoes) {
    // The tap first, on a fresh page, as the reference.
    menu->openMenu();
    menu->showSettings(nullptr);
    MMSettings* page = menu->getSettingsPage();
    ASSERT_NE(page, nullptr);
    const int before = page->getStyleToggle()->getSelecteedIndex();
    const int clicksBefore = clicks();
    press(page->getStyleToggle()->getButton(before));
    const int tapped = page->getStyleToggle()->getSelecteedIndex();
    const auto stylesByTap = styles;
    const int tapClicks = clicks() - clicksBefore;
    ASSERT_NE(tapped, before);
    // Back to where it was, then the same by keys.
    choose(page->getStyleToggle(), before);
    styles.clear();
    menu->closeMenu();
    frames(30);
    menu->openMenu();
    menu->showSettings(nullptr);
    page = menu->getSettingsPage();
    frames(2);
    const std::string shown = page->getStyleToggle()->getButton(before)->getString();
    while (focusedText() != shown)
        key(engine::KeyCode::DOWN_ARROW);
    const int keyClicksBefore = clicks();
    key(engine::KeyCode::ENTER);
    page = menu->getSettingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getStyleToggle()->getSelecteedIndex(), tapped);
    EXPECT_EQ(styles, stylesByTap);
    EXPECT_EQ(clicks() - keyClicksBefore, tapClicks);
    // The focus stays on the toggle, now on the option it shows.
    EXPECT_EQ(focusedText(), page->getStyleToggle()->getButton(tapped)->getString());
    // Space does the same.
    key(engine::KeyCode::SPACE);
    EXPECT_NE(menu->getSettingsPage()->getStyleToggle()->getSelecteedIndex(), tapped);
}

TEST_F(MenuFocusTest, TheFocusFrameTakesTheStylesColourAndAMouseMoveHidesIt) {
    menu->openMenu();
    frames(2);
    key(engine::KeyCode::DOWN_ARROW);
    LabelButton* button = nullptr;
    for (engine::Node* n = navigator.getFocused(); n != nullptr && button == nullptr; n = n->getParent())
        button = dynamic_cast<LabelButton*>(n);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getFocusMark(), nullptr);
    EXPECT_TRUE(button->getFocusMark()->isVisible());
    const engine::Color4B day = StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::FOCUS_MARK_LAYER);
    EXPECT_EQ(button->getFocusMark()->getColor(), day);
    EXPECT_NE(day, StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER));
    StyleManager::getInstance()->setStyle(Styles::NIGHT);
    button->updateStyleOfTree();
    const engine::Color4B night =
        StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::FOCUS_MARK_LAYER);
    EXPECT_NE(night, day);
    EXPECT_EQ(button->getFocusMark()->getColor(), night);
    StyleManager::getInstance()->setStyle(Styles::DAY);
    engine::NotificationCenter::getInstance()->postNotification(
        engine::InputRouter::kPointerMovedNotification);
    EXPECT_FALSE(button->getFocusMark()->isVisible());
}

TEST_F(MenuFocusTest, TheWheelTurnsTheStatisticsPanelsRound) {
    menu->openMenu();
    menu->showStatistics(nullptr);
    frames(2);
    MMStatistics* page = menu->getStatisticsPage();
    ASSERT_NE(page, nullptr);
    const auto shownPanel = [page] {
        int shown = -1;
        for (unsigned i = 0; i < MMStatistics::PANEL_COUNT; ++i)
            if (page->getPanel(i)->isVisible())
                shown = shown == -1 ? static_cast<int>(i) : -2;  // -2: more than one
        return shown;
    };
    ASSERT_EQ(shownPanel(), 0);
    const struct {
        int steps;
        int panel;
    } turns[] = {{1, 1}, {1, 2}, {1, 0}, {-1, 2}, {-2, 0}, {4, 1}};
    const engine::Vec2 centre(menus_testing::kWindow.width / 2.f, menus_testing::kWindow.height / 2.f);
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.steps);
        engine::InputRouter::deliver({engine::InputEvent::wheel(centre, turn.steps)},
                                     *engine::Director::getInstance()->getEventDispatcher());
        EXPECT_EQ(shownPanel(), turn.panel);
        EXPECT_EQ(page->getPanelToggle()->getSelecteedIndex(), turn.panel);
    }
    // Nothing else on the settings page scrolls: the wheel changes no setting there.
    menu->showSettings(nullptr);
    frames(2);
    const int style = menu->getSettingsPage()->getStyleToggle()->getSelecteedIndex();
    engine::InputRouter::deliver({engine::InputEvent::wheel(centre, 1)},
                                 *engine::Director::getInstance()->getEventDispatcher());
    EXPECT_EQ(menu->getSettingsPage()->getStyleToggle()->getSelecteedIndex(), style);
}

// The player's name is typed on the Settings page as on the network lobby: while it is edited the
// keys type (back deletes instead of leaving the page), Enter keeps it as the setting, and an
// empty name falls back to the login name, which is kept as no choice.
TEST_F(MenuFocusTest, TheSettingsPageTypesThePlayersNameAndKeepsIt) {
    const char* user = std::getenv("USER");
    const std::string saved = user != nullptr ? user : "";
    ::setenv("USER", "Ann", 1);
    GlobalSettings::getInstance()->setPlayerName({});
    menu->openMenu();
    menu->showSettings(nullptr);
    frames(2);
    MMSettings* page = menu->getSettingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getNameToggle()->getButton(0)->getString(), "Ann") << "the login name by default";

    struct Step {
        bool press;  // the name row is pressed first
        std::vector<engine::KeyCode> keys;
        std::string shown;
        std::string kept;  // the setting afterwards
    };
    using K = engine::KeyCode;
    const Step steps[] = {
        {true, {K::BACK, K::BACK, K::BACK, K::KEY_Z, K::KEY_O, K::KEY_E}, "Zoe|", ""},
        {false, {K::ENTER}, "Zoe", "Zoe"},
        {true, {K::BACK, K::BACK, K::BACK, K::ENTER}, "Ann", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        if (step.press)
            page->getNameToggle()->getButton(0)->getMenuItem()->activate();
        for (const K code : step.keys)
            key(code);
        EXPECT_EQ(page->getNameToggle()->getButton(0)->getString(), step.shown);
        EXPECT_EQ(GlobalSettings::getInstance()->getPlayerName(), step.kept);
        EXPECT_TRUE(page->isVisible()) << "the keys typed; none left the page";
    }
    if (user != nullptr)
        ::setenv("USER", saved.c_str(), 1);
    else
        ::unsetenv("USER");
}

}  // namespace
