// Menus of sprite items driven by touches: press on an enabled visible item, leaving and coming
// back, activation only on release inside the pressed item, swallowing, disabled items and menus,
// the images shown per state, and callbacks that tear the menu down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

namespace engine::testing {
namespace {

// Drives a two-item menu with scripted single-finger touches sent straight to the event
// dispatcher, and checks which item callbacks ran. The fixture builds a running scene with the
// menu on it, plus a listener on the scene itself that notes touches the menu let through. The
// parameterised test replays one table row per run; the remaining tests use the same fixture and
// split a gesture over several run() calls to inspect the state in mid-press. Activations and the
// behind flag accumulate for the whole of a test, so later expectations include earlier taps.
enum class Phase { Down, Move, Up, Cancel };

struct Step {
    Phase phase;
    Vec2 at;
};

struct MenuCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> activated;
    // Sticky for the whole script: one Down that the menu does not claim is enough to make it
    // true.
    bool behindReceivesTouch;  // a listener behind the menu got the touch
};

// Item "left" spans (40..60, 45..55) and item "right" (140..160, 45..55) in the window.
const Vec2 kLeft{50, 50};
// The exact corner of "left": 50 + 20/2 = 60 and 50 + 10/2 = 55, so the tap on it requires the
// item's bounds to be inclusive.
const Vec2 kLeftEdge{60, 55};
const Vec2 kRight{150, 50};
const Vec2 kNowhere{100, 200};

// Every script ends in Up or Cancel, because the test expects no item to be selected afterwards.
const MenuCase kMenuCases[] = {
    {"tap", {{Phase::Down, kLeft}, {Phase::Up, kLeft}}, {"left"}, false},
    {"tap on the edge", {{Phase::Down, kLeftEdge}, {Phase::Up, kLeftEdge}}, {"left"}, false},
    {"drag within", {{Phase::Down, kLeft}, {Phase::Move, {45, 48}}, {Phase::Up, {45, 48}}}, {"left"}, false},
    {"leave and release outside",
     {{Phase::Down, kLeft}, {Phase::Move, kNowhere}, {Phase::Up, kNowhere}},
     {},
     false},
    {"leave and come back",
     {{Phase::Down, kLeft}, {Phase::Move, kNowhere}, {Phase::Move, kLeft}, {Phase::Up, kLeft}},
     {"left"},
     false},
    {"drag onto another item", {{Phase::Down, kLeft}, {Phase::Move, kRight}, {Phase::Up, kRight}}, {}, false},
    {"cancelled", {{Phase::Down, kLeft}, {Phase::Cancel, kLeft}}, {}, false},
    {"miss passes through", {{Phase::Down, kNowhere}, {Phase::Up, kLeft}}, {}, true},
    {"two taps",
     {{Phase::Down, kRight}, {Phase::Up, kRight}, {Phase::Down, kLeft}, {Phase::Up, kLeft}},
     {"right", "left"},
     false},
};

class MenuTouchTest : public SceneGraphTest, public ::testing::WithParamInterface<MenuCase> {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        Director* director = Director::getInstance();
        m_scene = Scene::create();
        director->runWithScene(m_scene);
        m_menu = Menu::create();
        // A new menu sits at the window's centre; moving it to the origin makes item positions
        // equal window coordinates, which the touch constants rely on.
        m_menu->setPosition(0, 0);
        m_scene->addChild(m_menu, 1);
        m_leftItem = addItem("left", kLeft);
        m_rightItem = addItem("right", kRight);

        // Behind the menu in draw order, so after it in touch order.
        auto* behind = EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](Touch*, Event*) {
            m_behindTouched = true;
            // Returning false leaves the touch unclaimed, so the listener only records that a Down
            // got this far.
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(behind, m_scene);
    }

