// Gamepads and the keyboard's new keys, from synthesised SDL events: no device is needed, except
// for the hot-plug check, which plugs in one of SDL's virtual controllers.
#include "engine/sdl/SdlGamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/InputRouter.h"
#include "engine/sdl/SdlInputMapper.h"

namespace engine {
namespace {

using Keys = std::vector<InputEvent>;

SDL_Event button(Uint32 type, Uint8 which) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = 7;
    e.cbutton.button = which;
    return e;
}
SDL_Event axis(Uint8 which, Sint16 value, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = which;
    e.caxis.value = value;
    return e;
}
Keys tap(InputKey key) {
    return {InputEvent::keyEvent(key, true), InputEvent::keyEvent(key, false)};
}

// The keys of every event SDL has queued, as `pads` maps them.
Keys mapPendingEvents(SdlGamepads& pads) {
    Keys keys;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        pads.map(event, keys);
    return keys;
}

// Plugs in a virtual game controller with every axis and button; its device index, or < 0.
int attachVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(SdlGamepadsTest, ButtonsAreTheKeysTheKeyboardGives) {
    const struct {
        Uint8 button;
        InputKey key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputKey::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputKey::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, InputKey::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputKey::Down},
        {SDL_CONTROLLER_BUTTON_A, InputKey::Enter},
        {SDL_CONTROLLER_BUTTON_B, InputKey::Back},
        {SDL_CONTROLLER_BUTTON_START, InputKey::Menu},
        {SDL_CONTROLLER_BUTTON_X, InputKey::Undo},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, InputKey::BackTab},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, InputKey::Tab},
    };
    SdlGamepads pads;
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(c.button)));
        EXPECT_EQ(pads.map(button(SDL_CONTROLLERBUTTONDOWN, c.button)),
                  Keys{InputEvent::keyEvent(c.key, true)});
        EXPECT_EQ(pads.map(button(SDL_CONTROLLERBUTTONUP, c.button)),
                  Keys{InputEvent::keyEvent(c.key, false)});
    }
    // Buttons that mean nothing here.
    EXPECT_TRUE(pads.map(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y)).empty());
    EXPECT_TRUE(pads.map(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE)).empty());
    // The same engine key codes as the keyboard's arrows and Enter.
    EXPECT_EQ(InputRouter::keyCodeFor(InputKey::Enter), KeyCode::ENTER);
    EXPECT_EQ(InputRouter::keyCodeFor(InputKey::Left), KeyCode::LEFT_ARROW);
}

TEST(SdlGamepadsTest, TheLeftStickGivesOneMovePerPushOutsideItsDeadZone) {
    constexpr Uint8 X = SDL_CONTROLLER_AXIS_LEFTX;
    constexpr Uint8 Y = SDL_CONTROLLER_AXIS_LEFTY;
    SdlGamepads pads;
    // Inside the dead zone: nothing, however long it drifts.
    EXPECT_TRUE(pads.map(axis(X, 12000)).empty());
    EXPECT_TRUE(pads.map(axis(Y, -15000)).empty());
    EXPECT_TRUE(pads.map(axis(Y, 0)).empty());
    // A push is one move; holding it, or pushing further, is no more.
    EXPECT_EQ(pads.map(axis(X, 20000)), tap(InputKey::Right));
    EXPECT_TRUE(pads.map(axis(X, 32767)).empty());
    EXPECT_TRUE(pads.map(axis(Y, 30000)).empty());  // rolled round to down while still pushed
    // Coming back only part way does not re-arm it.
    EXPECT_TRUE(pads.map(axis(X, 10000)).empty());
    EXPECT_TRUE(pads.map(axis(Y, 5000)).empty());
    EXPECT_TRUE(pads.map(axis(Y, 30000)).empty());
    // Centred, the next push counts; the stronger axis decides, and SDL's y grows downwards.
    EXPECT_TRUE(pads.map(axis(X, 0)).empty());
    EXPECT_TRUE(pads.map(axis(Y, 0)).empty());
    EXPECT_EQ(pads.map(axis(X, -17000)), tap(InputKey::Left));
    pads.map(axis(X, 0));
    EXPECT_EQ(pads.map(axis(Y, -32768)), tap(InputKey::Up));
    pads.map(axis(Y, 0));
    // Pushed diagonally, the axis that went past the threshold first gives the move, once.
    EXPECT_EQ(pads.map(axis(X, 18000)), tap(InputKey::Right));
    EXPECT_TRUE(pads.map(axis(Y, 31000)).empty());
    // Each controller has its own stick; the right stick and triggers mean nothing.
    EXPECT_EQ(pads.map(axis(X, -20000, 8)), tap(InputKey::Left));
    EXPECT_TRUE(pads.map(axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767, 9)).empty());
    EXPECT_TRUE(pads.map(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 9)).empty());
}

// Plugs a virtual controller in and out while events are pumped, as a player would mid-game.
TEST(SdlGamepadsTest, ControllersCanBePluggedAndUnpluggedWhileRunning) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        GTEST_SKIP() << "no game controller subsystem here: " << SDL_GetError();
    SdlGamepads pads;
    auto pump = [&pads] { return mapPendingEvents(pads); };
    pump();
    const std::size_t before = pads.openCount();
    const int index = attachVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    pump();
    EXPECT_EQ(pads.openCount(), before + 1);
    // Its button presses come through once it is open.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    EXPECT_EQ(pump(), Keys{InputEvent::keyEvent(InputKey::Enter, true)});
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(pads.openCount(), before);
    pads.closeAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Brought up for a GamepadWatch, SDL reads controllers only when told to: the event pump alone
