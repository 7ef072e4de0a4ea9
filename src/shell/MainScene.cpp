#include "shell/MainScene.h"

#include <atomic>
#include <string>

#include "challenges/ChallengeHighscoreLayer.h"
#include "challenges/ChallengeLevels.h"
#include "core/AdManager.h"
#include "core/Config.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/NotificationCenter.h"
#include "menus/MainMenu.h"
#include "modes/GameClassicLayer.h"
#include "modes/GameSurvivalLayer.h"
#include "modes/GameWithUndoLayer.h"
#include "modes/GameXTileLayer.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"
#include "persistence/GlobalSettings.h"
#include "promo/StatisticManager.h"
#include "style/StyleManager.h"
#include "tournament/MultiplayerClassicLayer.h"
#include "tournament/MultiplayerSurvivalLayer.h"
#include "tournament/NetworkLobbyLayer.h"
#include "tournament/TournamentLobbyLayer.h"
#include "tutorial/TutorialLayer.h"
#include "widgets/Background.h"

namespace {

constexpr const char* kLogTag = "main";
// Posted (queued) by setDeviceOrientation from any thread; the posture waits in the atomic below.
constexpr const char* kDevicePostureNotification = "quadrim_device_posture";

std::atomic<int>& pendingDevicePosture() {
    static std::atomic<int> posture{-1};
    return posture;
}

struct ScreenInfo {
    int size;  // rows = columns
    GoogleAnalityc::Screen screen;
};

ScreenInfo screenInfo(GAME::GameLayerNames name) {
    switch (name) {
        case GAME::PRACTICE_4X4:
            return {4, GoogleAnalityc::SCREEN_PRACTICE_4X4};
        case GAME::XTILE_4X4:
            return {4, GoogleAnalityc::SCREEN_XTILE_4X4};
        case GAME::SURVIVAL_4X4:
            return {4, GoogleAnalityc::SCREEN_SURVIVAL_4X4};
        case GAME::PRACTICE_5X5:
            return {5, GoogleAnalityc::SCREEN_PRACTICE_5X5};
        case GAME::CLASSIC_5X5:
            return {5, GoogleAnalityc::SCREEN_CLASSIC_5X5};
        case GAME::XTILE_5X5:
            return {5, GoogleAnalityc::SCREEN_XTILE_5X5};
        case GAME::SURVIVAL_5X5:
            return {5, GoogleAnalityc::SCREEN_SURVIVAL_5X5};
        case GAME::CLASSIC_4X4:
        default:
            return {4, GoogleAnalityc::SCREEN_CLASSIC_4X4};
    }
}

engine::FiniteTimeAction* slideTo(const engine::Vec2& target) {
    return engine::EaseInOut::create(engine::MoveTo::create(MainScene::kSlideSeconds, target),
                                     MainScene::kSlideEaseRate);
}

}  // namespace

// --- creation --------------------------------------------------------------------------------------

namespace {
// The context's main scene and the main layer in it (retained while the context lasts).
struct MainSceneSlot {
    engine::RefPtr<engine::Scene> scene;
};
struct MainLayerSlot {
    engine::RefPtr<MainScene> layer;
};
}  // namespace

engine::Scene* MainScene::getInstance() {
    return engine::Context::current()
        .get<MainSceneSlot>([] {
            engine::Scene* made = engine::Scene::create();
            if (made != nullptr && getMainLayer() != nullptr)
                made->addChild(getMainLayer());
            return std::make_unique<MainSceneSlot>(MainSceneSlot{engine::RefPtr<engine::Scene>(made)});
        })
        .scene.get();
}

MainScene* MainScene::getMainLayer() {
    return engine::Context::current()
        .get<MainLayerSlot>([] {
            return std::make_unique<MainLayerSlot>(MainLayerSlot{engine::RefPtr<MainScene>(create())});
        })
        .layer.get();
}

MainScene* MainScene::create() {
    return engine::makeAutoreleased<MainScene>();
}

