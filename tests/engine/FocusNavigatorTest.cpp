// Keyboard focus over a running scene: reading order and wrap, what is skipped, pressing as a tap
// does, focus groups owning the arrows, Escape and Enter in a group, the mark that only a key
// shows and the mouse hides, and the wheel going to what scrolls.
#include "engine/nodes/FocusNavigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventTestScene.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Scrollable.h"
#include "engine/nodes/WheelRouter.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/runtime/InputRouter.h"

namespace engine::testing {
namespace {

// A node that is a focus group and logs its Escape / Enter.
class GroupNode final : public Node, public FocusGroup {
public:
    bool init() override { return Node::init(); }
    bool cancelByKey() override {
        ++cancels;
        return handles;
    }
    bool confirmByKey() override {
        ++confirms;
        return handles;
    }
    int cancels = 0;
    int confirms = 0;
    bool handles = true;
};

class FocusNavigatorTest : public EventTestScene {
protected:
    void SetUp() override {
        EventTestScene::SetUp();
        m_navigator.attach(*dispatcher());
        // Whatever the navigator lets through reaches the screen.
        auto* screen = EventListenerKeyboard::create();
        screen->onKeyReleased = [this](KeyCode code, Event*) {
            m_log.push_back("screen:" + std::to_string(static_cast<int>(code)));
        };
        dispatcher()->addEventListenerWithFixedPriority(screen, 10);
    }
    void TearDown() override {
        m_navigator.detach();
        EventTestScene::TearDown();
    }
    // A 20 x 10 item named `name` centred at (x, y) of the window, in `menu`.
    MenuItem* item(Menu* menu, const std::string& name, float x, float y) {
        MenuItem* it = MenuItem::create([this, name](Ref*) { m_log.push_back("pressed:" + name); });
        it->setContentSize(Size(20, 10));
        it->setPosition(x, y);
        it->setFocusMarkCallback(
            [this, name](bool on) { m_log.push_back((on ? "mark:" : "unmark:") + name); });
        it->setName(name);
        menu->addChild(it);
        return it;
    }
    Menu* menu(Node* parent = nullptr) {
        Menu* m = Menu::create();
        m->setPosition(0, 0);
        (parent != nullptr ? parent : m_scene)->addChild(m);
        return m;
    }
    void key(KeyCode code) {
        dispatcher()->dispatchKeyEvent(code, true);
        dispatcher()->dispatchKeyEvent(code, false);
    }
    std::string focused() const {
        return m_navigator.getFocused() != nullptr && m_navigator.isMarkShown()
                   ? m_navigator.getFocused()->getName()
                   : "";
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (Node* n : m_navigator.candidates())
            names.push_back(n->getName());
        return names;
    }
    FocusNavigator m_navigator;
};

TEST_F(FocusNavigatorTest, TabWalksTheItemsInReadingOrderAndWraps) {
    // Added out of order: rows from the top, each from the left; a small rise is the same row.
    Menu* m = menu();
    item(m, "bottom", 50, 100);
    item(m, "topRight", 150, 300);
    item(m, "topLeft", 50, 302);
    item(m, "middle", 100, 200);
    EXPECT_EQ(order(), (std::vector<std::string>{"topLeft", "topRight", "middle", "bottom"}));
    const struct {
        KeyCode key;
        const char* focused;
    } steps[] = {
        {KeyCode::TAB, "topLeft"},     {KeyCode::TAB, "topRight"}, {KeyCode::TAB, "middle"},
        {KeyCode::TAB, "bottom"},      {KeyCode::TAB, "topLeft"},  // wraps forward
        {KeyCode::BACK_TAB, "bottom"},                             // and back
        {KeyCode::BACK_TAB, "middle"},
    };
    for (const auto& step : steps) {
        key(step.key);
        EXPECT_EQ(focused(), step.focused);
    }
    // Tab was the navigator's, never the screen's.
    for (const std::string& line : m_log)
        EXPECT_EQ(line.rfind("screen:", 0), std::string::npos) << line;
}

TEST_F(FocusNavigatorTest, SkipsDisabledHiddenAndDisabledMenus) {
    Menu* m = menu();
    item(m, "a", 50, 300);
    item(m, "off", 50, 250)->setEnabled(false);
    item(m, "hidden", 50, 200)->setVisible(false);
    item(m, "b", 50, 150);
    Menu* hiddenMenu = menu();
    item(hiddenMenu, "inHiddenMenu", 50, 120);
    hiddenMenu->setVisible(false);
    Menu* offMenu = menu();
    item(offMenu, "inOffMenu", 50, 110);
    offMenu->setEnabled(false);
    MenuItem* mute = MenuItem::create();  // no callback: pressing it would do nothing
    mute->setContentSize(Size(20, 10));
    mute->setPosition(50, 100);
    m->addChild(mute);
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b"}));
    key(KeyCode::TAB);
    key(KeyCode::TAB);
    EXPECT_EQ(focused(), "b");
    // An item hidden while focused drops out; the next key starts from the first again.
    m->getChildByName("b")->setVisible(false);
    key(KeyCode::TAB);
    EXPECT_EQ(focused(), "a");
}

TEST_F(FocusNavigatorTest, EnterAndSpacePressTheFocusedItemAsATapDoes) {
    Menu* m = menu();
    MenuItem* a = item(m, "a", 50, 300);
    item(m, "b", 50, 200);
    // With nothing shown, Enter outside a group is the screen's.
    key(KeyCode::ENTER);
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"screen:" + std::to_string(static_cast<int>(KeyCode::ENTER))}));
    m_log.clear();
    key(KeyCode::TAB);
    key(KeyCode::ENTER);
    key(KeyCode::TAB);
    key(KeyCode::SPACE);
    EXPECT_EQ(m_log, (std::vector<std::string>{"mark:a", "pressed:a", "unmark:a", "mark:b", "pressed:b"}));
    EXPECT_FALSE(a->isSelected());  // let go after the press, as after a tap
    // A disabled menu takes no key presses, as it takes no taps.
    m_log.clear();
    m->setEnabled(false);
    key(KeyCode::ENTER);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "pressed:b"), 0);
}