// (what SDL's idle wait runs) neither looks at them nor wakes for them.
TEST(SdlGamepadsTest, UpdatedByTheCallerControllersReportWhenUpdated) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    if (!SdlGamepads::openSubsystem(true, error))
        GTEST_SKIP() << "no game controller subsystem here: " << error;
    SdlGamepads pads;
    auto pump = [&pads] { return mapPendingEvents(pads); };
    pump();
    const std::size_t before = pads.openCount();
    const int index = attachVirtualPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SdlGamepads::update();
    pump();
    ASSERT_EQ(pads.openCount(), before + 1);
    EXPECT_EQ(pads.devicePaths().size(), 0u) << "a virtual controller has no device node to watch";
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    EXPECT_TRUE(pump().empty()) << "the event pump read the controller by itself";
    SdlGamepads::update();
    EXPECT_EQ(pump(), Keys{InputEvent::keyEvent(InputKey::Enter, true)});
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    SdlGamepads::update();
    pump();
    EXPECT_EQ(pads.openCount(), before);
    pads.closeAll();
    SdlGamepads::closeSubsystem();
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    SDL_ResetHint("SDL_JOYSTICK_DISABLE_UDEV");
}

TEST(SdlInputMapperKeysTest, FocusAndShortcutKeys) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        bool desktop;  // desktop controls on
        std::vector<InputKey> keys;
    } cases[] = {
        {SDLK_RETURN, KMOD_NONE, false, {InputKey::Enter}},
        {SDLK_KP_ENTER, KMOD_NONE, false, {InputKey::Enter}},
        {SDLK_SPACE, KMOD_NONE, false, {InputKey::Space}},
        {SDLK_TAB, KMOD_NONE, false, {InputKey::Tab}},
        {SDLK_TAB, KMOD_LSHIFT, false, {InputKey::BackTab}},
        {SDLK_z, KMOD_LCTRL, false, {InputKey::Undo}},
        {SDLK_z, KMOD_RCTRL, true, {InputKey::Undo}},
        {SDLK_w, KMOD_NONE, true, {InputKey::W}},
        {SDLK_a, KMOD_NONE, true, {InputKey::A}},
        {SDLK_u, KMOD_NONE, true, {InputKey::U}},
        {SDLK_r, KMOD_NONE, true, {InputKey::R}},
        {SDLK_z, KMOD_NONE, true, {InputKey::Z}},
        {SDLK_0, KMOD_NONE, true, {InputKey::Digit0}},
        {SDLK_7, KMOD_NONE, true, {InputKey::Digit7}},
        {SDLK_9, KMOD_NONE, true, {InputKey::Digit9}},
        {SDLK_5, KMOD_NONE, false, {}},  // digits, like letters, only with desktop controls
        {SDLK_3, KMOD_LCTRL, true, {}},  //
        {SDLK_r, KMOD_NONE, false, {}},  // letters only with desktop controls
        {SDLK_s, KMOD_LCTRL, true, {}},  // other chords are the desktop's
        {SDLK_d, KMOD_LALT, true, {}},   //
        {SDLK_z, KMOD_LGUI | KMOD_LCTRL, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.sym)) + " mod " + std::to_string(c.mod));
        SdlInputMapper mapper;
        mapper.setDesktopControls(c.desktop);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.sym;
        e.key.keysym.mod = c.mod;
        Keys expected;
        for (InputKey k : c.keys)
            expected.push_back(InputEvent::keyEvent(k, true));
        EXPECT_EQ(mapper.map(e), expected);
    }
    // Letters land on the engine's contiguous letter codes.
    EXPECT_EQ(InputRouter::keyCodeFor(InputKey::W), KeyCode::KEY_W);
    EXPECT_EQ(InputRouter::keyCodeFor(InputKey::Z), KeyCode::KEY_Z);
    EXPECT_EQ(InputRouter::keyCodeFor(InputKey::Digit0), KeyCode::KEY_0);
    EXPECT_EQ(InputRouter::keyCodeFor(InputKey::Digit9), KeyCode::KEY_9);
    EXPECT_EQ(InputRouter::keyCodeFor(InputKey::Undo), KeyCode::UNDO);
}

TEST(SdlInputMapperKeysTest, PointerMovesOnlyWithDesktopControlsAndNoButtonDown) {
    SdlInputMapper mapper;
    mapper.setGeometry(Size(100, 200), Size(100, 200));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 20;
    EXPECT_TRUE(mapper.map(move).empty());
    mapper.setDesktopControls(true);
    EXPECT_EQ(mapper.map(move), Keys{InputEvent::pointerMoved(Vec2(10, 180))});
    move.motion.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a finger
    EXPECT_TRUE(mapper.map(move).empty());
}

TEST(SdlInputMapperKeysTest, TheWheelScrollsAtThePointerWithDesktopControls) {
    SdlInputMapper mapper;
    mapper.setGeometry(Size(100, 200), Size(200, 400));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;  // two notches towards the player
    wheel.wheel.mouseX = 10;
    wheel.wheel.mouseY = 20;
    EXPECT_TRUE(mapper.map(wheel).empty());
    mapper.setDesktopControls(true);
    EXPECT_EQ(mapper.map(wheel), Keys{InputEvent::wheel(Vec2(20, 360), 2)});
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling: the same turn reads the other way
    EXPECT_EQ(mapper.map(wheel), Keys{InputEvent::wheel(Vec2(20, 360), -2)});
    wheel.wheel.y = 0;  // sideways only
    wheel.wheel.x = 3;
    EXPECT_TRUE(mapper.map(wheel).empty());
}

}  // namespace
}  // namespace engine
