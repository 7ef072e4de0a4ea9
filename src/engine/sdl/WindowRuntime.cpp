#include "engine/sdl/WindowRuntime.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/platform/Image.h"
#include "engine/runtime/FramePacer.h"
#include "engine/runtime/InputRouter.h"
#include "engine/runtime/WindowPlacement.h"
#include "engine/sdl/CanvasPresenter.h"
#include "engine/sdl/GamepadWatch.h"
#include "engine/sdl/SdlGamepads.h"
#include "engine/sdl/SdlInputMapper.h"
#include "engine/sdl/SdlMixerAudioEngine.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/X11Window.h"

namespace engine {

namespace {

// Without a GPU render node, OpenGL here would be Mesa's software rasteriser: it loads some 60 MB
// of libraries and draws these flat 2D scenes no faster than SDL's own software renderer, so that one is used
// instead (no vsync; the loop paces frames itself). SDL_RENDER_DRIVER, when set, decides as usual.
bool useGpuRenderer() {
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver != nullptr && *driver != '\0')
        return std::string(driver) != "software";
    for (int node = 128; node < 136; ++node) {
        const std::string path = "/dev/dri/renderD" + std::to_string(node);
        if (::access(path.c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

// Everything the loop needs, released in reverse order of creation.
class WindowSession final {
public:
    WindowSession(Application& application, const WindowRuntimeOptions& options)
        : m_application(application), m_options(options) {}
    ~WindowSession();

    bool open(std::string& error);
    int loop();

private:
    void handle(const SDL_Event& event);
    // Input is taken at the start of every frame step from the second on: SDL's first look at the
    // window's events (the keyboard's whole map read on the focus it gains) would hold back the
    // first frame, and nothing the player did can be there before the window showed anything.
    void startInputPump();
    void openGamepads();
    void handleGamepadWake();
    void updateGeometry(bool notify);
    // `lifecycle`: the application hears of it (minimise / restore), else only drawing stops.
    void setHidden(bool hidden, bool lifecycle);
    void enterBackgroundForGood();
    // F11 and Alt+Enter; true when `event` was one of them (the key is then the window's alone).
    bool handleWindowKey(const SDL_Event& event);
    void toggleFullscreen();
    // Without a window manager nobody carries out SDL's fullscreen request (the window would stay
    // as it is while SDL reports the display's size): the window is made borderless and as large
    // as its display here, and given back its windowed place after.
    void setOwnFullscreen(bool on);
    bool isFullscreen() const;
    // Notes the windowed size and position (not while fullscreen or maximised).
    void rememberPlacement();
    void savePlacement();
    // The display the window is on decides the frame rate (60 Hz when it does not say).
    void readRefreshRate();
    // Waits, taking input as it comes, until the pacer lets the next frame begin.
    void waitForNextFrame(double frequency);
    bool writeScreenshot(const std::string& path);
    // The canvas presenter for a software renderer (see m_presenter).
    void openPresenter();

    Application& m_application;
    const WindowRuntimeOptions& m_options;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    // With SDL's software renderer: frames drawn on a canvas in the window's surface, only what
    // changed sent to the screen (null with a GPU renderer, which draws the scene itself).
    std::unique_ptr<CanvasPresenter> m_presenter;
    SdlInputMapper m_mapper;
    SdlGamepads m_gamepads;
    bool m_gamepadsOpen = false;       // SDL's game controller subsystem is up
    bool m_gamepadsLookedFor = false;  // openGamepads ran (after the first frame)
    // Wakes the loop for gamepads (null where inotify is missing: SDL then polls every 3 s), with
    // SDL events of type m_gamepadWake.
    std::unique_ptr<GamepadWatch> m_gamepadWatch;
    std::uint32_t m_gamepadWake = 0;
    std::vector<InputEvent> m_pending;
    bool m_quit = false;
    bool m_hidden = false;
    bool m_inBackground = false;  // the application was told it went to the background
    bool m_audioOpen = false;
    FramePacer m_pacer;
    bool m_videoOpen = false;
    WindowPlacement m_placement;  // the windowed geometry to keep; read at open, saved at the end
    SDL_Keycode m_swallowedKeyUp = SDLK_UNKNOWN;  // the release of a window key, not for the game
    std::unique_ptr<X11Window> m_x11;             // null off X11
    bool m_ownFullscreen = false;                 // fullscreen by setOwnFullscreen, not by SDL
};

WindowSession::~WindowSession() {
    if (Director* director = Director::getInstanceIfExists()) {
        director->setRenderBackend(nullptr);
        director->setInputPump(nullptr);
    }
    m_gamepadWatch.reset();  // its thread pushes SDL events: stopped before SDL goes
    if (m_gamepadsOpen) {
        m_gamepads.closeAll();
        SdlGamepads::closeSubsystem();
    }
    if (m_audioOpen)
        AudioEngine::setInstance(nullptr);  // closes the device and SDL's audio if they opened
    m_presenter.reset();                    // it draws in the window's surface
    m_renderer.reset();
    // A window destroyed from outside is left alone: destroying it again fails, and SDL closes
    // its connection with Xlib's own handler back in place, which ends the program on that error.
    const bool lost = m_x11 && m_x11->isLost();
    m_x11.reset();
    if (lost)
        return;
    if (m_window != nullptr)
        SDL_DestroyWindow(m_window);
    if (m_videoOpen)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowSession::open(std::string& error) {
    // Touches come as finger events; SDL's mouse copies of them (and touch copies of the mouse)
    // would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + "); run with --headless --script FILE instead";
        return false;
    }
    m_videoOpen = true;
    // With no X server or Wayland compositor SDL falls back to its off-screen driver, whose
    // "window" nobody sees; only take it when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        (wanted == nullptr || SDL_strcmp(wanted, driver) != 0)) {
        error =
            "no display (no X server or Wayland compositor found); run with --headless --script FILE instead";
        return false;
    }

    if (!m_options.placementPath.empty())
        m_placement = WindowPlacement::load(m_options.placementPath);
    Size size = m_options.windowSize;
    if (m_placement.hasSize() && !m_options.sizeGiven)
        size = Size(static_cast<float>(m_placement.width), static_cast<float>(m_placement.height));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        size = WindowRuntime::fitToDisplay(size,
                                           Size(static_cast<float>(usable.w), static_cast<float>(usable.h)));
    }
    // A saved position on a display that is gone (or was unplugged) would open the window where
    // nobody can see it.
    std::vector<Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            displays.emplace_back(static_cast<float>(bounds.x), static_cast<float>(bounds.y),
                                  static_cast<float>(bounds.w), static_cast<float>(bounds.h));
        }
    }
    const bool placed = m_placement.positionIsOnAnyOf(displays);
    if (!placed) {
        m_placement.x.reset();
        m_placement.y.reset();
    }
    m_window =
        SDL_CreateWindow(m_options.title.c_str(), placed ? *m_placement.x : SDL_WINDOWPOS_CENTERED,
                         placed ? *m_placement.y : SDL_WINDOWPOS_CENTERED, static_cast<int>(size.width),
                         static_cast<int>(size.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window == nullptr) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless instead";
        return false;
    }
    m_x11 = X11Window::attach(m_window);
    if (m_x11) {
        // Xlib would end the program at the first error; a window closed from outside ends the
        // loop (which saves), a lost connection saves before the end Xlib insists on.
        m_x11->catchErrors([this] { m_quit = true; }, [this] { enterBackgroundForGood(); });
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    if (m_placement.fullscreen) {
        if (m_x11 && !m_x11->hasWindowManager())
            setOwnFullscreen(true);
        else if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            m_placement.fullscreen = false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* renderer = nullptr;
    if (useGpuRenderer()) {
        renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    } else {
        // SDL's software renderer straight onto the window's own framebuffer (not through a GL
        // texture, which would load the GL driver after all).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        return false;
    }
    m_renderer = std::make_unique<SdlRenderer>(renderer, true);
    openPresenter();
    updateGeometry(false);
    readRefreshRate();

    if (m_options.audio) {
        std::string audioError;
        // The engine opens SDL's audio and the device at the first sound.
        std::unique_ptr<SdlMixerAudioEngine> audio = SdlMixerAudioEngine::create(audioError);
        if (audio) {
            AudioEngine::setInstance(std::move(audio));
            m_audioOpen = true;
        } else {
            Log::warning("audio", "no sound (" + audioError + "): playing silently");
        }
    }

    m_mapper.setDesktopControls(true);

    Director::getInstance()->setRenderBackend(m_presenter ? static_cast<RenderBackend*>(m_presenter.get())
                                                          : m_renderer.get());
    return true;
}

void WindowSession::startInputPump() {
    Director::getInstance()->setInputPump([this] {
        if (m_gamepadWatch)
            SdlGamepads::update();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
            handle(event);
        InputRouter::deliverPending(m_pending, *Director::getInstance()->getEventDispatcher());
    });
}

void WindowSession::openGamepads() {
    // Plugging and pressing wake the idle wait through the watch instead of SDL's timed look.
    const Uint32 wake = SDL_RegisterEvents(1);
    std::string error;
    if (wake != static_cast<Uint32>(-1))
        m_gamepadWatch = GamepadWatch::start(
            GamepadWatch::systemFolders(), [wake] { SdlGamepads::pushWake(wake); }, error);
    if (m_gamepadWatch)
        m_gamepadWake = wake;
    else
        Log::info("gamepad", "gamepads are looked for every three seconds (" + error + ")");
    if (SdlGamepads::openSubsystem(m_gamepadWatch != nullptr, error)) {
        m_gamepadsOpen = true;
    } else {
        Log::info("gamepad", "no gamepads (" + error + ")");
        m_gamepadWatch.reset();
    }
}

void WindowSession::handleGamepadWake() {
    m_gamepadWatch->acknowledge();
    SdlGamepads::update();
}

void WindowSession::openPresenter() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer->getSdlRenderer(), &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE) == 0)
        return;
    m_presenter = CanvasPresenter::create(CanvasPresenter::windowTarget(m_window, *m_renderer));
    if (m_presenter)
        m_presenter->canvas().setShowsRedrawnPart(m_options.showsRedrawnPart);
}

