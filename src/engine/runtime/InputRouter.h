#pragma once
// Hands runtime input to the event dispatcher: touch events of the same phase that arrive in a row
// go in one call (a two-finger move is one multi-touch event), keys map onto engine key codes.
// A pointer move (no touch) is posted as the notification kPointerMovedNotification; a wheel's
// turn too, and it goes to what scrolls in the running scene (WheelRouter).

#include <vector>

#include "engine/events/KeyCode.h"
#include "engine/events/PointerMoved.h"
#include "engine/runtime/InputEvent.h"

namespace engine {

class EventDispatcher;

class InputRouter final {
public:
    static constexpr const char* kPointerMovedNotification = engine::kPointerMovedNotification;
    static KeyCode keyCodeFor(InputKey key);
    static void deliver(const std::vector<InputEvent>& events, EventDispatcher& dispatcher);
    // Delivers what `pending` holds and leaves it empty; a handler may queue more meanwhile, which
    // waits for the next frame.
    static void deliverPending(std::vector<InputEvent>& pending, EventDispatcher& dispatcher);
};

}  // namespace engine
