// The browser's buzz: navigator.vibrate, which phones offer and desktop browsers lack or ignore.

#include "engine/platform/Vibration.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, page_vibrate, (int milliseconds), {
    if (typeof navigator.vibrate === 'function')
        navigator.vibrate(milliseconds);
});
// clang-format on

}  // namespace

namespace engine {

void Vibration::pulse(int milliseconds) {
    if (milliseconds < 1 || milliseconds > 1000)
        return;
    page_vibrate(milliseconds);
}

}  // namespace engine