bool MainScene::init() {
    if (!engine::Layer::init())
        return false;
    engine::Director* director = engine::Director::getInstance();
    m_mainPosition = engine::Rect(director->getVisibleOrigin(), director->getWinSize());
    GlobalSettings::getInstance()->setWindowSize(m_mainPosition.size);  // the zoom steps it allows

    auto* notifications = engine::NotificationCenter::getInstance();
    notifications->addObserver(this, nextpeer::Nextpeer::kTournamentStarted,
                               [this](engine::Ref* data) { startMultiplayerGame(data); });
    notifications->addObserver(this, nextpeer::Nextpeer::kTournamentEnded,
                               [this](engine::Ref* ref) { endMultiplayerGame(ref); });
    notifications->addObserver(this, nextpeer::Nextpeer::kIncomingDataPacket,
                               [this](engine::Ref* data) { receivedDataForMultipplayerGame(data); });
    notifications->addObserver(this, kDevicePostureNotification,
                               [this](engine::Ref*) { applyPendingDeviceOrientation(); });

    m_background = Background::createBackground(m_mainPosition.size);
    if (m_background == nullptr)
        return false;
    m_background->setPosition(m_mainPosition.origin);
    addChild(m_background, kBackgroundZ);

    m_menu = MainMenu::createMenu([this](GAME::GameLayerNames name) { setGameLayer(name); });
    if (m_menu == nullptr)
        return false;
    m_menu->setControlStyleCallback([this](Styles::names style) { setStyle(style); });
    MenuSceneHooks hooks;
    hooks.showNativeBanner = [this] { showNativeBanner(); };
    hooks.hideNativeBanner = [this] { hideNativeBanner(); };
    hooks.getGameOrientation = [this] { return getGameOrientation(); };
    hooks.getRealGameOrientation = [this] { return getRealGameOrientation(); };
    hooks.setOrientation = [this](GAME::GameOrientation o) { setOrientation(o); };
    hooks.updateOrientation = [this] { updateOrientation(); };
    hooks.disableTouches = [this] { disableTouches(); };
    hooks.enableTouches = [this] { enableTouches(); };
    hooks.startHighscoreChallengeGame = [this](int name) { startHighscoreChallengeGame(name); };
    m_menu->setSceneHooks(std::move(hooks));
    addChild(m_menu, kMenuZ);

    m_menu->loadLastGameMode();
    m_menu->loadSettings();

    switch (GlobalSettings::getInstance()->getGameOrientationSupportType()) {
        case GAME_SETTINGS::ORIENTATION_PORTRAIT:
            setOrientation(GAME::GO_PORTRAIT);
            break;
        case GAME_SETTINGS::ORIENTATION_LANDSCAPE:
            setOrientation(GAME::GO_LANDSCAPE);
            break;
        default:
            break;  // Auto follows the device once it reports
    }

    // The one place the start-up decides between the tutorial (a first start) and the promo.
    if (GlobalSettings::getInstance()->getIsNeedToShowTutorial())
        startTutorialDirectly();
    else
        tryToShowAppOfADayAd();
    return true;
}

MainScene::~MainScene() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void MainScene::onEnter() {
    engine::Layer::onEnter();
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) { onKeyReleased(code); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void MainScene::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Layer::onExit();
}

// --- the game screen on the main position -------------------------------------------------------------

GameLayer* MainScene::createGameLayer(GAME::GameLayerNames name) {
    const ScreenInfo info = screenInfo(name);
    const std::string key = GAME::getGameLayerKey(name);
    switch (name) {
        case GAME::PRACTICE_4X4:
        case GAME::PRACTICE_5X5:
            return GameWithUndoLayer::createLayer(info.size, info.size, key.c_str());
        case GAME::XTILE_4X4:
        case GAME::XTILE_5X5:
            return GameXTileLayer::createLayer(info.size, info.size, key.c_str());
        case GAME::SURVIVAL_4X4:
        case GAME::SURVIVAL_5X5:
            return GameSurvivalLayer::createLayer(info.size, info.size, key.c_str());
        default:
            return GameClassicLayer::createLayer(info.size, info.size, key.c_str());
    }
}