    MenuItemSprite* addItem(const std::string& name, const Vec2& position) {
        Texture2D* texture = makeTexture(20, 10);
        // The three sprites share a texture but are separate nodes, so tests can tell the shown
        // state by each one's visibility. The callback captures the name by value because the
        // caller's temporary string is gone long before a tap.
        MenuItemSprite* item =
            MenuItemSprite::create(Sprite::createWithTexture(texture), Sprite::createWithTexture(texture),
                                   Sprite::createWithTexture(texture), [this, name](Ref* sender) {
                                       m_activated.push_back(name);
                                       m_senders.push_back(sender);
                                   });
        item->setPosition(position);
        m_menu->addChild(item);
        return item;
    }

    void run(const std::vector<Step>& steps) {
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        for (const Step& step : steps) {
            // Every step uses touch id 0, so consecutive steps count as the same finger, even
            // across separate run() calls.
            const EventDispatcher::TouchPoints points{{0, step.at}};
            switch (step.phase) {
                case Phase::Down:
                    dispatcher->handleTouchesBegin(points);
                    break;
                case Phase::Move:
                    dispatcher->handleTouchesMove(points);
                    break;
                case Phase::Up:
                    dispatcher->handleTouchesEnd(points);
                    break;
                case Phase::Cancel:
                    dispatcher->handleTouchesCancel(points);
                    break;
            }
        }
    }

    // Declared first, so it exists before SetUp creates any node and goes after the other members.
    // The node pointers below are not retained by the fixture; a test that drains the pool must
    // not use those of nodes it has detached.
    AutoreleasePool m_pool;
    Scene* m_scene = nullptr;
    Menu* m_menu = nullptr;
    MenuItemSprite* m_leftItem = nullptr;
    MenuItemSprite* m_rightItem = nullptr;
    std::vector<std::string> m_activated;
    std::vector<Ref*> m_senders;
    bool m_behindTouched = false;
};

TEST_P(MenuTouchTest, ActivatesOnlyOnReleaseInsideThePressedItem) {
    const MenuCase& c = GetParam();
    run(c.steps);
    EXPECT_EQ(m_activated, c.activated);
    EXPECT_EQ(m_behindTouched, c.behindReceivesTouch);
    EXPECT_FALSE(m_leftItem->isSelected());
    EXPECT_FALSE(m_rightItem->isSelected());
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
}

// Test names may hold only letters, digits and underscores, so "two taps" becomes "two_taps". Row
// names must stay distinct after this.
INSTANTIATE_TEST_SUITE_P(Cases, MenuTouchTest, ::testing::ValuesIn(kMenuCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ')
            ch = '_';
    return name;
});

using MenuTest = MenuTouchTest;

// A plain TEST_F on the parameterised fixture has no parameter, so its body must not call
// GetParam().
TEST_F(MenuTest, SelectionFollowsTheFingerAndShowsTheSelectedImage) {
    run({{Phase::Down, kLeft}});
    EXPECT_TRUE(m_leftItem->isSelected());
    EXPECT_EQ(m_menu->getSelectedItem(), m_leftItem);
    EXPECT_TRUE(m_leftItem->getSelectedImage()->isVisible());
    EXPECT_FALSE(m_leftItem->getNormalImage()->isVisible());
    run({{Phase::Move, kNowhere}});
    EXPECT_FALSE(m_leftItem->isSelected());
    EXPECT_TRUE(m_leftItem->getNormalImage()->isVisible());
    run({{Phase::Move, kLeft}});
    EXPECT_TRUE(m_leftItem->isSelected());
    run({{Phase::Up, kLeft}});
    ASSERT_EQ(m_senders.size(), 1u);
    EXPECT_EQ(m_senders[0], m_leftItem);
    EXPECT_EQ(m_behindTouched, false);  // swallowed
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndDisabledMenusIgnoreTouches) {
    m_leftItem->setEnabled(false);
    EXPECT_TRUE(m_leftItem->getDisabledImage()->isVisible());
    EXPECT_FALSE(m_leftItem->getNormalImage()->isVisible());
    m_rightItem->setVisible(false);
    run({{Phase::Down, kLeft}, {Phase::Up, kLeft}, {Phase::Down, kRight}, {Phase::Up, kRight}});
    EXPECT_TRUE(m_activated.empty());
    // The flag stays set from here on, so the later presses in this test are judged by activations
    // alone.
    EXPECT_TRUE(m_behindTouched);

    m_leftItem->setEnabled(true);
    EXPECT_TRUE(m_leftItem->getNormalImage()->isVisible());
    m_menu->setEnabled(false);
    run({{Phase::Down, kLeft}, {Phase::Up, kLeft}});
    EXPECT_TRUE(m_activated.empty());

    // Disabling the menu mid-press lets the item go without activating it.
    m_menu->setEnabled(true);
    run({{Phase::Down, kLeft}});
    m_menu->setEnabled(false);
    EXPECT_FALSE(m_leftItem->isSelected());
    run({{Phase::Up, kLeft}});
    EXPECT_TRUE(m_activated.empty());

    // A hidden menu is not touchable at all.
    m_menu->setEnabled(true);
    m_menu->setVisible(false);
    run({{Phase::Down, kLeft}, {Phase::Up, kLeft}});
    EXPECT_TRUE(m_activated.empty());
}

