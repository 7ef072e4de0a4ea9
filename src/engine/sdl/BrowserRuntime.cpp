#include "engine/sdl/BrowserRuntime.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/runtime/InputEvent.h"
#include "engine/runtime/InputRouter.h"
#include "engine/sdl/PagePresenter.h"
#include "engine/sdl/SdlGamepads.h"
#include "engine/sdl/SdlInputMapper.h"
#include "engine/sdl/SdlMixerAudioEngine.h"
#include "engine/web/BrowserPage.h"

// The page calls this the moment it is hidden or left (visibilitychange, pagehide): no animation
// frame may follow, so the game saves within this call and the save goes to storage at once.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_page_hidden();
// The page calls this on every input, resize and visibility event: a sleeping loop runs again.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_page_wake();

namespace engine {

namespace {

// The page's one session: lives until the page goes.
class BrowserSession final {
public:
    explicit BrowserSession(std::unique_ptr<Application> application)
        : m_application(std::move(application)) {}

    bool open(std::string& error);
    void step();
    void setHidden(bool hidden);
    // Input, a resize or the page shown again: animation frames run again.
    void wake();

private:
    void handle(const SDL_Event& event);
    void updateGeometry(bool notify);
    // Nothing to do: no animation frame runs until the page wakes the session or the next timer
    // is due, so an idle page costs nothing at all.
    void sleep(double secondsUntilTimer);

    std::unique_ptr<Application> m_application;
    SDL_Window* m_window = nullptr;  // owned for the life of the page
    std::unique_ptr<PagePresenter> m_presenter;
    SdlInputMapper m_mapper;
    SdlGamepads m_gamepads;  // the browser's Gamepad API through SDL, read at every frame's events
    std::vector<InputEvent> m_pending;
    bool m_hidden = false;
    bool m_wasActive = true;  // the last animation frame ran a frame step
    bool m_unsaved = false;   // input arrived since the last save point
    bool m_sleeping = false;  // the animation-frame loop is paused (see sleep)
    long m_wakeTimer = 0;     // the timeout that ends the sleep for the next timer; 0 when none
    Uint64 m_last = 0;        // when the last frame step ran (SDL's performance counter)
};

bool BrowserSession::open(std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no canvas (") + SDL_GetError() + ")";
        return false;
    }
    // The page's style sizes the canvas to the window; SDL follows that size from then on.
    double cssW = 0.0;
    double cssH = 0.0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    m_window =
        SDL_CreateWindow("", 0, 0, std::max(1, static_cast<int>(cssW)), std::max(1, static_cast<int>(cssH)),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window == nullptr) {
        error = std::string("cannot use the page's canvas (") + SDL_GetError() + ")";
        return false;
    }
    int pw = 0;
    int ph = 0;
    SDL_GetWindowSizeInPixels(m_window, &pw, &ph);
    m_presenter = PagePresenter::create(std::max(1, pw), std::max(1, ph));
    if (!m_presenter) {
        error = "cannot make the drawing canvas";
        return false;
    }
    // Sound opens at the first sound; the page lets it play from the first touch or key on
    // (browsers keep a page's audio suspended until then).
    std::string audioError;
    if (std::unique_ptr<SdlMixerAudioEngine> audio = SdlMixerAudioEngine::create(audioError)) {
        audio->setKeepsDeviceOpen(true);
        AudioEngine::setInstance(std::move(audio));
    } else
        Log::warning("audio", "no sound (" + audioError + "): playing silently");
    std::string gamepadError;
    if (!SdlGamepads::openSubsystem(false, gamepadError))
        Log::info("gamepad", "no gamepads (" + gamepadError + ")");
    m_mapper.setDesktopControls(true);
    updateGeometry(false);
    Director* director = Director::getInstance();
    director->setRenderBackend(m_presenter.get());
    director->setInputPump([this] {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
            handle(event);
        InputRouter::deliverPending(m_pending, *Director::getInstance()->getEventDispatcher());
    });
    m_last = SDL_GetPerformanceCounter();
    return m_application->applicationDidFinishLaunching() || (error = "the application did not start", false);
}

void BrowserSession::updateGeometry(bool notify) {
    int w = 0;
    int h = 0;
    int pw = 0;
    int ph = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    SDL_GetWindowSizeInPixels(m_window, &pw, &ph);
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return;
    const Size frame(static_cast<float>(pw), static_cast<float>(ph));
    m_mapper.setGeometry(Size(static_cast<float>(w), static_cast<float>(h)), frame);
    Director* director = Director::getInstance();
    const bool changed = director->getFrameSize() != frame;
    director->setFrameSize(frame);
    director->setNeedsRedraw();
    m_presenter->presentAgain();  // a resized canvas is blank
    if (notify && changed)
        m_application->applicationScreenSizeChanged(pw, ph);
}

void BrowserSession::setHidden(bool hidden) {
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (hidden) {
        m_mapper.cancelAll(m_pending);
        // A hidden tab may be closed without another word: the game saves here, and the save
        // goes to storage at once.
        m_application->applicationDidEnterBackground();
        BrowserPage::flushStorage();
    } else {
        m_application->applicationWillEnterForeground();
        m_presenter->presentAgain();
        Director::getInstance()->setNeedsRedraw();
    }
}

void BrowserSession::handle(const SDL_Event& event) {
    // F11 and Alt+Enter are the page's own, as the window's on the desktop: the Fullscreen API
    // through SDL (the browser grants it within the key's own event, which SDL waits for).
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const SDL_Keycode sym = event.key.keysym.sym;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            return;
        }
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                updateGeometry(true);
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                setHidden(true);
                break;
            case SDL_WINDOWEVENT_SHOWN:
                setHidden(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_mapper.cancelAll(m_pending);
                break;
            default:
                break;
        }
        return;
    }
    m_mapper.map(event, m_pending);
    m_gamepads.map(event, m_pending);
}