void MainScene::setGameLayer(GAME::GameLayerNames requested) {
    m_status = STATUS_MAIN;
    if (m_gameLayer != nullptr) {
        // The screen that comes next (the same one again after a resize) starts from the stored
        // state: it must be the state shown now.
        m_gameLayer->saveStates();
        m_gameLayer->removeFromParent();
        m_gameLayer = nullptr;
    }
    const GAME::GameLayerNames name = GAME::isGameLayerName(requested) ? requested : GAME::CLASSIC_4X4;
    m_currentGameLayerName = name;
    GameLayer* layer = createGameLayer(name);
    if (layer == nullptr) {
        engine::Log::error(kLogTag, "cannot create the screen " + GAME::getGameLayerKey(name));
        m_menu->setGameLayer(nullptr);
        return;
    }
    layer->setPosition(m_mainPosition.origin);
    layer->setMenuCallback([this] { m_menu->openMenu(); });
    layer->setModesCallback([this] { m_menu->openModes(); });
    layer->setMultiplayerCallback([this] { m_menu->openMultiplayer(); });
    layer->setTutorialCallback([this] { startTutorial(); });
    if (auto* classic = dynamic_cast<GameClassicLayer*>(layer))
        classic->setExitCallback([this] { exitGame(); });
    layer->setOrientation(m_gameOrientation);
    addChild(layer, kGameLayerZ);
    m_gameLayer = layer;
    StatisticManager::getInstance()->setScreen(screenInfo(name).screen);
    m_menu->setGameLayer(layer);
}

void MainScene::saveGameLayer() {
    if (m_gameLayer != nullptr)
        m_gameLayer->saveStates();
}

void MainScene::updateScreenSize() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Rect position(director->getVisibleOrigin(), director->getWinSize());
    if (position == m_mainPosition || position.size.width <= 0.f || position.size.height <= 0.f)
        return;
    m_mainPosition = position;
    // The zoom steps follow the window, as at a start at this size.
    GlobalSettings::getInstance()->setWindowSize(position.size);
    // The whole layer turns about its centre: it must cover the new window.
    setContentSize(position.size);

    if (Background* background = Background::createBackground(position.size)) {
        background->setPosition(position.origin);
        if (m_background != nullptr)
            m_background->removeFromParent();
        m_background = background;
        addChild(m_background, kBackgroundZ);
    }

    // Slides in progress end where they were going.
    m_menu->stopActionByTag(kMenuSlideTag);
    m_menu->setPosition(position.origin);
    const int status = m_status;
    if (m_menu->isVisible())
        m_menu->loadGameLayer(m_currentGameLayerName);  // stays disabled under the open menu
    else
        setGameLayer(m_currentGameLayerName);
    m_status = status;
    if (m_gameLayer != nullptr && status != STATUS_MAIN)
        m_gameLayer->setVisible(false);  // an added screen still covers the main position
    for (RootGameLayer* added :
         {m_multiplayerLayer, m_challengeLayer, static_cast<RootGameLayer*>(m_tutorialLayer)}) {
        if (added != nullptr) {
            added->stopActionByTag(kAddedLayerSlideTag);
            added->setPosition(position.origin);
        }
    }
    m_menu->setOrientation(getScreensOrientation());  // also lays the panel over the new board
    if (m_gameLayer != nullptr && status == STATUS_TUTORIAL)
        m_gameLayer->disableGameLayer();  // it waits under the tutorial until that ends
    if (m_tutorialLayer != nullptr)
        m_tutorialLayer->updateScreenSize();
    if (TournamentLobbyLayer* lobby = TournamentLobbyLayer::getShown())
        lobby->updateScreenSize();
    if (NetworkLobbyLayer* lobby = NetworkLobbyLayer::getShown())
        lobby->updateScreenSize();
}

// --- slides ----------------------------------------------------------------------------------------

