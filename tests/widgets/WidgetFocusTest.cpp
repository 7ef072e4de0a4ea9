// The alert and the buttons by keyboard: Enter confirms and Escape cancels an alert as taps on its
// buttons do, the focus stays inside a shown alert and wraps there, and sprite buttons take the
// focus with a frame in the style's colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../style/StyleTestSupport.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/FocusNavigator.h"
#include "engine/nodes/Scene.h"
#include "style/StyleManager.h"
#include "widgets/AlertLayer.h"
#include "widgets/LabelButton.h"
#include "widgets/SpriteButton.h"

namespace {

// Drives an alert and sprite buttons through key events and checks which one has the focus and
// which callback ran. The fixture attaches a FocusNavigator to the director's dispatcher, and
// key() sends presses and releases into that dispatcher. Callbacks of the alert and of the button
// behind it write a word to the log, so a test can compare the whole sequence. The navigator is
// tied to the dispatcher, so it attaches once the director runs a scene and detaches before the
// director is destroyed.
class WidgetFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        StyleManager::getInstance()->setStyle(Styles::DAY);
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        engine::Director::getInstance()->mainLoop(0.f);
        navigator.attach(*engine::Director::getInstance()->getEventDispatcher());
    }
    void TearDown() override {
        // Comes first, while the dispatcher still exists; destroyInstance() below ends the
        // director it belongs to.
        navigator.detach();
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director::destroyInstance();
    }
    // Sends the press and the release together, as one full stroke, so no key is still down when
    // the next one is sent.
    static void key(engine::KeyCode code) {
        engine::EventDispatcher* keys = engine::Director::getInstance()->getEventDispatcher();
        keys->dispatchKeyEvent(code, true);
        keys->dispatchKeyEvent(code, false);
    }
    // Builds the two-button restart alert and shows it. An alert starts hidden, so show() is part
    // of the setup, and depth 99 puts it above the screen's button at depth 1.
    AlertLayer* alert() {
        AlertLayer* a = AlertLayer::createLayer(
            engine::Size{440.f, 440.f}, LABELS::ALERT_TITLE, LOCALITYC::RESTART_TITLE,
            LABELS::ALERT_CONFIRM_BUTTON, LOCALITYC::RESTART_YES, LABELS::ALERT_CANCEL_BUTTON,
            LOCALITYC::RESTART_NO, [this](engine::Ref*) { log.push_back("confirm"); },
            [this](engine::Ref*) { log.push_back("cancel"); });
        a->setPosition(320.f, 480.f);
        m_scene->addChild(a, 99);
        a->show();
        return a;
    }
    // A button of the screen behind the alert.
    void screenButton() {
        // It logs "behind", so a key that gets past a shown alert leaves a trace in the log.
        LabelButton* behind = LabelButton::createButton(LABELS::ALERT_CONFIRM_BUTTON, LOCALITYC::RESTART_YES,
                                                        [this](engine::Ref*) { log.push_back("behind"); });
        behind->setPosition(320.f, 900.f);
        m_scene->addChild(behind, 1);
    }
    // Climbs from the focused node through its parents to the nearest LabelButton, so the focus
    // may sit on a node inside the button. Returns an empty string when nothing is focused, the
    // mark is hidden or no LabelButton is found.
    std::string focusedText() const {
        for (engine::Node* n = navigator.getFocused(); n != nullptr && navigator.isMarkShown();
             n = n->getParent())
            if (auto* button = dynamic_cast<LabelButton*>(n))
                return button->getString();
        return "";
    }

    engine::Scene* m_scene = nullptr;  // weak: the director runs it
    engine::FocusNavigator navigator;
    // The words in the order the callbacks ran. The callbacks reach it through `this`, so the
    // fixture has to outlive the buttons.
    std::vector<std::string> log;
};

