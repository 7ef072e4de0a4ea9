#pragma once
// The device posture as the desktop host reports it: 0 portrait, 1 portrait turned over,
// 2 landscape turned over, 3 landscape (the game turns its main layer for 1 and 2).
//
// The runtime feeds it on the game thread, from whatever the desktop offers:
//   - a keyboard shortcut: `turnClockwise()` steps 0 → 3 → 1 → 2 → 0, a quarter turn each;
//   - the window's shape: `setPosture(PostureSource::postureForWindowSize(w, h))` on a resize;
//   - the display's own orientation event, if the platform has one: `setPosture(value)`.
// The listener (the game's `MainScene::setDeviceOrientation`) hears about changes only after
// `start()` — the host method "createOrientationEventListener" — and gets the current posture at
// once when it starts.

#include <functional>

namespace host {

class PostureSource final {
public:
    using Listener = std::function<void(int posture)>;

    void setListener(Listener listener) { m_listener = std::move(listener); }
    // Starts reporting; the current posture is reported once at once. Starting twice does nothing.
    void start();
    bool isStarted() const { return m_started; }

    int getPosture() const { return m_posture; }
    // False, and nothing changes, for a value outside 0..3. A change is reported when started.
    bool setPosture(int posture);
    // A quarter turn clockwise from the current posture.
    void turnClockwise();

    // 0 for a window taller than wide (or square), 3 for a wider one.
    static int postureForWindowSize(float width, float height);

private:
    Listener m_listener;
    int m_posture = 0;  // always 0..3
    bool m_started = false;
};

}  // namespace host