void MainScene::pushAddedGameLayer(RootGameLayer* layer, Callback done, bool fromRight) {
    if (layer == nullptr)
        return;
    disableTouches();
    const float x = m_mainPosition.origin.x;
    const float y = m_mainPosition.origin.y;
    const float w = m_mainPosition.size.width;
    const float h = m_mainPosition.size.height;
    if (m_gameLayer != nullptr) {
        m_gameLayer->stopActionByTag(kGameLayerSlideTag);
        m_gameLayer->setVisible(true);
        m_gameLayer->setPosition(x, y);
    }
    m_menu->stopActionByTag(kMenuSlideTag);

    const bool portrait = GAME::isPortrait(getScreensOrientation());
    engine::Vec2 start;
    engine::Vec2 away;
    if (portrait) {
        start = engine::Vec2(fromRight ? x + w : x - w, y);
        away = engine::Vec2(fromRight ? x - w : x + w, y);
    } else {
        start = engine::Vec2(x, fromRight ? y - h : y + h);
        away = engine::Vec2(x, fromRight ? y + h : y - h);
    }
    layer->setPosition(start);
    layer->runActionReplacingTag(
        engine::Sequence::create(slideTo(engine::Vec2(x, y)), engine::CallFunc::create([this, done] {
                                     enableTouches();
                                     if (done)
                                         done();
                                 })),
        kAddedLayerSlideTag);
    if (m_gameLayer != nullptr)
        m_gameLayer->runActionReplacingTag(engine::Sequence::create(slideTo(away), engine::Hide::create()),
                                           kGameLayerSlideTag);
    // Hidden once away, like the game screen: a visible menu would take the added screen's touches.
    m_menu->runActionReplacingTag(engine::Sequence::create(slideTo(away), engine::Hide::create()),
                                  kMenuSlideTag);
}

void MainScene::popAddedGameLayer(RootGameLayer* layer, Callback done, bool toRight, bool menuVisible) {
    if (layer == nullptr)
        return;
    m_status = STATUS_MAIN;
    disableTouches();
    const float x = m_mainPosition.origin.x;
    const float y = m_mainPosition.origin.y;
    const float w = m_mainPosition.size.width;
    const float h = m_mainPosition.size.height;
    const bool portrait = GAME::isPortrait(getScreensOrientation());
    engine::Vec2 leave;
    engine::Vec2 start;
    if (portrait) {
        leave = engine::Vec2(toRight ? x + w : x - w, y);
        start = engine::Vec2(toRight ? x - w : x + w, y);
    } else {
        leave = engine::Vec2(x, toRight ? y - h : y + h);
        start = engine::Vec2(x, toRight ? y + h : y - h);
    }
    if (m_gameLayer != nullptr)
        m_gameLayer->setPosition(start);
    m_menu->setPosition(start);
    if (layer == m_challengeLayer)
        m_challengeLayer = nullptr;
    if (layer == m_tutorialLayer)
        m_tutorialLayer = nullptr;
    if (layer == m_multiplayerLayer)
        m_multiplayerLayer = nullptr;

    if (layer->getActionByTag(kAddedLayerSlideTag) != nullptr) {
        // Still sliding in: both slides end at once.
        layer->stopActionByTag(kAddedLayerSlideTag);
        layer->removeFromParent();
        if (m_gameLayer != nullptr) {
            m_gameLayer->setVisible(true);
            m_gameLayer->stopActionByTag(kGameLayerSlideTag);
            m_gameLayer->setPosition(x, y);
        }
        m_menu->setVisible(menuVisible);
        m_menu->stopActionByTag(kMenuSlideTag);
        m_menu->setPosition(x, y);
        enableTouches();
        return;
    }
    std::vector<engine::FiniteTimeAction*> leaving{slideTo(leave), engine::RemoveSelf::create()};
    if (done)
        leaving.push_back(engine::CallFunc::create(done));
    layer->runActionReplacingTag(engine::Sequence::create(leaving), kAddedLayerSlideTag);
    if (m_gameLayer != nullptr) {
        m_gameLayer->setVisible(true);
        m_gameLayer->runActionReplacingTag(
            engine::Sequence::create(slideTo(engine::Vec2(x, y)),
                                     engine::CallFunc::create([this] { enableTouches(); })),
            kGameLayerSlideTag);
    } else {
        enableTouches();
    }
    m_menu->setVisible(menuVisible);
    m_menu->runActionReplacingTag(slideTo(engine::Vec2(x, y)), kMenuSlideTag);
}

