#include "QuadrimApplication.h"

#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "NativeMethods.h"
#include "core/Config.h"
#include "core/HostBridge.h"
#include "core/NativeHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/FocusNavigator.h"
#include "engine/platform/FileUtils.h"
#ifdef __EMSCRIPTEN__
#include "engine/fonts/GeneratedFonts.h"
#endif
#include "engine/platform/TextureCache.h"
#include "engine/sdl/SdlClipboard.h"
#include "host/DesktopHost.h"
#include "host/PostureSource.h"
#include "host/ToastOverlay.h"
#include "multiplayer/NetworkTournamentBackend.h"
#include "multiplayer/Nextpeer.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "promo/StatisticManager.h"
#include "services/GPGSNativeMethods.h"
#include "shell/MainScene.h"
#include "shell/RODivizDirector.h"
#include "style/AudioManager.h"
#include "style/LabelsManager.h"
#include "style/StyleManager.h"
#include "tournament/NetworkLobbyLayer.h"
#include "tournament/TournamentLobbyLayer.h"

namespace quadrim {

namespace {
constexpr const char* kLogTag = "main";
// Below the scene's own listeners' priorities so it never takes a key from them: the shortcut only
// turns the posture and lets the key go on.
constexpr int kPostureShortcutPriority = 1000;

bool environmentSwitch(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void reportFrames() {
    const engine::Director* director = engine::Director::getInstance();
    std::cerr << "quadrim: frames " << director->getTotalFrames() << " drawn " << director->getDrawnFrames()
              << std::endl;
}
}  // namespace

QuadrimApplication::QuadrimApplication(ApplicationOptions options) : m_options(std::move(options)) {}

QuadrimApplication::~QuadrimApplication() {
    if (m_host)
        m_host->unregisterMethods();
    if (m_host && engine::Director::getInstanceIfExists() != nullptr)
        engine::Director::getInstance()->getScheduler()->unscheduleUpdate(m_host.get());
}

bool QuadrimApplication::applicationDidFinishLaunching() {
    // Debug lines (ads, parts missing from this build) are for developers; the log drops them unless asked.
    if (environmentSwitch("QUADRIM_LOG_DEBUG"))
        engine::Log::setMinimumLevel(engine::Log::Level::Debug);
    engine::Director* director = engine::Director::getInstance();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The window (the engine's view) exists already: both runtimes make it before launching.
    files.setResourceRoot(m_options.resourceRoot);
#ifdef __EMSCRIPTEN__
    // The page carries the fonts' faces instead of their pages: each font is rendered when first used.
    engine::GeneratedFiles::install(engine::GeneratedFonts::fromResourceRoot());
#endif
    // The first frame's pictures decode on a second thread while it draws (see watchFirstFrame).
    engine::TextureCache::getInstance().setDecodingAhead(true);
    connectHost();

    // Tournaments run on the embedded host with computer opponents unless a later start-up step
    // gives the bridge another backend.
    nextpeer::Nextpeer::getInstance()->setBackend(TournamentLobbyLayer::makeDefaultBackend());
    // A configured tournament server replaces the built-in backend before the service starts.
    if (const auto server = nextpeer::NetworkTournamentBackend::optionsFromConfig())
        nextpeer::Nextpeer::getInstance()->setBackend(NetworkLobbyLayer::makeBackend(*server));
    if (!nextpeer::Nextpeer::getInstance()->initialize(Config::getInstance().getTournamentAppKey()))
        engine::Log::warning(kLogTag, "the tournament service did not start (malformed application key)");

    SaveController* store = SaveController::getInstance();
    store->setReportHook(StatisticManager::getAnalyticsHook());
    store->loadData();
    if (m_options.style) {
        // Chosen on the command line: kept as if picked on the settings page.
        store->setInt(*m_options.style, "lastStyle");
    }

    std::shared_ptr<GlobalSettings> settings = GlobalSettings::getInstance();
    AudioManager::connectMusicSwitch(*settings);
    LabelsManager::getInstance()->setFontSizeFactorSource(
        [] { return GlobalSettings::getInstance()->getFontSizeFactor(1.f); });

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    std::shared_ptr<RODivizDirector> metrics = RODivizDirector::getInstance();
    files.setSearchPaths(metrics->getResourceSearchPaths());
    director->setContentScaleFactor(metrics->getContentScaleFactor());
    settings->setFontSizeFactor(metrics->getFontScaleFactor());
    // The style's pictures load as it is set: only once the picture folders are searched.
    if (m_options.style)
        StyleManager::getInstance()->setStyle(static_cast<Styles::names>(*m_options.style));

    engine::Scene* scene = MainScene::getInstance();
    if (scene == nullptr || MainScene::getMainLayer() == nullptr) {
        engine::Log::error(kLogTag, "the main scene could not be made");
        return false;
    }
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    addPostureShortcut();
    addMeasurementSwitches();
    watchFirstFrame();
    // Every screen's buttons and toggles can be reached by the keyboard and a gamepad.
    m_focus = std::make_unique<engine::FocusNavigator>();
    m_focus->attach(*director->getEventDispatcher());

    host::PostureSource& posture = m_host->getPostureSource();
    const engine::Size frame = director->getFrameSize();
    posture.setPosture(m_options.posture
                           ? *m_options.posture
                           : host::PostureSource::postureForWindowSize(frame.width, frame.height));
    NativeHelper::callFunc("createOrientationEventListener");
    m_launched = true;
    return true;
}

// With QUADRIM_OPENED_LINKS=FILE the links the game opens (after the opener's http/https rule) are
// appended to FILE, one a line, instead of starting the desktop's opener: the scenarios and the
// promotion demo check what a tap opened without a browser.
namespace {
host::DesktopUrlOpener::Spawner linkRecorder() {
    const char* path = std::getenv("QUADRIM_OPENED_LINKS");
    if (path == nullptr || *path == '\0')
        return {};
    return [file = std::string(path)](const std::vector<std::string>& argv) {
        std::ofstream out(file, std::ios::app);
        out << (argv.empty() ? std::string() : argv.back()) << '\n';
        return static_cast<bool>(out);
    };
}
}  // namespace

void QuadrimApplication::connectHost() {
    m_host = std::make_unique<host::DesktopHost>(engine::FileUtils::getInstance().getWritablePath(),
                                                 linkRecorder());
    m_host->setToastPresenter(&host::ToastOverlay::present);
    m_host->setClipboardSetter([](const std::string& text) {
        if (!engine::SdlClipboard::setText(text))
            engine::Log::info(kLogTag, "no clipboard here; the text was not copied");
    });
    m_host->getPostureSource().setListener([](int posture) { nativeSetOrientation(posture); });
    m_host->registerMethods(host::HostBridge::getInstance());
    // The openers it starts are reaped on the frame clock, and a failed one is told as a toast;
    // stepped only while one is watched, since an update every frame keeps the idle loop awake.
    m_host->setOpenerWatchListener([host = m_host.get()](bool watching) {
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        if (watching)
            scheduler->scheduleUpdate([host](float dt) { host->update(dt); }, host, 0, false);
        else
            scheduler->unscheduleUpdate(host);
    });
}

void QuadrimApplication::addPostureShortcut() {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
        if (code == engine::KeyCode::KEY_R && m_host)
            m_host->getPostureSource().turnClockwise();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        keys, kPostureShortcutPriority);
}

void QuadrimApplication::watchFirstFrame() {
    const bool exitAfterFirstFrame = environmentSwitch("QUADRIM_EXIT_AFTER_FIRST_FRAME");
    engine::Director::getInstance()->setFrameDrawnListener([exitAfterFirstFrame] {
        engine::Director* director = engine::Director::getInstance();
        if (director->getDrawnFrames() != 1)
            return;
        if (exitAfterFirstFrame) {
            // Told the moment the first frame has been presented, as a program that only opens
            // its window and presents once would: the start is over, and this step ends it.
            std::fputs("quadrim: first frame presented\n", stderr);
            std::fflush(stderr);
            director->end();
        }
        // Pictures of later screens decode when they are first drawn, as usual.
        engine::TextureCache::getInstance().setDecodingAhead(false);
        // The game services (their records, the sign-in on a thread of their own) serve no first
        // screen: they start once it is shown, as a slow sign-in would have them.
        nativeInitGPGS(nullptr);
    });
}

void QuadrimApplication::addMeasurementSwitches() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (environmentSwitch("QUADRIM_REPORT_FRAMES")) {
        m_reportFrames = true;
        scheduler->schedule([](float) { reportFrames(); }, this, 1.f, false, "quadrim_report_frames");
    }
    if (environmentSwitch("QUADRIM_CLICK_AFTER_START")) {
        // One click a second into the game, for measuring a window that played a sound and went quiet.
        scheduler->schedule([](float) { AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND); }, this,
                            0.f, 1, 1.f, false, "quadrim_click_after_start");
    }
}