TEST_F(WidgetFocusTest, EnterConfirmsAndEscapeCancelsAnAlertAsItsButtonsDo) {
    // Two Tabs go to confirm, then cancel. Three Downs go to confirm, cancel and around to confirm
    // again. Escape arrives as the key code BACK.
    const struct {
        const char* what;
        std::vector<engine::KeyCode> keys;
        std::vector<std::string> log;
    } cases[] = {
        {"Enter with no focus shown confirms", {engine::KeyCode::ENTER}, {"confirm"}},
        {"Escape cancels", {engine::KeyCode::BACK}, {"cancel"}},
        {"Tab to the cancel button, then Enter",
         {engine::KeyCode::TAB, engine::KeyCode::TAB, engine::KeyCode::ENTER},
         {"cancel"}},
        {"Down wraps back to confirm, Space presses it",
         {engine::KeyCode::DOWN_ARROW, engine::KeyCode::DOWN_ARROW, engine::KeyCode::DOWN_ARROW,
          engine::KeyCode::SPACE},
         {"confirm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so words from the case before have to go first.
        log.clear();
        screenButton();
        alert();
        for (engine::KeyCode code : c.keys)
            key(code);
        // The full log is compared: a second call of the callback or a press of the button behind
        // would fail as well.
        EXPECT_EQ(log, c.log);
        // Both close the alert, as the taps do.
        EXPECT_EQ(m_scene->getChildByTag(AlertLayer::ALERT_TAG), nullptr);
        // Takes away the screen's button too, so the next case does not start with two of them.
        m_scene->removeAllChildren();
    }
}

TEST_F(WidgetFocusTest, AShownAlertKeepsTheFocusToItself) {
    screenButton();
    AlertLayer* a = alert();
    std::vector<std::string> seen;
    // The alert has two buttons, so the third Tab shows the wrap.
    for (int i = 0; i < 3; ++i) {
        key(engine::KeyCode::TAB);
        seen.push_back(focusedText());
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{a->getConfirmButton()->getString(), a->getCancelButton()->getString(),
                                        a->getConfirmButton()->getString()}));
    // Hidden, the screen's button is reachable again.
    a->setVisible(false);
    key(engine::KeyCode::TAB);
    key(engine::KeyCode::ENTER);
    // Tab has to land on the screen's button. Had it stayed with the hidden alert, Enter would
    // have logged "confirm".
    EXPECT_EQ(log, std::vector<std::string>{"behind"});
}

TEST_F(WidgetFocusTest, SpriteButtonsTakeTheFocusAndArePressedAsByATap) {
    // The enabled button adds 1 and the disabled one 100, so the total tells which ran: 1 is one
    // press of the enabled button, 101 would be both.
    int presses = 0;
    SpriteButton* button = SpriteButton::createButton(TEXTURES::APP_ICON, [&](engine::Ref*) { ++presses; });
    ASSERT_NE(button, nullptr);
    button->setTouchSize(engine::Size{80.f, 60.f});
    button->setPosition(100.f, 100.f);
    m_scene->addChild(button);
    SpriteButton* off = SpriteButton::createButton(TEXTURES::APP_ICON, [&](engine::Ref*) { presses += 100; });
    off->setPosition(300.f, 100.f);
    off->setButtonEnabled(false);
    m_scene->addChild(off);
    key(engine::KeyCode::TAB);
    EXPECT_EQ(navigator.getFocused(), button);
    // The mark is checked for null before use, since the lines below read its visibility and
    // colour.
    ASSERT_NE(button->getFocusMark(), nullptr);
    EXPECT_TRUE(button->getFocusMark()->isVisible());
    EXPECT_EQ(button->getFocusMark()->getColor(),
              StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::FOCUS_MARK_LAYER));
    key(engine::KeyCode::TAB);  // the disabled one is skipped: the focus stays
    EXPECT_EQ(navigator.getFocused(), button);
    key(engine::KeyCode::ENTER);
    EXPECT_EQ(presses, 1);
    // key() also sent the release, so the button must not be left looking pressed.
    EXPECT_FALSE(button->getIsSelected());
    // A touch hides the frame.
    engine::Director::getInstance()->getEventDispatcher()->handleTouchesBegin(
        {{0, engine::Vec2(500.f, 500.f)}});
    engine::Director::getInstance()->getEventDispatcher()->handleTouchesEnd(
        {{0, engine::Vec2(500.f, 500.f)}});
    // The touch at (500, 500) is far from the button at (100, 100), so it is the touch itself that
    // hides the frame and not a press. The mark object is still there, only invisible.
    EXPECT_FALSE(button->getFocusMark()->isVisible());
}

}  // namespace