void MainScene::removeGameLayerOnMainPosition(bool) {
    const engine::Vec2 origin = m_mainPosition.origin;
    if (m_gameLayer != nullptr) {
        m_gameLayer->stopActionByTag(kGameLayerSlideTag);
        m_gameLayer->setVisible(true);
        m_gameLayer->setPosition(origin);
    }
    m_menu->stopActionByTag(kMenuSlideTag);
    m_menu->setVisible(true);
    m_menu->setPosition(m_gameLayer != nullptr ? m_gameLayer->getPosition() : origin);
    m_menu->updateScaleFull();
}

// --- added screens -------------------------------------------------------------------------------------

void MainScene::startMultiplayerGame(engine::Ref* object) {
    auto* data = dynamic_cast<nextpeer::TournamentStartData*>(object);
    if (data == nullptr)
        return;
    m_multiplayerLayer = nullptr;  // a screen still leaving removes itself
    hideNativeBanner();
    const Config& config = Config::getInstance();
    MultiplayerClassicLayer* layer = nullptr;
    if (data->tournamentUuid == config.getTournamentClassicId())
        layer = MultiplayerClassicLayer::create(data);
    else if (data->tournamentUuid == config.getTournamentSurvivalId())
        layer = MultiplayerSurvivalLayer::create(data);
    else
        engine::Log::info(kLogTag, "tournament start ignored: the tournament id names no game here");
    if (layer == nullptr)
        return;
    layer->setExitCallback([this] { endMultiplayerGame(nullptr); });
    // The screen takes the posture it starts in and keeps it.
    layer->setOrientation(m_gameOrientation);
    addChild(layer, kAddedLayerZ);
    m_multiplayerLayer = layer;
    m_status = STATUS_MULTIPLAYER;
    pushAddedGameLayer(
        layer, [layer] { layer->startGame(); }, true);
}

void MainScene::endMultiplayerGame(engine::Ref*) {
    if (m_multiplayerLayer == nullptr || m_status != STATUS_MULTIPLAYER)
        return;
    m_multiplayerLayer->removeFromParent();
    m_multiplayerLayer = nullptr;
    removeGameLayerOnMainPosition(true);
    m_status = STATUS_MAIN;
}

void MainScene::receivedDataForMultipplayerGame(engine::Ref* object) {
    auto* layer = dynamic_cast<MultiplayerLayer*>(m_multiplayerLayer);
    auto* data = dynamic_cast<nextpeer::TournamentP2PData*>(object);
    if (layer != nullptr && data != nullptr)
        layer->setIncomingData(data);
}

void MainScene::startHighscoreChallengeGame(int name) {
    const CHALLENGES::HighscoreSettings settings =
        CHALLENGES::getHighscoreSettings(static_cast<CHALLENGES::HIGHSCORE_NAME>(name));
    if (settings.name == CHALLENGES::NO_LEVEL)
        return;
    m_challengeLayer = nullptr;  // a screen still leaving removes itself
    ChallengeHighscoreLayer* layer = ChallengeHighscoreLayer::create(settings);
    if (layer == nullptr)
        return;
    layer->setExitCallback([this] { endChallengeGame(); });
    layer->setOrientation(m_gameOrientation);  // it has an upright landscape layout of its own
    addChild(layer, kAddedLayerZ);
    m_challengeLayer = layer;
    m_status = STATUS_CHALLENGE;
    hideNativeBanner();
    pushAddedGameLayer(
        layer, [layer] { layer->restart(); }, true);
}

void MainScene::endChallengeGame() {
    m_menu->updateChallengesLayer();
    if (m_challengeLayer != nullptr)
        popAddedGameLayer(m_challengeLayer, nullptr, true, true);
}