void QuadrimApplication::applicationSavePoint() {
    if (!m_launched || m_inBackground)
        return;
    MainScene::getMainLayer()->saveGameLayer();
    if (GlobalSettings::getInstance()->saveSettings() == 0)
        engine::Log::error(kLogTag, "the game could not be saved completely");
}

void QuadrimApplication::applicationDidEnterBackground() {
    if (m_reportFrames)
        reportFrames();
    engine::Director::getInstance()->stopAnimation();
    if (!m_launched || m_inBackground)
        return;
    m_inBackground = true;
    nativeOnActivityPaused(nullptr);
    MainScene::getMainLayer()->saveGameLayer();
    if (GlobalSettings::getInstance()->saveSettings() == 0)
        engine::Log::error(kLogTag, "the game could not be saved completely");
    AudioManager::getInstance()->stopMusic();
}

void QuadrimApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    if (!m_launched || !m_inBackground)
        return;
    m_inBackground = false;
    nativeOnActivityResumed(nullptr);
    if (GlobalSettings::getInstance()->isMusicEnabled())
        AudioManager::getInstance()->playMusic(AUDIO::BACKGROUND_MUSIC);
}

void QuadrimApplication::applicationScreenSizeChanged(int width, int height) {
    // The runtime has given the director the new frame: the main position is laid out again, then
    // the posture follows the new shape.
    if (m_launched)
        MainScene::getMainLayer()->updateScreenSize();
    if (m_host)
        m_host->getPostureSource().setPosture(
            host::PostureSource::postureForWindowSize(static_cast<float>(width), static_cast<float>(height)));
}

void QuadrimApplication::applicationDevicePostureChanged(int posture) {
    if (m_host && !m_host->getPostureSource().setPosture(posture))
        engine::Log::warning(kLogTag, "posture " + std::to_string(posture) + " ignored (0..3)");
}

}  // namespace quadrim
