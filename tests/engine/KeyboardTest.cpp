// Key routing: front-most first, pressed and released handlers, stopping, and the global switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventTestScene.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/KeyCode.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Saved game data and the game's key handling compare these numbers.
static_assert(static_cast<int>(KeyCode::BACK) == 6);
static_assert(static_cast<int>(KeyCode::MENU) == 18);
// Both runs are inclusive: 26 letters put Z 25 above A, and ten digits put 9 nine above 0. An
// entry that shifts the end of either run stops the build.
static_assert(static_cast<int>(KeyCode::KEY_Z) - static_cast<int>(KeyCode::KEY_A) == 25);
static_assert(static_cast<int>(KeyCode::KEY_9) - static_cast<int>(KeyCode::KEY_0) == 9);

// Adds key loggers to the shared event scene. takeLog() has to hand over the entries and leave the
// log empty, since one test compares it twice and expects just the newer entries the second time.
class KeyboardTest : public testing::EventTestScene {
protected:
    // Logs "<name>:<down|up><code>"; stops the event on `stopOn`.
    EventListenerKeyboard* addKeyLogger(const std::string& name, Node* node, int fixedPriority = 0,
                                        KeyCode stopOn = KeyCode::NONE) {
        auto* listener = EventListenerKeyboard::create();
        // The outer lambda fixes the phase text and returns the real handler. Name and stop key
        // are captured by value because the handlers run after this method has returned.
        auto logger = [this, name, stopOn](const char* phase) {
            return [this, name, stopOn, phase](KeyCode code, Event* event) {
                EXPECT_EQ(event->getType(), Event::Type::KEYBOARD);
                EXPECT_EQ(static_cast<EventKeyboard*>(event)->getKeyCode(), code);
                m_log.push_back(name + ":" + phase + std::to_string(static_cast<int>(code)));
                // Stopping comes after logging, so a listener that stops a key still shows up in
                // the log itself.
                if (code == stopOn)
                    event->stopPropagation();
            };
        };
        listener->onKeyPressed = logger("down");
        listener->onKeyReleased = logger("up");
        // A node selects scene-graph order and fixedPriority is then ignored; without one, the
        // number alone decides the place.
        if (node != nullptr) {
            EXPECT_TRUE(dispatcher()->addEventListenerWithSceneGraphPriority(listener, node));
        } else {
            EXPECT_TRUE(dispatcher()->addEventListenerWithFixedPriority(listener, fixedPriority));
        }
        return listener;
    }
};

TEST_F(KeyboardTest, RoutedInDispatchOrderWithPressAndRelease) {
    // Registered out of order, so the expected sequence cannot come from registration: fixed -10
    // first, then the node added with 5 before the one with 0, then fixed 10.
    addKeyLogger("late", nullptr, 10);
    addKeyLogger("back", addNode(nullptr, 0));
    addKeyLogger("front", addNode(nullptr, 5));
    addKeyLogger("early", nullptr, -10);
    dispatcher()->dispatchKeyEvent(KeyCode::LEFT_ARROW, true);
    dispatcher()->dispatchKeyEvent(KeyCode::LEFT_ARROW, false);
    const std::string left = std::to_string(static_cast<int>(KeyCode::LEFT_ARROW));
    EXPECT_EQ(takeLog(),
              (Log{"early:down" + left, "front:down" + left, "back:down" + left, "late:down" + left,
                   "early:up" + left, "front:up" + left, "back:up" + left, "late:up" + left}));
}

TEST_F(KeyboardTest, HandlerThatStopsTheKeyHidesItFromTheRest) {
    addKeyLogger("back", addNode(nullptr, 0));
    addKeyLogger("promo", addNode(nullptr, 100), 0, KeyCode::BACK);
    dispatcher()->dispatchKeyEvent(KeyCode::BACK, false);
    // Stopping BACK ends that one event only. MENU is not the stop key, so it reaches both
    // listeners.
    dispatcher()->dispatchKeyEvent(KeyCode::MENU, false);
    EXPECT_EQ(takeLog(), (Log{"promo:up6", "promo:up18", "back:up18"}));
}

TEST_F(KeyboardTest, OnlyReceivingListenersGetKeys) {
    struct Case {
        const char* label;
        void (*change)(Node*, EventListener*);
    };
    // Captureless lambdas convert to plain function pointers, so each change works only on its
    // arguments or on the Director.
    const Case cases[] = {
        {"switch off",
         [](Node*, EventListener*) { Director::getInstance()->getEventDispatcher()->setEnabled(false); }},
        {"hidden", [](Node* n, EventListener*) { n->setVisible(false); }},
        {"paused", [](Node* n, EventListener*) { n->pause(); }},
        {"disabled", [](Node*, EventListener* l) { l->setEnabled(false); }},
        {"removed", [](Node* n, EventListener*) { n->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The "switch off" row leaves the dispatcher disabled; without this the later rows would
        // pass whatever their own change did.
        dispatcher()->setEnabled(true);
        Node* node = addNode(nullptr);
        EventListener* listener = addKeyLogger("k", node);
        c.change(node, listener);
        dispatcher()->dispatchKeyEvent(KeyCode::MENU, false);
        EXPECT_TRUE(takeLog().empty());
        dispatcher()->removeAllEventListeners();
        m_scene->removeAllChildren();
    }
}

TEST_F(KeyboardTest, MissingHandlersAndListenersAddedDuringAKey) {
    // onKeyPressed stays unset, so the SPACE press must be passed over without a call.
    auto* releaseOnly = EventListenerKeyboard::create();
    releaseOnly->onKeyReleased = [this](KeyCode, Event*) {
        m_log.push_back("release");
        // True only for the first release. By ENTER there are two listeners, so no third is added.
        if (dispatcher()->getEventListenerCount() == 1)
            addKeyLogger("added", addNode(nullptr, 10));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(releaseOnly, addNode(nullptr));
    dispatcher()->dispatchKeyEvent(KeyCode::SPACE, true);
    dispatcher()->dispatchKeyEvent(KeyCode::SPACE, false);
    // The new listener is in front but joined during this dispatch, so it first hears ENTER.
    EXPECT_EQ(takeLog(), (Log{"release"}));
    dispatcher()->dispatchKeyEvent(KeyCode::ENTER, false);
    EXPECT_EQ(takeLog(), (Log{"added:up10", "release"}));
}

}  // namespace
}  // namespace engine