TutorialLayer* MainScene::addTutorialLayer() {
    if (m_tutorialLayer != nullptr) {
        m_tutorialLayer->removeFromParent();
        m_tutorialLayer = nullptr;
    }
    hideNativeBanner();
    TutorialLayer* tutorial = TutorialLayer::createTutorial();
    if (tutorial == nullptr) {
        engine::Log::error(kLogTag, "cannot create the tutorial");
        return nullptr;
    }
    tutorial->setEndCallback([this] { endTutorial(); });
    tutorial->setOrientation(getScreensOrientation());
    addChild(tutorial, kAddedLayerZ);
    m_tutorialLayer = tutorial;
    m_status = STATUS_TUTORIAL;
    return tutorial;
}

void MainScene::startTutorial() {
    TutorialLayer* tutorial = addTutorialLayer();
    if (tutorial == nullptr)
        return;
    pushAddedGameLayer(
        tutorial,
        [this] {
            if (m_gameLayer != nullptr)
                m_gameLayer->disableGameLayer();
        },
        false);
}

void MainScene::startTutorialDirectly() {
    TutorialLayer* tutorial = addTutorialLayer();
    if (tutorial == nullptr)
        return;
    const engine::Vec2 origin = m_mainPosition.origin;
    tutorial->setPosition(origin);
    m_menu->setPosition(m_menu->getPositionX() + m_mainPosition.size.width, m_menu->getPositionY());
    if (m_gameLayer != nullptr) {
        m_gameLayer->setPosition(origin.x + m_mainPosition.size.width, origin.y);
        m_gameLayer->disableGameLayer();
    }
    hideNativeBanner();
}

void MainScene::endTutorial() {
    if (m_gameLayer != nullptr)
        m_gameLayer->enabledGameLayer();
    if (m_tutorialLayer != nullptr)
        popAddedGameLayer(m_tutorialLayer, nullptr, false, false);
}

// --- posture -------------------------------------------------------------------------------------------

void MainScene::setDeviceOrientation(int orientation) {
    // The host may call from its own thread: the value waits here and the game thread takes it
    // when it delivers the queued notification.
    pendingDevicePosture().store(orientation < 0 || orientation > 3 ? 4 : orientation);
    engine::NotificationCenter::getInstance()->postNotificationQueued(kDevicePostureNotification);
}

void MainScene::applyPendingDeviceOrientation() {
    const int orientation = pendingDevicePosture().exchange(-1);
    if (orientation < 0)
        return;  // already applied by an earlier notification
    if (orientation <= 3)
        setRealGameOrientation(static_cast<GAME::GameOrientation>(orientation));
    updateOrientation();
}

void MainScene::updateOrientation() {
    setOrientation(m_realGameOrientation);
}

void MainScene::setOrientation(GAME::GameOrientation orientation) {
    if (orientation < GAME::GO_PORTRAIT || orientation > GAME::GO_LANDSCAPE)
        return;
    const auto support = GlobalSettings::getInstance()->getGameOrientationSupportType();
    const bool allowed = GAME::isPortrait(orientation) ? support != GAME_SETTINGS::ORIENTATION_LANDSCAPE
                                                       : support != GAME_SETTINGS::ORIENTATION_PORTRAIT;
    if (!allowed)
        return;
    // The Landscape setting in a window taller than wide lays the landscape screens out upright in
    // the window as it stands: turned over only when the device itself is (a phone's choice of
    // landscape side has no meaning for a window that is not turned).
    if (support == GAME_SETTINGS::ORIENTATION_LANDSCAPE && GAME::isLandscape(orientation) &&
        m_mainPosition.size.height >= m_mainPosition.size.width) {
        const bool deviceTurned = m_realGameOrientation == GAME::GO_PORTRAIT_FLIPPED ||
                                  m_realGameOrientation == GAME::GO_LANDSCAPE_FLIPPED;
        orientation = deviceTurned ? GAME::GO_LANDSCAPE_FLIPPED : GAME::GO_LANDSCAPE;
    }
    const bool turned = orientation == GAME::GO_PORTRAIT_FLIPPED || orientation == GAME::GO_LANDSCAPE_FLIPPED;
    setRotation(turned ? 180.f : 0.f);
    m_gameOrientation = orientation;
    // The game and challenge screens have upright landscape layouts of their own; the menu and
    // the tutorial take their portrait one when the posture is not drawn sideways.
    if (m_gameLayer != nullptr)
        m_gameLayer->setOrientation(orientation);
    const GAME::GameOrientation screens = getScreensOrientation();
    m_menu->setOrientation(screens);
    if (m_status == STATUS_CHALLENGE && m_challengeLayer != nullptr)
        m_challengeLayer->setOrientation(orientation);
    else if (m_status == STATUS_TUTORIAL && m_tutorialLayer != nullptr)
        m_tutorialLayer->setOrientation(screens);
}

