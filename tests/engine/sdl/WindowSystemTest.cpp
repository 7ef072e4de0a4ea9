// The real window against what an X server without a window manager does (ctest runs these under
// xvfb-run, which has none): fullscreen that nobody carries out, and a window destroyed or a
// connection killed from outside, as `xdotool windowclose` and `xkill` do.

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Application.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/sdl/WindowRuntime.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

bool hasXDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// A second client of the same X server, as another program on the desktop is.
struct OtherClient {
    OtherClient() {
        library = dlopen("libX11.so.6", RTLD_NOW);
        if (library == nullptr)
            return;
        open = reinterpret_cast<Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
        close = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XCloseDisplay"));
        destroy = reinterpret_cast<int (*)(Display*, Window)>(dlsym(library, "XDestroyWindow"));
        kill = reinterpret_cast<int (*)(Display*, XID)>(dlsym(library, "XKillClient"));
        sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(library, "XSync"));
        attributes = reinterpret_cast<Status (*)(Display*, Window, XWindowAttributes*)>(
            dlsym(library, "XGetWindowAttributes"));
        if (open != nullptr)
            display = open(nullptr);
    }
    ~OtherClient() {
        if (display != nullptr)
            close(display);
    }
    std::pair<int, int> sizeOf(Window window) const {
        XWindowAttributes a{};
        sync(display, False);
        return attributes(display, window, &a) != 0 ? std::make_pair(a.width, a.height)
                                                    : std::make_pair(0, 0);
    }
    void* library = nullptr;
    Display* (*open)(const char*) = nullptr;
    int (*close)(Display*) = nullptr;
    int (*destroy)(Display*, Window) = nullptr;
    int (*kill)(Display*, XID) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    Status (*attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Display* display = nullptr;
};

// The X window of the one SDL window open now.
Window theXWindow() {
    for (Uint32 id = 1; id < 4096; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window == nullptr)
            continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
            return info.info.x11.window;
    }
    return 0;
}

// An empty scene that runs `atFrame` on frame `frame` and counts what the window tells it.
struct ScriptedApplication final : Application {
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->getScheduler()->scheduleUpdate(
            [this](float) {
                ++frames;
                for (auto& [frame, step] : steps)
                    if (frame == frames)
                        step();
            },
            this, 0, false);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        if (!savedTo.empty())
            std::ofstream(savedTo) << "saved\n";
    }
    void applicationWillEnterForeground() override {}
    void applicationScreenSizeChanged(int width, int height) override { sizes.emplace_back(width, height); }
    static void pressF11() {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event key{};
            key.type = type;
            key.key.keysym.sym = SDLK_F11;
            SDL_PushEvent(&key);
        }
    }

    std::vector<std::pair<int, std::function<void()>>> steps;
    int frames = 0;
    int backgrounds = 0;
    std::string savedTo;
    std::vector<std::pair<int, int>> sizes;
};

int runWindow(ScriptedApplication& app, std::uint64_t maxFrames, std::string& error) {
    WindowRuntimeOptions options;
    options.windowSize = Size(400, 400);
    options.sizeGiven = true;
    options.audio = false;
    options.maxFrames = maxFrames;
    const int status = WindowRuntime::run(app, options, error);
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(&app);
    return status;
}

// A window of its own for each test, and another client of the same server beside it.
class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!hasXDisplay())
            GTEST_SKIP() << "no X server here; ctest runs this test under xvfb-run";
        Director::destroyInstance();
        ASSERT_NE(x.display, nullptr);
    }
    void TearDown() override { Director::destroyInstance(); }

    OtherClient x;
    ScriptedApplication app;
};

TEST_F(WindowSystemTest, FullscreenWithoutAWindowManagerLaysOutForTheSizeTheWindowReallyHas) {
    std::vector<std::pair<int, int>> real;  // the window's size as the X server has it
    const auto look = [&] {
        real.push_back(x.sizeOf(theXWindow()));
        app.sizes.emplace_back(-1, -1);  // a mark: what the layout heard up to here
    };
    app.steps = {
        {3, ScriptedApplication::pressF11}, {20, look}, {22, ScriptedApplication::pressF11}, {40, look}};
    std::string error;
    const int status = runWindow(app, 45, error);
    if (status != 0 && error.find("no display") != std::string::npos)
        GTEST_SKIP() << error;
    ASSERT_EQ(status, 0) << error;
    ASSERT_EQ(real.size(), 2u);
    // The last size the layout heard before each look is the size the window has.
    std::vector<std::pair<int, int>> heard;
    std::pair<int, int> last{400, 400};
    for (const auto& size : app.sizes) {
        if (size.first == -1)
            heard.push_back(last);
        else
            last = size;
    }
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], real[0]) << "fullscreen";
    EXPECT_GT(real[0].first, 400) << "the window took the display";
    EXPECT_EQ(heard[1], real[1]) << "back in the window";
    EXPECT_EQ(real[1], std::make_pair(400, 400));
}

TEST_F(WindowSystemTest, AWindowDestroyedFromOutsideEndsTheLoopAndSaves) {
    app.steps = {{3, [&] {
                      x.destroy(x.display, theXWindow());
                      x.sync(x.display, False);
                  }}};
    std::string error;
    const int status = runWindow(app, 600, error);
    if (status != 0 && error.find("no display") != std::string::npos)
        GTEST_SKIP() << error;
    EXPECT_EQ(status, 0) << error;
    EXPECT_LT(app.frames, 300) << "the loop went on without its window";
    EXPECT_EQ(app.backgrounds, 1) << "the game saves on the way out";
}

// Plays until another client kills this one's connection (never returns).
void playUntilTheConnectionIsKilled(const std::string& saved) {
    Director::destroyInstance();
    OtherClient x;
    ScriptedApplication app;
    app.savedTo = saved;
    app.steps = {{3, [&] {
                      x.kill(x.display, theXWindow());  // the client that owns the window
                      x.sync(x.display, False);
                  }}};
    std::string error;
    runWindow(app, 600, error);
    std::_Exit(7);  // not reached: the connection's end ends the process
}

TEST(WindowSystemDeathTest, ALostConnectionSavesBeforeTheProcessEnds) {
    if (!hasXDisplay())
        GTEST_SKIP() << "no X server here; ctest runs this test under xvfb-run";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from the top: it takes the parent's file instead of a
    // folder of its own, which its abrupt end would leave behind.
    constexpr const char* kSavedVariable = "QUADRIM_TEST_X_LOST_SAVE";
    std::optional<test_support::TempFolder> temp;
    const char* inherited = std::getenv(kSavedVariable);
    if (inherited == nullptr)
        temp.emplace();
    const std::string saved = inherited != nullptr ? inherited : temp->file("saved");
    ::setenv(kSavedVariable, saved.c_str(), 1);
    EXPECT_EXIT(playUntilTheConnectionIsKilled(saved), testing::ExitedWithCode(1),
                "connection to the X server is lost");
    ::unsetenv(kSavedVariable);
    std::ifstream in(saved);
    std::string line;
    EXPECT_TRUE(std::getline(in, line) && line == "saved");
}

}  // namespace
}  // namespace engine
