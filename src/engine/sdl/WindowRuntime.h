#pragma once
// Runs an application in a desktop window: titled as the options say, resizable, high-DPI aware
// (the frame size is the drawable size in pixels), vsync. The loop sleeps in SDL's event wait
// whenever no action runs, no timer is due and no input waits (with no timeout when no timer is
// scheduled), so an idle game draws nothing and uses no CPU; gamepads wake it through a
// GamepadWatch rather than SDL's three-second hot-plug look. A minimised or hidden window draws
// nothing at all. When the loop ends (the window closed, the director ended) the application
// hears "entered the background" once more, unless it already is. Sound is SDL_mixer, or silence (logged
// once) without an audio device. F11 and Alt+Enter switch between the window and desktop fullscreen; the
// layout follows the new size through the usual resize path.

#include <cstdint>
#include <string>

#include "engine/math/Geometry.h"

namespace engine {

class Application;

struct WindowRuntimeOptions {
    std::string title;              // the application's name for its window
    Size windowSize{540.f, 960.f};  // points; shrunk (keeping its shape) to fit the display
    bool audio = true;
    // Where the window's size, position and fullscreen state are kept between runs (see
    // WindowPlacement); empty = start as above and keep nothing. A saved size wins over windowSize
    // unless sizeGiven (the size was asked for on the command line).
    std::string placementPath;
    bool sizeGiven = false;
    // The debug view: each frame's redrawn boxes shaded magenta (software renderer only).
    bool showsRedrawnPart = false;
    // For tests: stop after this many frame steps (0 = run until quit) and, when set, write what
    // the window shows to this PNG before closing.
    std::uint64_t maxFrames = 0;
    std::string screenshotPath;
};

class WindowRuntime final {
public:
    // 0 on a normal quit; 1 when no window can be opened (the reason names --headless) or the
    // application did not start.
    static int run(Application& application, const WindowRuntimeOptions& options, std::string& error);
    // The largest size of `wanted`'s shape that fits `available` (never larger than wanted).
    static Size fitToDisplay(const Size& wanted, const Size& available);
};

}  // namespace engine
