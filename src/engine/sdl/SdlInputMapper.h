#pragma once
// Turns SDL events into engine input: the left mouse button is touch 0, touchscreen fingers are
// touches (each finger keeps the lowest id free when it went down), and holding Ctrl while dragging
// with the mouse adds touch 1 mirrored about the window centre, so pinches and two-finger gestures
// can be made with a mouse. Keys: arrows; Escape / Backspace = back; F1 / Menu = menu; Enter, Space,
// Tab and Shift+Tab; Ctrl+Z = undo; plain letters (a chord with Ctrl, Alt or the logo key is the
// desktop's). Key repeats are dropped: one press, one move. Locations are frame points, origin
// bottom-left. With desktop controls on (the window runtime turns them on), plain letters and mouse
// moves with no button down (pointer moves) and the wheel's turns are reported too.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/runtime/InputEvent.h"

union SDL_Event;

namespace engine {

class SdlInputMapper final {
public:
    static constexpr int kMouseTouchId = 0;
    static constexpr int kMirrorTouchId = 1;

    // The window's size in SDL window coordinates and the frame (drawable) size in points; mouse
    // positions are scaled from the first to the second (they differ on high-DPI displays).
    void setGeometry(const Size& windowSize, const Size& frameSize);

    // Appends what `event` means to `out`; most events mean nothing.
    void map(const SDL_Event& event, std::vector<InputEvent>& out);
    std::vector<InputEvent> map(const SDL_Event& event) {
        std::vector<InputEvent> out;
        map(event, out);
        return out;
    }
    // Cancels every touch in progress (the window lost focus or was hidden).
    void cancelAll(std::vector<InputEvent>& out);
    std::size_t activeTouchCount() const;
    void setDesktopControls(bool on) { m_desktopControls = on; }

private:
    Vec2 fromWindow(float x, float y) const;
    Vec2 mirrored(const Vec2& p) const { return Vec2(m_frame.width - p.x, m_frame.height - p.y); }
    int freeTouchId() const;
    void setCtrl(bool held, std::vector<InputEvent>& out);

    Size m_window{540.f, 960.f};
    Size m_frame{540.f, 960.f};
    bool m_mouseDown = false;
    bool m_mirrorActive = false;  // touch 1 is down (Ctrl held during a mouse drag)
    bool m_ctrlHeld = false;
    bool m_desktopControls = false;  // letters and pointer moves are reported
    Vec2 m_mouseLocation;
    std::map<std::int64_t, int> m_fingers;  // SDL finger id → touch id
};

}  // namespace engine