void WindowSession::updateGeometry(bool notify) {
    int w = 0;
    int h = 0;
    int pw = 0;
    int ph = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    SDL_GetRendererOutputSize(m_renderer->getSdlRenderer(), &pw, &ph);
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return;
    const Size frame(static_cast<float>(pw), static_cast<float>(ph));
    m_mapper.setGeometry(Size(static_cast<float>(w), static_cast<float>(h)), frame);
    Director* director = Director::getInstance();
    const bool changed = director->getFrameSize() != frame;
    director->setFrameSize(frame);
    director->setNeedsRedraw();
    if (notify && changed)
        m_application.applicationScreenSizeChanged(pw, ph);
}

void WindowSession::setHidden(bool hidden, bool lifecycle) {
    if (hidden != m_hidden) {
        m_hidden = hidden;
        m_renderer->setDrawingEnabled(!hidden);
        if (hidden)
            m_mapper.cancelAll(m_pending);
        else
            Director::getInstance()->setNeedsRedraw();
    }
    // Only minimising (and closing) is the player leaving: X servers map, unmap and map a new
    // window again while creating it, which must not send the game a background and a save.
    if (!lifecycle)
        return;
    if (hidden && !m_inBackground) {
        m_inBackground = true;
        m_application.applicationDidEnterBackground();
        // Its animation (and the frame clock that times the audio device's quiet) stops there.
        if (auto* mixer = dynamic_cast<SdlMixerAudioEngine*>(&AudioEngine::getInstance()))
            mixer->closeIfQuiet();
    } else if (!hidden && m_inBackground) {
        m_inBackground = false;
        m_application.applicationWillEnterForeground();
    }
}

