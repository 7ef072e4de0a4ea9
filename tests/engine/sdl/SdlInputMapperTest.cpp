/*
 * Feeds hand-built SDL mouse, finger and key events to an SdlInputMapper and compares the
 * InputEvents it returns, so no window or device is needed. The helpers fill in zeroed events, and
 * the fixture gives each test a fresh mapper with a fixed geometry. Within a test the mapper
 * carries state from one call to the next (touches down, Ctrl held, last pointer position), so the
 * order of the map calls matters. The last test goes further and sends the mapped events through
 * InputRouter to real dispatcher listeners.
 */
#include "engine/sdl/SdlInputMapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/runtime/InputRouter.h"

namespace engine {
namespace {

using Type = InputEvent::Type;

// Positions are in window units with y growing downwards. A `which` of SDL_TOUCH_MOUSEID marks a
// mouse event that SDL synthesised from a touch; the default 0 stands for a real mouse.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Unlike the mouse helpers, x and y here are fractions of the window from 0 to 1, as SDL reports
// fingers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The modifier field stays zero, so a held Ctrl is conveyed only by the Ctrl key's own down and up
// events.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// A 100 x 200 window whose drawable is twice as large (a high-DPI display).
class SdlInputMapperTest : public ::testing::Test {
protected:
    // With this geometry a mouse point (x, y) becomes (2x, 400 - 2y): scaled to the drawable, then
    // flipped. Desktop controls are left at their default, off.
    void SetUp() override { mapper.setGeometry(Size(100, 200), Size(200, 400)); }
    SdlInputMapper mapper;
};

// The press at (10, 20) gives x = 10 * 2 = 20 and y = 400 - 20 * 2 = 360.
TEST_F(SdlInputMapperTest, LeftMouseIsTouchZeroInFramePointsFromTheBottomLeft) {
    EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchBegan, 0, Vec2(20, 360))});
    EXPECT_EQ(mapper.map(mouseMotion(50, 100)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchMoved, 0, Vec2(100, 200))});
    EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONUP, 100, 200)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchEnded, 0, Vec2(200, 0))});
    EXPECT_TRUE(mapper.map(mouseMotion(5, 5)).empty());  // hovering is no touch
    EXPECT_EQ(mapper.activeTouchCount(), 0u);
}

TEST_F(SdlInputMapperTest, IgnoresOtherButtonsAndSdlsMouseCopiesOfTouches) {
    EXPECT_TRUE(mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)).empty());
    EXPECT_TRUE(
        mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty());
    // This also shows that the two ignored presses above started no touch, since otherwise this
    // release would end one.
    EXPECT_TRUE(mapper.map(mouseButton(SDL_MOUSEBUTTONUP, 1, 1)).empty());  // up without down
}

// The mirror point is (200 - x, 400 - y) in frame points: the press lands at (50, 300), so its
// twin is at (150, 100).
TEST_F(SdlInputMapperTest, CtrlDragAddsATouchMirroredAboutTheCentre) {
    mapper.map(key(SDL_KEYDOWN, SDLK_LCTRL));
    EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 25, 50)),
              (std::vector<InputEvent>{InputEvent::touch(Type::TouchBegan, 0, Vec2(50, 300)),
                                       InputEvent::touch(Type::TouchBegan, 1, Vec2(150, 100))}));
    EXPECT_EQ(mapper.map(mouseMotion(0, 0)),
              (std::vector<InputEvent>{InputEvent::touch(Type::TouchMoved, 0, Vec2(0, 400)),
                                       InputEvent::touch(Type::TouchMoved, 1, Vec2(200, 0))}));
    // Letting go of Ctrl mid-drag lifts the mirrored finger only.
    EXPECT_EQ(mapper.map(key(SDL_KEYUP, SDLK_LCTRL)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchEnded, 1, Vec2(200, 0))});
    // A key event has no position, so the new mirrored touch starts from the last mouse point: (0,
    // 400) mirrored is (200, 0). Either Ctrl key will do.
    EXPECT_EQ(mapper.map(key(SDL_KEYDOWN, SDLK_RCTRL)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchBegan, 1, Vec2(200, 0))});
    // Releasing the button ends both touches although Ctrl is still held.
    EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONUP, 0, 0)),
              (std::vector<InputEvent>{InputEvent::touch(Type::TouchEnded, 0, Vec2(0, 400)),
                                       InputEvent::touch(Type::TouchEnded, 1, Vec2(200, 0))}));
}

