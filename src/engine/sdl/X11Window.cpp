/*
 * Asks Xlib directly about the window SDL opened and routes X errors to the object that watches
 * it. attach() takes the display and window id from SDL and pairs them with a table of libX11
 * functions, through which the later calls go. After catchErrors(), Xlib calls the two file-local
 * handlers, which find their object through g_catching and pass the event to windowGone() or
 * connectionGone(). A destroyed window can be noticed by an X error or by an SDL event; m_lost is
 * shared by both paths so that it is reported once.
 */
#include "engine/sdl/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11)

// Xlib's functions as pointers, filled by get() as a whole or not at all, so one null check of the
// table covers every member.
struct X11Window::Library {
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    using IoErrorHandler = int (*)(Display*);
    ErrorHandler (*SetErrorHandler)(ErrorHandler) = nullptr;
    IoErrorHandler (*SetIOErrorHandler)(IoErrorHandler) = nullptr;
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
    int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*Free)(void*) = nullptr;
    int (*GetErrorText)(Display*, int, char*, int) = nullptr;
    int (*ConnectionOf)(Display*) = nullptr;

    static const Library* get() {
        // Looked up on the first call and kept, a null result included: a first call made before
        // SDL has loaded libX11 would leave later calls with null too.
        static const Library* library = []() -> const Library* {
            // The copy SDL opened: RTLD_NOLOAD maps nothing new.
            void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
            if (handle == nullptr)
                return nullptr;
            static Library x;
            bool ok = true;
            const auto bind = [&](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
                ok = ok && function != nullptr;
            };
            bind(x.SetErrorHandler, "XSetErrorHandler");
            bind(x.SetIOErrorHandler, "XSetIOErrorHandler");
            bind(x.GetWindowAttributes, "XGetWindowAttributes");
            bind(x.InternAtom, "XInternAtom");
            bind(x.GetWindowProperty, "XGetWindowProperty");
            bind(x.Free, "XFree");
            bind(x.GetErrorText, "XGetErrorText");
            bind(x.ConnectionOf, "XConnectionNumber");
            return ok ? &x : nullptr;
        }();
        return library;
    }
};

namespace {

// Xlib's handlers carry no user pointer, so this is how they reach the object.
X11Window* g_catching = nullptr;  // the window whose handlers are installed (one per process)

int handleError(Display* display, XErrorEvent* event) {
    X11Window* self = g_catching;
    if (self != nullptr && event->resourceid == self->windowId()) {
        self->windowGone();
        return 0;
    }
    // Once the window is gone, what was drawn on it fails alike: expected, not worth a line.
    if (self != nullptr && self->isLost())
        return 0;
    // Zeroed and passed one byte short, so the text stays terminated even if nothing is written.
    char text[160] = {};
    if (const X11Window::Library* x = X11Window::Library::get())
        x->GetErrorText(display, event->error_code, text, sizeof text - 1);
    Log::warning("window",
                 std::string("X error: ") + text + " (request " + std::to_string(event->request_code) + ")");
    return 0;
}

int handleIoError(Display*) {
    Log::error("window", "the connection to the X server is lost; saving and ending");
    if (g_catching != nullptr)
        g_catching->connectionGone();
    // Xlib ends the process when this returns, through exit() and every destructor, some of
    // which would speak to the dead connection again.
    std::_Exit(1);
}

}  // namespace

std::unique_ptr<X11Window> X11Window::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it must be set before
    // the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    const Library* x = Library::get();
    if (x == nullptr)
        return nullptr;
    std::unique_ptr<X11Window> attached(new X11Window());
    attached->m_x = x;
    attached->m_display = info.info.x11.display;
    attached->m_window = info.info.x11.window;
    return attached;
}

X11Window::~X11Window() {
    // Skipped when another object has called catchErrors() since: g_catching is then that
    // object's. The Xlib handlers themselves stay installed, and with g_catching null handleError
    // just logs.
    if (m_catching && g_catching == this) {
        // Handlers that name no window: errors after this are logged and go on.
        m_windowLost = nullptr;
        m_connectionLost = nullptr;
        g_catching = nullptr;
    }
}

int X11Window::connectionFd() const {
    return m_x->ConnectionOf(static_cast<Display*>(m_display));
}

bool X11Window::hasWindowManager() const {
    auto* display = static_cast<Display*>(m_display);
    // True means "only if it exists": None says that no client has ever named this atom. An atom
    // outlives the client that made it, so finding one proves nothing yet and the property is read
    // as well.
    const Atom check = m_x->InternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    // Success alone is not enough: a missing property also returns it, with type None and count 0.
    const bool found = m_x->GetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                              XA_WINDOW, &type, &format, &count, &rest, &data) == Success &&
                       type == XA_WINDOW && format == 32 && count == 1 && data != nullptr;
    // Xlib may allocate a buffer even when the property does not match, so it is freed whatever
    // `found` says.
    if (data != nullptr)
        m_x->Free(data);
    return found;
}

std::optional<std::pair<int, int>> X11Window::realSize() const {
    if (m_lost)
        return std::nullopt;
    XWindowAttributes attributes{};
    // A window destroyed unnoticed gives 0 here, and with handlers installed the error can run
    // windowGone(), and so the callback, inside this call.
    if (m_x->GetWindowAttributes(static_cast<Display*>(m_display), m_window, &attributes) == 0)
        return std::nullopt;
    return std::make_pair(attributes.width, attributes.height);
}

void X11Window::catchErrors(std::function<void()> windowLost, std::function<void()> connectionLost) {
    m_windowLost = std::move(windowLost);
    m_connectionLost = std::move(connectionLost);
    m_catching = true;
    // Set after the callbacks and before the handlers, so an error arriving at once finds the
    // object complete.
    g_catching = this;
    m_x->SetErrorHandler(&handleError);
    m_x->SetIOErrorHandler(&handleIoError);
}

bool X11Window::isDestroyedBy(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || x.xdestroywindow.window != m_window)
        return false;
    // Silent when windowGone() has already logged the loss; the result is still true. In the other
    // order, m_lost makes windowGone() return early, so the caller must act on true itself.
    if (!m_lost)
        Log::warning("window", "the window was closed from outside; saving and ending");
    m_lost = true;
    return true;
}

void X11Window::windowGone() {
    if (m_lost)
        return;
    // Marked before the callback runs: further X errors on this window during it return early
    // instead of calling it again.
    m_lost = true;
    Log::warning("window", "the window was closed from outside; saving and ending");
    if (m_windowLost)
        m_windowLost();
}

void X11Window::connectionGone() {
    if (m_connectionLost) {
        // Moved out before it runs, because a save that touches the dead connection could lead
        // back here. The process ends once handleIoError goes on, so the save has to finish its
        // work before returning.
        auto save = std::move(m_connectionLost);
        save();
    }
}

#else  // no X11 in this SDL

struct X11Window::Library {};
// With no object ever made, the members below exist to satisfy the linker.
std::unique_ptr<X11Window> X11Window::attach(SDL_Window*) {
    return nullptr;
}
int X11Window::connectionFd() const {
    return -1;
}
X11Window::~X11Window() = default;
bool X11Window::hasWindowManager() const {
    return true;
}
std::optional<std::pair<int, int>> X11Window::realSize() const {
    return std::nullopt;
}
void X11Window::catchErrors(std::function<void()>, std::function<void()>) {}
void X11Window::windowGone() {}
bool X11Window::isDestroyedBy(const SDL_Event&) {
    return false;
}
void X11Window::connectionGone() {}

#endif

}  // namespace engine