GAME::GameOrientation MainScene::getScreensOrientation() const {
    const bool forced = GlobalSettings::getInstance()->getGameOrientationSupportType() ==
                        GAME_SETTINGS::ORIENTATION_LANDSCAPE;
    const bool sideways = GAME::isSidewaysLandscape(m_gameOrientation, m_mainPosition.size.width,
                                                    m_mainPosition.size.height, forced);
    return GAME::uprightPosture(m_gameOrientation, sideways);
}

// --- keys ------------------------------------------------------------------------------------------

void MainScene::onKeyReleased(engine::KeyCode code) {
    switch (code) {
        case engine::KeyCode::BACK:
            keyBackClick();
            break;
        case engine::KeyCode::MENU:
            keyMenuClick();
            break;
        case engine::KeyCode::UP_ARROW:
            keyMoveUp();
            break;
        case engine::KeyCode::DOWN_ARROW:
            keyMoveDown();
            break;
        case engine::KeyCode::LEFT_ARROW:
            keyMoveLeft();
            break;
        case engine::KeyCode::RIGHT_ARROW:
            keyMoveRight();
            break;
        default:
            onShortcutKeyReleased(code);
            break;
    }
}

// WASD moves like the arrows; U and the edit undo (Ctrl+Z) press the undo button as a tap does,
// so they do nothing where it is disabled or absent.
void MainScene::onShortcutKeyReleased(engine::KeyCode code) {
    switch (code) {
        case engine::KeyCode::KEY_W:
            keyMoveUp();
            break;
        case engine::KeyCode::KEY_S:
            keyMoveDown();
            break;
        case engine::KeyCode::KEY_A:
            keyMoveLeft();
            break;
        case engine::KeyCode::KEY_D:
            keyMoveRight();
            break;
        case engine::KeyCode::KEY_U:
        case engine::KeyCode::UNDO:
            keyUndo();
            break;
        default:
            break;
    }
}

void MainScene::keyUndo() {
    auto* layer = dynamic_cast<GameWithUndoLayer*>(getActiveLayer());
    if (layer == nullptr || !layer->getIsGameLayerEnabled() || layer->getUndoButton() == nullptr)
        return;
    if (layer->getUndoButton()->isVisible())
        layer->getUndoButton()->getMenuItem()->activate();
}

void MainScene::keyMenuClick() {
    if (m_promoLayer != nullptr && m_promoLayer->getStatus() == PROMO_SHOWN) {
        m_promoLayer->cancel();
        return;
    }
    switch (m_status) {
        case STATUS_MAIN:
            m_menu->openCloseMenu();
            break;
        case STATUS_TUTORIAL:
            if (m_tutorialLayer != nullptr)
                m_tutorialLayer->skipTutorial();
            break;
        case STATUS_CHALLENGE:
            showChallengeExitAlert();
            break;
        case STATUS_MULTIPLAYER:
            showMultiplayerExitAlert();
            break;
        default:
            break;
    }
}

void MainScene::keyBackClick() {
    if (m_promoLayer != nullptr && m_promoLayer->getStatus() == PROMO_SHOWN) {
        m_promoLayer->cancel();
        return;
    }
    if (m_status == STATUS_MAIN)
        m_menu->goBack();
    else if (m_status == STATUS_TUTORIAL && m_tutorialLayer != nullptr)
        m_tutorialLayer->previousStep();
    else if (m_status == STATUS_CHALLENGE)
        showChallengeExitAlert();
    else if (m_status == STATUS_MULTIPLAYER)
        showMultiplayerExitAlert();
}