TEST_F(FocusNavigatorTest, TheArrowsMoveTheFocusOnlyInsideAGroup) {
    Menu* screen = menu();
    item(screen, "screenButton", 50, 50);
    const std::string up = "screen:" + std::to_string(static_cast<int>(KeyCode::UP_ARROW));
    // No group: the arrows are the screen's (a board moves), Tab still reaches the button.
    key(KeyCode::UP_ARROW);
    EXPECT_EQ(m_log, std::vector<std::string>{up});
    EXPECT_EQ(focused(), "");
    key(KeyCode::TAB);
    EXPECT_EQ(focused(), "screenButton");
    // A shown group in front: only its items, and Down / Up move among them.
    auto* group = makeAutoreleased<GroupNode>();
    m_scene->addChild(group, 5);
    Menu* page = menu(group);
    item(page, "first", 50, 300);
    item(page, "second", 50, 200);
    EXPECT_EQ(order(), (std::vector<std::string>{"first", "second"}));
    m_log.clear();
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focused(), "first");
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focused(), "second");
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focused(), "first");
    key(KeyCode::UP_ARROW);
    EXPECT_EQ(focused(), "second");
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), up), 0);
    // Left and Right still go on.
    key(KeyCode::LEFT_ARROW);
    EXPECT_EQ(m_log.back(), "screen:" + std::to_string(static_cast<int>(KeyCode::LEFT_ARROW)));
    // Hidden, the group lets go of the arrows again.
    group->setVisible(false);
    m_log.clear();
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(m_log.back(), "screen:" + std::to_string(static_cast<int>(KeyCode::DOWN_ARROW)));
}