TEST_F(SdlInputMapperTest, FingersGetTheLowestFreeIdAndKeepIt) {
    // 0.5 of 200 is 100, and 400 - 0.25 * 400 is 300.
    EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchBegan, 0, Vec2(100, 300))});
    EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 12, 0.f, 1.f)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchBegan, 1, Vec2(0, 0))});
    EXPECT_EQ(mapper.map(finger(SDL_FINGERUP, 77, 0.5f, 0.5f)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchEnded, 0, Vec2(100, 200))});
    // Finger 12 still reports as touch 1 although id 0 is free again; renumbering it mid-gesture
    // would break the listeners' tracking.
    EXPECT_EQ(mapper.map(finger(SDL_FINGERMOTION, 12, 1.f, 0.f)),
              std::vector<InputEvent>{InputEvent::touch(Type::TouchMoved, 1, Vec2(200, 400))});
    EXPECT_TRUE(mapper.map(finger(SDL_FINGERMOTION, 999, 0.f, 0.f)).empty());  // unknown finger
    // Only finger 12 is still down, so one cancellation is expected, and the mapper must forget
    // the touch as well.
    std::vector<InputEvent> cancelled;
    mapper.cancelAll(cancelled);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].type, Type::TouchCancelled);
    EXPECT_EQ(cancelled[0].touchId, 1);
    EXPECT_EQ(mapper.activeTouchCount(), 0u);
}

TEST_F(SdlInputMapperTest, KeysMapToEngineKeysWithoutRepeats) {
    const struct {
        SDL_Keycode sym;
        InputKey key;
    } cases[] = {
        {SDLK_LEFT, InputKey::Left}, {SDLK_RIGHT, InputKey::Right}, {SDLK_UP, InputKey::Up},
        {SDLK_DOWN, InputKey::Down}, {SDLK_ESCAPE, InputKey::Back}, {SDLK_BACKSPACE, InputKey::Back},
        {SDLK_F1, InputKey::Menu},   {SDLK_MENU, InputKey::Menu},   {SDLK_APPLICATION, InputKey::Menu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        EXPECT_EQ(mapper.map(key(SDL_KEYDOWN, c.sym)),
                  std::vector<InputEvent>{InputEvent::keyEvent(c.key, true)});
        // A held key makes SDL send further downs with `repeat` set; dropping them keeps one press
        // to one event.
        EXPECT_TRUE(mapper.map(key(SDL_KEYDOWN, c.sym, 1)).empty());
        EXPECT_EQ(mapper.map(key(SDL_KEYUP, c.sym)),
                  std::vector<InputEvent>{InputEvent::keyEvent(c.key, false)});
    }
    EXPECT_TRUE(mapper.map(key(SDL_KEYDOWN, SDLK_q)).empty());
}

// What the dispatcher's listeners see from a Ctrl drag and a key: one multi-touch event per phase.
TEST_F(SdlInputMapperTest, RoutedEventsReachTheDispatcherListeners) {
    // The director is a singleton, so start from a new one, without listeners added by earlier
    // tests.
    Director::destroyInstance();
    EventDispatcher& dispatcher = *Director::getInstance()->getEventDispatcher();
    std::vector<std::pair<char, std::vector<int>>> touches;
    auto* multi = EventListenerTouchAllAtOnce::create();
    // The returned callback outlives this call, so it copies `phase` but refers to the test's own
    // `touches`.
    auto record = [&](char phase) {
        return [&touches, phase](const std::vector<Touch*>& list, Event*) {
            std::vector<int> ids;
            for (Touch* t : list)
                ids.push_back(t->getId());
            touches.emplace_back(phase, ids);
        };
    };
    multi->onTouchesBegan = record('b');
    multi->onTouchesMoved = record('m');
    multi->onTouchesEnded = record('e');
    dispatcher.addEventListenerWithFixedPriority(multi, 1);
    std::vector<KeyCode> keys;
    auto* keyboard = EventListenerKeyboard::create();
    // Only releases are recorded, so Escape's down and up add a single entry.
    keyboard->onKeyReleased = [&](KeyCode code, Event*) { keys.push_back(code); };
    dispatcher.addEventListenerWithFixedPriority(keyboard, 2);

    // This overload of map appends, so the whole drag and the key gather in order and are
    // delivered in one batch.
    std::vector<InputEvent> events;
    mapper.map(key(SDL_KEYDOWN, SDLK_LCTRL), events);
    mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), events);
    mapper.map(mouseMotion(20, 20), events);
    mapper.map(mouseButton(SDL_MOUSEBUTTONUP, 20, 20), events);
    mapper.map(key(SDL_KEYDOWN, SDLK_ESCAPE), events);
    mapper.map(key(SDL_KEYUP, SDLK_ESCAPE), events);
    InputRouter::deliver(events, dispatcher);

    using Seen = std::vector<std::pair<char, std::vector<int>>>;
    // Each phase arrives as one call carrying ids 0 and 1, not as a call per touch.
    EXPECT_EQ(touches, (Seen{{'b', {0, 1}}, {'m', {0, 1}}, {'e', {0, 1}}}));
    EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::BACK});
    // The listeners refer to this test's local vectors, so the director goes before those do.
    Director::destroyInstance();
}

}  // namespace
}  // namespace engine