void MainScene::showMultiplayerExitAlert() {
    if (auto* layer = dynamic_cast<MultiplayerLayer*>(m_multiplayerLayer))
        layer->showExitAlert();
}

void MainScene::showChallengeExitAlert() {
    if (auto* challenge = dynamic_cast<ChallengeLayer*>(m_challengeLayer))
        challenge->showExitAlert();
}

RootGameLayer* MainScene::getActiveLayer() const {
    switch (m_status) {
        case STATUS_MAIN:
            return m_gameLayer;
        case STATUS_CHALLENGE:
            return m_challengeLayer;
        case STATUS_TUTORIAL:
            return m_tutorialLayer;
        case STATUS_MULTIPLAYER:
            // The desktop's arrow keys play a tournament board as they play every other board.
            return m_multiplayerLayer;
        default:
            return nullptr;
    }
}

void MainScene::keyMoveUp() {
    if (RootGameLayer* layer = getActiveLayer())
        layer->moveUp();
}
void MainScene::keyMoveDown() {
    if (RootGameLayer* layer = getActiveLayer())
        layer->moveDown();
}
void MainScene::keyMoveLeft() {
    if (RootGameLayer* layer = getActiveLayer())
        layer->moveLeft();
}
void MainScene::keyMoveRight() {
    if (RootGameLayer* layer = getActiveLayer())
        layer->moveRight();
}

// --- styles and input ----------------------------------------------------------------------------------

void MainScene::setStyle(Styles::names style) {
    StyleManager::getInstance()->setStyle(style);
    disableTouches();
    stopActionByTag(kStyleSwitchTag);
    runActionReplacingTag(engine::Sequence::create(engine::CallFunc::create([] {
                                                       engine::Director::getInstance()->updateStyleOfScene();
                                                   }),
                                                   engine::CallFunc::create([this] { enableTouches(); })),
                          kStyleSwitchTag);
}

void MainScene::enableTouches() {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void MainScene::disableTouches() {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
}

bool MainScene::isTouchEnabled() const {
    return engine::Director::getInstance()->getEventDispatcher()->isEnabled();
}

// --- banner, promo, exit -------------------------------------------------------------------------------

void MainScene::showBanner() {
    AdManager::getInstance()->showBanner();
}
void MainScene::hideBanner() {
    AdManager::getInstance()->hideBanner();
}
void MainScene::showNativeBanner() {
    showBanner();
}
void MainScene::hideNativeBanner() {
    hideBanner();
}

void MainScene::tryToShowAppOfADayAd() {
    if (m_promoLayer != nullptr)
        return;
    if (Config::getInstance().getPromoUrl().empty()) {
        engine::Log::debug(kLogTag, "no promotion server is configured: no promo of the day");
        return;
    }
    AppOfADayLayer* layer = AppOfADayLayer::createAppOfADay(
        [this](APP_OF_A_DAY_STATUS status) { appOfADayUpdateStatus(status); });
    // A layer that failed while it was made (an unusable address) has already reported it.
    if (layer == nullptr || layer->hasEnded())
        return;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getVisibleSize();
    layer->setPosition(director->getVisibleOrigin() + engine::Vec2(window.width / 2.f, window.height / 2.f));
    m_promoLayer = layer;
    addChild(layer, 100);
}

void MainScene::appOfADayUpdateStatus(APP_OF_A_DAY_STATUS status) {
    if (m_promoLayer == nullptr)
        return;
    if (status == PROMO_READY) {
        m_promoLayer->show();
    } else if (status == PROMO_CLOSED || status == PROMO_FAILED) {
        m_promoLayer->removeFromParent();
        m_promoLayer = nullptr;
    }
}

void MainScene::exitGame() {
    engine::Director::getInstance()->end();
}
