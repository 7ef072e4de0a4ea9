#pragma once
// Gamepads through SDL's GameController API, mapped to the keys the keyboard produces (see
// GamepadMap): buttons go down and up as keys do; the left stick is a D-pad with a dead zone that
// gives one move per push (pushed past kPushThreshold on its stronger axis it presses and releases
// that arrow once, and gives nothing more until it comes back inside kReleaseThreshold).
// Controllers are opened when SDL reports them (also those present at start) and closed when
// unplugged; events of controllers not opened here still map, so they can be synthesised in tests.

#include <cstdint>
#include <map>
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