TEST_F(FocusNavigatorTest, EscapeAndEnterGoToTheGroupWhenItHandlesThem) {
    auto* group = makeAutoreleased<GroupNode>();
    m_scene->addChild(group);
    Menu* page = menu(group);
    item(page, "ok", 50, 300);
    const std::string back = "screen:" + std::to_string(static_cast<int>(KeyCode::BACK));
    key(KeyCode::BACK);
    key(KeyCode::ENTER);  // no focus shown: the group's confirm
    EXPECT_EQ(group->cancels, 1);
    EXPECT_EQ(group->confirms, 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), back), 0);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "pressed:ok"), 0);
    // A group that does not handle them: Escape goes on, Enter shows the focus on its first item.
    group->handles = false;
    key(KeyCode::BACK);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), back), 1);
    key(KeyCode::ENTER);
    EXPECT_EQ(focused(), "ok");
    key(KeyCode::ENTER);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "pressed:ok"), 1);
}

TEST_F(FocusNavigatorTest, TheMarkAppearsWithAKeyAndGoesWithTheMouse) {
    Menu* m = menu();
    MenuItem* a = item(m, "a", 50, 300);
    item(m, "b", 50, 200);
    EXPECT_FALSE(a->isFocusMarked());
    key(KeyCode::TAB);
    EXPECT_TRUE(a->isFocusMarked());
    // A pointer move hides it...
    NotificationCenter::getInstance()->postNotification(InputRouter::kPointerMovedNotification);
    EXPECT_FALSE(a->isFocusMarked());
    EXPECT_FALSE(m_navigator.isMarkShown());
    // ...the next key brings it back where it was, not one further.
    key(KeyCode::TAB);
    EXPECT_EQ(focused(), "a");
    // A touch anywhere hides it too.
    dispatcher()->handleTouchesBegin({{0, Vec2(400, 400)}});
    dispatcher()->handleTouchesEnd({{0, Vec2(400, 400)}});
    EXPECT_FALSE(a->isFocusMarked());
    // Detached, the mark goes and keys pass.
    key(KeyCode::TAB);
    m_navigator.detach();
    EXPECT_FALSE(a->isFocusMarked());
}

// A scrollable that logs its turns.
class ScrollNode final : public Node, public Scrollable {
public:
    bool init() override { return Node::init(); }
    bool scrollBy(int steps) override {
        turns.push_back(steps);
        return true;
    }
    std::vector<int> turns;
};

TEST_F(FocusNavigatorTest, TheWheelGoesToWhatScrollsUnderThePointerOrElseInFront) {
    auto* back = makeAutoreleased<ScrollNode>();
    back->setContentSize(Size(100, 100));
    back->setPosition(0, 0);
    m_scene->addChild(back, 1);
    auto* front = makeAutoreleased<ScrollNode>();
    front->setContentSize(Size(100, 100));
    front->setPosition(200, 0);
    m_scene->addChild(front, 2);
    EXPECT_TRUE(WheelRouter::scroll(*m_scene, Vec2(50, 50), 1));    // under the pointer
    EXPECT_TRUE(WheelRouter::scroll(*m_scene, Vec2(250, 50), -1));  // under the pointer
    EXPECT_TRUE(WheelRouter::scroll(*m_scene, Vec2(500, 500), 2));  // under nothing: the front one
    EXPECT_EQ(back->turns, std::vector<int>{1});
    EXPECT_EQ(front->turns, (std::vector<int>{-1, 2}));
    front->setVisible(false);  // a hidden one never scrolls
    EXPECT_TRUE(WheelRouter::scroll(*m_scene, Vec2(250, 50), 3));
    EXPECT_EQ(back->turns, (std::vector<int>{1, 3}));
    back->setVisible(false);
    EXPECT_FALSE(WheelRouter::scroll(*m_scene, Vec2(50, 50), 1));
    // The wheel is the mouse in use: it hides the focus mark.
    Menu* m = menu();
    MenuItem* a = item(m, "a", 50, 300);
    key(KeyCode::TAB);
    ASSERT_TRUE(a->isFocusMarked());
    InputRouter::deliver({InputEvent::wheel(Vec2(50, 50), 1)}, *dispatcher());
    EXPECT_FALSE(a->isFocusMarked());
}

}  // namespace
}  // namespace engine::testing