void BrowserSession::step() {
    Director* director = Director::getInstance();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handle(event);
    const Uint64 now = SDL_GetPerformanceCounter();
    const bool due =
        director->needsNextFrame() || !m_pending.empty() || director->secondsUntilNextTimer() <= 0.0;
    if (!due || m_hidden) {
        m_wasActive = false;
        // Input has settled (nothing moves any more): the tab may be closed any moment now, and a
        // closed tab says nothing, so the game keeps what the player did here.
        if (m_unsaved && !m_hidden) {
            m_unsaved = false;
            m_application->applicationSavePoint();
        }
        // Gamepads say nothing to the page when pressed: with one plugged in, SDL reads it at
        // every animation frame, so the loop stays awake.
        if (m_gamepads.openCount() == 0)
            sleep(director->secondsUntilNextTimer());
        return;
    }
    if (!m_pending.empty())
        m_unsaved = true;
    double dt = static_cast<double>(now - m_last) / static_cast<double>(SDL_GetPerformanceFrequency());
    m_last = now;
    // A stalled page (a debugger, a slow frame) must not make animations jump; a long idle wait
    // is real time that timers are owed.
    if (m_wasActive)
        dt = std::min(dt, 0.25);
    m_wasActive = true;
    const int presented = m_presenter->getPresents();
    const double started = emscripten_get_now();
    director->mainLoop(static_cast<float>(dt));
    if (m_presenter->getPresents() != presented)
        BrowserPage::framePresented(emscripten_get_now() - started);
}

void BrowserSession::sleep(double secondsUntilTimer) {
    if (m_sleeping)
        return;
    m_sleeping = true;
    emscripten_pause_main_loop();
    if (std::isfinite(secondsUntilTimer)) {
        const double ms = std::ceil(std::max(0.0, secondsUntilTimer) * 1000.0) + 1.0;
        m_wakeTimer = emscripten_set_timeout(
            [](void* self) {
                auto* session = static_cast<BrowserSession*>(self);
                session->m_wakeTimer = 0;
                session->wake();
            },
            ms, this);
    }
}

void BrowserSession::wake() {
    if (!m_sleeping)
        return;
    m_sleeping = false;
    if (m_wakeTimer != 0) {
        emscripten_clear_timeout(m_wakeTimer);
        m_wakeTimer = 0;
    }
    emscripten_resume_main_loop();
}

// The running page's session; null before it starts.
BrowserSession* g_session = nullptr;

}  // namespace

int BrowserRuntime::start(std::unique_ptr<Application> application, const std::string& name,
                          std::string& error) {
    BrowserPage::install(name);
    // The page owns the session: it runs until the tab goes, and nothing after this returns uses it.
    auto* session = new BrowserSession(std::move(application));
    if (!session->open(error)) {
        delete session;
        return 1;
    }
    g_session = session;
    emscripten_set_main_loop_arg([](void* self) { static_cast<BrowserSession*>(self)->step(); }, session, 0,
                                 0);
    return 0;
}

}  // namespace engine

extern "C" void engine_page_hidden() {
    if (engine::g_session != nullptr)
        engine::g_session->setHidden(true);
}

extern "C" void engine_page_wake() {
    if (engine::g_session != nullptr)
        engine::g_session->wake();
}
