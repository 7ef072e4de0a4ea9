/*
 * Turns SDL controller events into the engine's key events and owns the opened controllers. map()
 * opens and closes controllers as they come and go, translates buttons through GamepadMap and
 * passes stick motion to mapAxis(), which makes one key tap per push. Open handles and stick
 * states are both keyed by SDL's instance id. devicePaths() lists the open nodes in the form
 * GamepadWatch::watchDevices() takes.
 */
#include "engine/sdl/SdlGamepads.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/runtime/GamepadMap.h"

namespace engine {

namespace {

// Buttons not listed, such as the guide button and the stick clicks, give nullopt, and map()
// ignores them.
std::optional<PadButton> padButtonFor(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool SdlGamepads::openSubsystem(bool updatedByCaller, std::string& error) {
    if (updatedByCaller) {
        // Hints must be set before the subsystem starts. With automatic updates off, SDL's event
        // pump no longer reads the controllers, so the caller has to call update() to get their
        // events.
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
        SDL_SetHint("SDL_JOYSTICK_DISABLE_UDEV", "1");
        // SDL's HIDAPI drivers read this one from the environment only; a value already set wins.
        ::setenv("SDL_HIDAPI_JOYSTICK_DISABLE_UDEV", "1", 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void SdlGamepads::closeSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::update() {
    SDL_GameControllerUpdate();
}

void SdlGamepads::pushWake(std::uint32_t type) {
    SDL_Event event{};
    event.type = type;
    // SDL copies the event into its queue, so a local one is enough.
    SDL_PushEvent(&event);
}

std::vector<std::string> SdlGamepads::devicePaths() const {
    std::vector<std::string> paths;
    for (const auto& [id, controller] : m_open) {
        // SDL may know no path for a controller; it is then left out, as there is no node to
        // watch.
        if (const char* path = SDL_GameControllerPath(controller); path != nullptr && *path != '\0')
            paths.emplace_back(path);
    }
    return paths;
}

SdlGamepads::~SdlGamepads() {
    closeAll();
}

// Clearing the map makes a second call harmless, such as the destructor's after an explicit one.
// Call it while the subsystem is still open, because the handles belong to SDL.
void SdlGamepads::closeAll() {
    for (const auto& [id, controller] : m_open)
        SDL_GameControllerClose(controller);
    m_open.clear();
    m_sticks.clear();
}

void SdlGamepads::map(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here, an instance id everywhere else.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr) {
                Log::warning("gamepad", std::string("a controller could not be opened: ") + SDL_GetError());
                return;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // emplace() does not replace an entry, so when the id is already known the first
            // handle stays.
            if (!m_open.emplace(id, controller).second) {
                SDL_GameControllerClose(controller);  // SDL opened it once more; one reference is enough
                return;
            }
            const char* name = SDL_GameControllerName(controller);
            Log::info("gamepad", std::string("connected: ") + (name != nullptr ? name : "a controller"));
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = m_open.find(event.cdevice.which);
            // Erased before the early return, so a stick state goes even when its controller was
            // never stored in m_open.
            m_sticks.erase(event.cdevice.which);
            if (it == m_open.end())
                return;
            SDL_GameControllerClose(it->second);
            m_open.erase(it);
            Log::info("gamepad", "disconnected");
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::optional<PadButton> button = padButtonFor(event.cbutton.button);
            if (!button)
                return;
            // A button without a key in GamepadMap produces nothing. Down and up are sent
            // separately, so a held button stays a held key.
            if (const std::optional<InputKey> key = GamepadMap::keyFor(*button))
                out.push_back(InputEvent::keyEvent(*key, event.type == SDL_CONTROLLERBUTTONDOWN));
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            mapAxis(event.caxis.which, event.caxis.axis, event.caxis.value, out);
            return;
        default:
            return;
    }
}

void SdlGamepads::mapAxis(std::int32_t which, std::uint8_t axis, std::int16_t value,
                          std::vector<InputEvent>& out) {
    // Only the left stick steers; the right stick and the triggers are dropped.
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    // SDL reports one axis per event, so the other axis keeps its last value here. The first
    // motion of a controller creates its entry.
    Stick& stick = m_sticks[which];
    (axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y) = value;
    const int ax = std::abs(stick.x);
    const int ay = std::abs(stick.y);
    if (stick.pushed) {
        // Both axes must fall below the release threshold before another push counts. Rolling the
        // stick from left to up without passing the centre therefore gives no second key.
        if (ax < kReleaseThreshold && ay < kReleaseThreshold)
            stick.pushed = false;
        return;
    }
    if (ax < kPushThreshold && ay < kPushThreshold)
        return;
    stick.pushed = true;
    // SDL's y grows downwards.
    const InputKey key = ax >= ay ? (stick.x < 0 ? InputKey::Left : InputKey::Right)
                                  : (stick.y < 0 ? InputKey::Up : InputKey::Down);
    // Press and release go out together, so a stick held over, or a controller unplugged
    // meanwhile, leaves no key down.
    out.push_back(InputEvent::keyEvent(key, true));
    out.push_back(InputEvent::keyEvent(key, false));
}

}  // namespace engine
