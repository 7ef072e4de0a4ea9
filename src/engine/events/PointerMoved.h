#pragma once
// The name of the notification a pointer move (no touch) is posted under: the runtime posts it,
// focus and hover follow it.

namespace engine {

inline constexpr const char* kPointerMovedNotification = "engine.pointer_moved";

}  // namespace engine