TEST_F(MenuTest, FrontMostItemWinsWhereItemsOverlap) {
    // "right" now spans 45..65 across, so a touch at x = 50 lies inside both items.
    m_rightItem->setPosition(kLeft + Vec2(5, 0));
    run({{Phase::Down, kLeft}, {Phase::Up, kLeft}});
    EXPECT_EQ(m_activated, (std::vector<std::string>{"right"}));  // added later: drawn on top
    m_leftItem->setLocalZOrder(5);
    run({{Phase::Down, kLeft}, {Phase::Up, kLeft}});
    EXPECT_EQ(m_activated, (std::vector<std::string>{"right", "left"}));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuAndItems) {
    int destroyed = 0;
    // This replaces the recording callback, so the tap leaves m_activated empty. The menu is
    // detached while it is still handling the release.
    m_leftItem->setCallback([&](Ref*) { m_menu->removeFromParent(); });
    ProbeNode* probe = ProbeNode::create("probe", nullptr, &destroyed);
    m_menu->addChild(probe);
    run({{Phase::Down, kLeft}, {Phase::Up, kLeft}});
    EXPECT_EQ(m_menu->getParent(), nullptr);
    EXPECT_EQ(destroyed, 0);  // the pool still holds the nodes
    // The fixture's pool outlives the local counter, so the probe has to die here, while its
    // pointer to the counter is still valid.
    m_pool.drain();
    EXPECT_EQ(destroyed, 1);
    // Touches after the menu went reach nothing of it.
    run({{Phase::Down, kLeft}, {Phase::Up, kLeft}});
    // The menu swallowed the first tap, so only the second can have set the flag.
    EXPECT_TRUE(m_behindTouched);
}

TEST_F(MenuTest, RemovingThePressedItemEndsThePress) {
    run({{Phase::Down, kLeft}});
    // The pool still holds the item, so it is detached but not yet destroyed when the release
    // arrives.
    m_leftItem->removeFromParent();
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
    run({{Phase::Up, kLeft}});
    EXPECT_TRUE(m_activated.empty());
    // The menu takes new presses afterwards.
    run({{Phase::Down, kRight}, {Phase::Up, kRight}});
    EXPECT_EQ(m_activated, (std::vector<std::string>{"right"}));
}

TEST_F(MenuTest, IsALayerCentredOnTheWindowByDefault) {
    Menu* menu = Menu::create();
    // Half the window's width and height, which corresponds to a 400 by 300 window.
    EXPECT_EQ(menu->getPosition(), Vec2(200, 150));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_STREQ(menu->getDescription(), "Menu");
    // An item takes the normal image's size; missing selected / disabled images fall back to it.
    MenuItemSprite* item = MenuItemSprite::create(Sprite::createWithTexture(makeTexture(4, 4)), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(4, 4));
    // With no selected image given, selecting must leave the normal one visible, or the item would
    // vanish while pressed.
    item->selected();
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    Menu* single = Menu::createWithItem(item);
    EXPECT_EQ(single->getChildrenCount(), 1u);
    // A null item yields an empty menu rather than a null pointer.
    EXPECT_EQ(Menu::createWithItem(nullptr)->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