void WindowSession::enterBackgroundForGood() {
    setHidden(true, true);
}

void WindowSession::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        m_quit = true;
        return;
    }
    if (handleWindowKey(event))
        return;
    if (event.type == SDL_SYSWMEVENT) {
        if (m_x11 && m_x11->isDestroyedBy(event))
            m_quit = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                rememberPlacement();
                updateGeometry(true);
                break;
            case SDL_WINDOWEVENT_MOVED:
                rememberPlacement();
                readRefreshRate();  // it may stand on another display now
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                setHidden(true, true);
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                setHidden(true, false);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                setHidden(false, true);
                break;
            case SDL_WINDOWEVENT_SHOWN:
                setHidden(false, false);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                if (m_presenter)
                    m_presenter->presentAgain();
                Director::getInstance()->setNeedsRedraw();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_mapper.cancelAll(m_pending);
                break;
            default:
                break;
        }
        return;
    }
    if (m_gamepadWatch && event.type == m_gamepadWake) {
        handleGamepadWake();
        return;
    }
    m_mapper.map(event, m_pending);
    m_gamepads.map(event, m_pending);
    if (m_gamepadWatch &&
        (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED))
        m_gamepadWatch->watchDevices(m_gamepads.devicePaths());
}

bool WindowSession::handleWindowKey(const SDL_Event& event) {
    if (event.type == SDL_KEYUP && event.key.keysym.sym == m_swallowedKeyUp) {
        m_swallowedKeyUp = SDLK_UNKNOWN;
        return true;
    }
    if (event.type != SDL_KEYDOWN)
        return false;
    const SDL_Keycode sym = event.key.keysym.sym;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (sym != SDLK_F11 && !(alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)))
        return false;
    if (event.key.repeat == 0)
        toggleFullscreen();
    m_swallowedKeyUp = sym;
    return true;
}

