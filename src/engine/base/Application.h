#pragma once
// The program the runtime runs: it is told when launching finished, when it goes to the background
// and comes back, and when the window changes size. The desktop and headless runtimes call these;
// no platform code lives here.

namespace engine {

class Application {
public:
    virtual ~Application() = default;

    // Builds and runs the first scene. False aborts the start (the runtime exits non-zero).
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised / hidden, or the driver said "background".
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The frame (drawable) size changed; the director already has the new size.
    virtual void applicationScreenSizeChanged(int width, int height) = 0;
    // The device posture the host reports, 0..3 (the driver's "posture" command). Most
    // applications ignore it.
    virtual void applicationDevicePostureChanged(int posture);
    // Keep what the player did, staying in the foreground: a runtime that may be closed without
    // warning (a browser tab) asks for this once input has settled. Nothing by default.
    virtual void applicationSavePoint();
};

}  // namespace engine
