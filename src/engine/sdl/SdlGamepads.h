#pragma once
// Gamepads through SDL's GameController API, mapped to the keys the keyboard produces (see
// GamepadMap): buttons go down and up as keys do; the left stick is a D-pad with a dead zone that
// gives one move per push (pushed past kPushThreshold on its stronger axis it presses and releases
// that arrow once, and gives nothing more until it comes back inside kReleaseThreshold).
// Controllers are opened when SDL reports them (also those present at start) and closed when
// unplugged; events of controllers not opened here still map, so they can be synthesised in tests.
// Brought up for a GamepadWatch, SDL looks for controllers only when told to (update()): it then
// neither wakes the event wait every three seconds to look for new ones nor polls open ones.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/InputEvent.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlGamepads final {
public:
    // Of SDL's axis range -32768..32767.
    static constexpr int kPushThreshold = 16000;
    static constexpr int kReleaseThreshold = 8000;

    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Appends what `event` means; device events open or close the controller and mean no key.
    void map(const SDL_Event& event, std::vector<InputEvent>& out);
    std::vector<InputEvent> map(const SDL_Event& event) {
        std::vector<InputEvent> out;
        map(event, out);
        return out;
    }
    std::size_t openCount() const { return m_open.size(); }
    // The device nodes of the open controllers (for GamepadWatch); virtual ones have none.
    std::vector<std::string> devicePaths() const;

    // Brings SDL's game controller subsystem up. `updatedByCaller`: SDL's own timed hot-plug poll
    // and its reading of controllers in every event pump are off (and it finds controllers by
    // inotify rather than udev, whose announcement can come after the device node's own change);
    // the caller runs update() when woken and on every frame. Returns false with SDL's reason.
    static bool openSubsystem(bool updatedByCaller, std::string& error);
    static void closeSubsystem();
    // Reads every controller and looks for new ones; what changed arrives as SDL events.
    static void update();
    // Puts an event of `type` on SDL's queue (which wakes a waiting SDL_WaitEvent); any thread.
    static void pushWake(std::uint32_t type);
    // Closes every controller (before SDL's game controller subsystem goes).
    void closeAll();

private:
    struct Stick {
        int x = 0;
        int y = 0;
        bool pushed = false;  // a move was given for this push; none until the stick is centred
    };
    void mapAxis(std::int32_t which, std::uint8_t axis, std::int16_t value, std::vector<InputEvent>& out);

    std::map<std::int32_t, _SDL_GameController*> m_open;  // instance id → controller, owned
    std::map<std::int32_t, Stick> m_sticks;               // instance id → its left stick
};

}  // namespace engine