bool WindowSession::isFullscreen() const {
    return m_ownFullscreen ||
           (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void WindowSession::setOwnFullscreen(bool on) {
    if (on == m_ownFullscreen)
        return;
    if (on) {
        SDL_Rect bounds;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
        if (SDL_GetDisplayBounds(display, &bounds) != 0)
            return;
        m_ownFullscreen = true;
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
        SDL_SetWindowSize(m_window, bounds.w, bounds.h);
    } else {
        m_ownFullscreen = false;
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        if (m_placement.hasSize())
            SDL_SetWindowSize(m_window, m_placement.width, m_placement.height);
        if (m_placement.hasPosition())
            SDL_SetWindowPosition(m_window, *m_placement.x, *m_placement.y);
    }
    m_placement.fullscreen = on;
}

void WindowSession::toggleFullscreen() {
    const bool wasFullscreen = isFullscreen();
    if (!wasFullscreen)
        rememberPlacement();
    if (m_ownFullscreen || (!wasFullscreen && m_x11 && !m_x11->hasWindowManager())) {
        setOwnFullscreen(!wasFullscreen);
        updateGeometry(true);
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, wasFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::warning("window", std::string("fullscreen: ") + SDL_GetError());
        return;
    }
    m_placement.fullscreen = !wasFullscreen;
    // Some window systems send no size event for the switch; the frame is read again either way.
    updateGeometry(true);
}

void WindowSession::rememberPlacement() {
    if (m_window == nullptr || isFullscreen() || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0)
        return;
    int w = 0;
    int h = 0;
    int x = 0;
    int y = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    SDL_GetWindowPosition(m_window, &x, &y);
    // SDL reports the inner corner, but a new window is placed by its frame: kept as the inner
    // one, the window would creep down by its title bar on every start.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
        top = left = 0;  // no window manager: no frame
    m_placement.noteWindowed(w, h, x, y, left, top);
}

void WindowSession::savePlacement() {
    if (m_options.placementPath.empty())
        return;
    rememberPlacement();
    if (!m_placement.save(m_options.placementPath))
        Log::warning("window", "the window's place could not be kept in " + m_options.placementPath);
}

int WindowSession::loop() {
    Director* director = Director::getInstance();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    std::uint64_t frames = 0;
    bool firstFrameShown = false;
    while (!m_quit && !director->isEnded()) {
        double slept = 0.0;
        if (!director->needsNextFrame() && m_pending.empty()) {
            // Idle: nothing moves until an event arrives or the next timer is due.
            const double untilTimer = director->secondsUntilNextTimer();
            SDL_Event event;
            const Uint64 before = SDL_GetPerformanceCounter();
            int got = 0;
            if (std::isinf(untilTimer) && m_options.maxFrames == 0) {
                got = SDL_WaitEvent(&event);
            } else {
                const double ms =
                    std::clamp(std::ceil(std::max(untilTimer, 0.0) * 1000.0), 0.0, 1000.0 * 3600);
                got =
                    SDL_WaitEventTimeout(&event, m_options.maxFrames != 0 ? std::min(static_cast<int>(ms), 16)
                                                                          : static_cast<int>(ms));
            }
            if (got != 0)
                handle(event);
            slept = static_cast<double>(SDL_GetPerformanceCounter() - before) / frequency;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        m_pacer.frameStarted(static_cast<double>(now) / frequency);
        double dt = static_cast<double>(now - last) / frequency;
        last = now;
        // A stall (a debugger, a slow disk) must not make animations jump; a long idle sleep is
        // real time that timers are owed.
        dt = std::min(dt, std::max(0.25, slept + 0.02));
        director->mainLoop(static_cast<float>(dt));
        if (frames == 0)
            startInputPump();
        ++frames;
        if (m_options.maxFrames != 0 && frames >= m_options.maxFrames)
            break;
        // Gamepads are looked for once the first frame is on the screen and the step after it
        // (the start's first timers) has run: SDL's look at the input devices would hold both
        // back. Controllers present now arrive as "added" events in the next frames, like those
        // plugged later.
        if (firstFrameShown && !m_gamepadsLookedFor && !director->isEnded()) {
            m_gamepadsLookedFor = true;
            openGamepads();
        }
        // The step after the first drawn frame is not held back: what waited for the window to
        // show something runs at once.
        if (!firstFrameShown && director->getDrawnFrames() > 0) {
            firstFrameShown = true;
            continue;
        }
        // Every frame, drawn or not, and whether or not presenting waited for the screen: a
        // renderer without vsync (the software one) would otherwise draw as fast as it can.
        waitForNextFrame(frequency);
    }
    const bool shot = m_options.screenshotPath.empty() || writeScreenshot(m_options.screenshotPath);
    savePlacement();
    // Closing the window (or the game ending itself) is the app going to the background for the
    // last time: it saves there, so a closed game is never lost.
    enterBackgroundForGood();
    return shot ? 0 : 1;
}

void WindowSession::readRefreshRate() {
    SDL_DisplayMode mode;
    const int hertz = SDL_GetWindowDisplayMode(m_window, &mode) == 0 ? mode.refresh_rate : 0;
    m_pacer.setRefreshRate(hertz);
}

void WindowSession::waitForNextFrame(double frequency) {
    const auto now = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double rest = m_pacer.secondsToWait(now());
    const int connection = m_x11 ? m_x11->connectionFd() : -1;
    while (rest > 0.0 && !m_quit) {
        // Input that arrives meanwhile is taken at once and delivered with the next frame.
        SDL_Event event;
        const int ms = std::max(1, static_cast<int>(std::ceil(rest * 1000.0)));
        if (connection < 0) {
            if (SDL_WaitEventTimeout(&event, ms) != 0)
                handle(event);
        } else {
            // On X11 the wait is one look at the queue and then the connection itself: SDL's own
            // wait reads the connection four times before it sleeps, on every frame. (Events that
            // other threads push wait for the frame, at most.)
            SDL_PumpEvents();
            bool got = false;
            while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                handle(event);
                got = true;
            }
            if (!got) {
                pollfd wake{connection, POLLIN, 0};
                ::poll(&wake, 1, ms);
            }
        }
        rest = m_pacer.secondsToWait(now());
    }
}

bool WindowSession::writeScreenshot(const std::string& path) {
    // Drawn again without presenting, then read back: the presented buffer is undefined after a swap.
    Director* director = Director::getInstance();
    RenderQueue queue;
    director->renderScene(queue);
    if (m_presenter) {
        // The canvas holds the window's frame: drawn up to date, not shown.
        SoftwareCanvas& canvas = m_presenter->canvas();
        canvas.drawFrame(queue, director->getFrameSize(), 1.f);
        Image image;
        return image.initWithRawData(canvas.width(), canvas.height(), canvas.readPixels()) &&
               image.saveToFile(path);
    }
    SDL_Renderer* renderer = m_renderer->getSdlRenderer();
    m_renderer->drawFrameWithoutPresent(queue, director->getFrameSize(), 1.f);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        Log::error("window", std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    Image image;
    return image.initWithRawData(w, h, std::move(pixels)) && image.saveToFile(path);
}

}  // namespace

Size WindowRuntime::fitToDisplay(const Size& wanted, const Size& available) {
    if (available.width <= 0.f || available.height <= 0.f)
        return wanted;
    const float scale = std::min({1.f, available.width / wanted.width, available.height / wanted.height});
    return Size(std::max(1.f, std::floor(wanted.width * scale)),
                std::max(1.f, std::floor(wanted.height * scale)));
}

int WindowRuntime::run(Application& application, const WindowRuntimeOptions& options, std::string& error) {
    WindowSession session(application, options);
    if (!session.open(error))
        return 1;
    if (!application.applicationDidFinishLaunching()) {
        error = "the application did not start";
        return 1;
    }
    return session.loop();
}

}  // namespace engine
