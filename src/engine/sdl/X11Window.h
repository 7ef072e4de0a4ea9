#pragma once
// What SDL does not say about a window on an X server: whether a window manager runs (without
// one, nobody carries out a fullscreen request), the size the window really has, and X errors and
// a lost connection, which Xlib would otherwise answer by ending the program on the spot. Reached
// through the libX11 SDL already loaded, so nothing more is linked or loaded.

#include <functional>
#include <memory>
#include <optional>

struct SDL_Window;
union SDL_Event;

namespace engine {

class X11Window final {
public:
    // Null when the window is not on X11 or libX11 cannot be reached.
    static std::unique_ptr<X11Window> attach(SDL_Window* window);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // A window manager has announced itself on the root window (_NET_SUPPORTING_WM_CHECK).
    bool hasWindowManager() const;
    // The window's size as the X server has it (SDL's own may be what it asked for).
    std::optional<std::pair<int, int>> realSize() const;

    // From now on an X error is logged instead of ending the program, and one that names this
    // window (destroyed from outside) calls `windowLost` once, on the game thread, within the next
    // X call; a lost connection calls `connectionLost` (to save), then ends the process with
    // status 1, as Xlib insists. Replaces any earlier handlers until this object goes.
    void catchErrors(std::function<void()> windowLost, std::function<void()> connectionLost);
    // An SDL_SYSWMEVENT that says this window was destroyed (marks it lost, without a call back).
    bool isDestroyedBy(const SDL_Event& event);
    // Whether the window was destroyed from outside.
    bool isLost() const { return m_lost; }
    unsigned long windowId() const { return m_window; }
    // The file descriptor of SDL's connection to the X server (readable when it has sent something).
    int connectionFd() const;

    struct Library;
    // Called by the installed handlers (file-local, with Xlib's own types).
    void windowGone();
    void connectionGone();

private:
    X11Window() = default;

    const Library* m_x = nullptr;  // never unloaded: SDL holds the same library
    void* m_display = nullptr;     // SDL's connection (weak)
    unsigned long m_window = 0;
    bool m_lost = false;
    bool m_catching = false;
    std::function<void()> m_windowLost;
    std::function<void()> m_connectionLost;
};

}  // namespace engine
