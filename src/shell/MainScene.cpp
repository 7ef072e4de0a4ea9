/*
 * Holds the game's one scene together: a background, a single-player board, the menu, and a stack
 * of added screens (tournament, challenge, tutorial) that cover them. The menu chooses a board
 * through setGameLayer(), which saves and replaces the old one. An added screen joins the scene
 * and m_screens together, then slides in; leaving takes it off the stack first. The top of that
 * stack decides the status, and whether keys go to an added screen or to the board and menu.
 * Window size and posture changes both start here and are passed on to the parts.
 */
#include "shell/MainScene.h"

#include <optional>
#include <string>

#include "challenges/ChallengeHighscoreLayer.h"
#include "challenges/ChallengeLevels.h"
#include "core/AdManager.h"
#include "core/Config.h"
#include "engine/actions/CallFunc.h"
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
#include "modes/GameWithUndoLayer.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"
#include "persistence/GlobalSettings.h"
#include "promo/StatisticManager.h"
#include "shell/GameScreenFactory.h"
#include "shell/ScreenPosture.h"
#include "shell/TournamentLobbies.h"
#include "style/StyleManager.h"
#include "tournament/MultiplayerClassicLayer.h"
#include "tutorial/TutorialLayer.h"
#include "widgets/Background.h"

namespace {

constexpr const char* kLogTag = "main";

}  // namespace

// --- creation --------------------------------------------------------------------------------------

namespace {
// The context's main scene and the main layer in it (retained while the context lasts).
struct MainSceneSlot {
    engine::RefPtr<engine::Scene> scene;
};
// A slot apart from the scene's lets getInstance() fetch the layer while the scene's own slot is
// still being made.
struct MainLayerSlot {
    engine::RefPtr<MainScene> layer;
};
}  // namespace

engine::Scene* MainScene::getInstance() {
    return engine::Context::current()
        .get<MainSceneSlot>([] {
            // Without a main layer the scene is still returned, only empty.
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
            // create() hands out an autoreleased layer; the RefPtr takes a reference of its own,
            // so the layer outlives that release.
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
    // The rectangle a settled screen covers. updateScreenSize() compares the window with it to
    // notice a change, so it must match the last layout made.
    m_mainPosition = engine::Rect(director->getVisibleOrigin(), director->getWinSize());
    GlobalSettings::getInstance()->setWindowSize(m_mainPosition.size);  // the zoom steps it allows

    // The callbacks capture the bare `this`, which is also the key they are registered under. The
    // destructor removes them by that key; left behind, they would call into a destroyed layer.
    // This also covers an init() that returns false further down.
    auto* tournaments = MultiplayerManager::getInstance();
    tournaments->addNextpeerStartTournamentNotification(
        this, [this](nextpeer::TournamentStartData* data) { startMultiplayerGame(data); });
    tournaments->addNextpeerEndTournamentNotification(this,
                                                      [this](engine::Ref* ref) { endMultiplayerGame(ref); });
    tournaments->addNextpeerIncomingDataPacketNotification(
        this, [this](nextpeer::TournamentP2PData* data) { receivedDataForMultipplayerGame(data); });
    engine::NotificationCenter::getInstance()->addObserver(this, nextpeer::Nextpeer::kServerClosing,
                                                           [this](engine::Ref*) { serverClosing(); });
    // The notification brings no posture with it: the handler fetches the reported one from
    // ScreenPosture.
    engine::NotificationCenter::getInstance()->addObserver(
        this, ScreenPosture::kDevicePostureNotification,
        [this](engine::Ref*) { applyPendingDeviceOrientation(); });

    if (!replaceBackground())
        return false;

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

    // Must follow the assignment of m_menu: the callback given to createMenu runs setGameLayer(),
    // which uses m_menu without a null test.
    m_menu->loadLastGameMode();
    m_menu->loadSettings();

    // Needs the menu too, since setOrientation() passes the posture on to it. An empty result
    // leaves the posture as it was.
    if (const auto posture =
            ScreenPosture::atStart(GlobalSettings::getInstance()->getGameOrientationSupportType()))
        setOrientation(*posture);

    // The one place the start-up decides between the tutorial (a first start) and the promo.
    if (GlobalSettings::getInstance()->getIsNeedToShowTutorial())
        startTutorialDirectly();
    else
        tryToShowAppOfADayAd();
    return true;
}

MainScene::~MainScene() {
    MultiplayerManager::getInstance()->removeNotifications(this);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void MainScene::onEnter() {
    engine::Layer::onEnter();
    // Added on entering and removed in onExit(), so entering again does not leave two listeners
    // that handle each key twice. Keys act on release, so holding one down counts once.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) { onKeyReleased(code); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void MainScene::onExit() {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Layer::onExit();
}

// --- the game screen on the main position -------------------------------------------------------------

void MainScene::setGameLayer(GAME::GameLayerNames requested) {
    // Set before the layer is made: if that fails, m_gameLayer stays null, but the keys still open
    // the menu and getStatus() still answers STATUS_MAIN.
    m_hasGameLayer = true;
    if (m_gameLayer != nullptr) {
        // The screen that comes next (the same one again after a resize) starts from the stored
        // state: it must be the state shown now.
        m_gameLayer->saveStates();
        // Removal may free the layer, so both pointers are cleared at once; m_undoLayer is either
        // null or this same object.
        m_gameLayer->removeFromParent();
        m_gameLayer = nullptr;
        m_undoLayer = nullptr;
    }
    const GAME::GameLayerNames name = GAME::isGameLayerName(requested) ? requested : GAME::CLASSIC_4X4;
    // The checked name is stored, not the requested one, so a later resize builds the screen that
    // is really shown. An unknown value, for example, is remembered as Classic 4x4.
    m_currentGameLayerName = name;
    const GameScreenFactory::GameScreen made = GameScreenFactory::createGameScreen(name);
    GameClassicLayer* layer = made.layer;
    if (layer == nullptr) {
        engine::Log::error(kLogTag, "cannot create the screen " + GAME::getGameLayerKey(name));
        // The menu may still hold the layer removed above, so it has to learn that there is no
        // board now.
        m_menu->setGameLayer(nullptr);
        return;
    }
    layer->setPosition(m_mainPosition.origin);
    layer->setMenuCallback([this] { m_menu->openMenu(); });
    layer->setModesCallback([this] { m_menu->openModes(); });
    layer->setMultiplayerCallback([this] { m_menu->openMultiplayer(); });
    layer->setTutorialCallback([this] { startTutorial(); });
    layer->setExitCallback([this] { exitGame(); });
    layer->setOrientation(m_gameOrientation);
    addChild(layer, kGameLayerZ);
    m_gameLayer = layer;
    m_undoLayer = made.undo;
    StatisticManager::getInstance()->setScreen(GameScreenFactory::analyticsScreen(name));
    // Comes last, so the menu receives a board that is already placed, turned and in the scene.
    m_menu->setGameLayer(layer);
}

void MainScene::saveGameLayer() {
    if (m_gameLayer != nullptr)
        m_gameLayer->saveStates();
}

// The topmost added screen wins over the board beneath it; with none added, the answer depends on
// whether setGameLayer() has run.
int MainScene::getStatus() const {
    // The kinds of added screens carry their status values.
    if (const ScreenStack::Screen* top = m_screens.top())
        return static_cast<int>(top->kind);
    return m_hasGameLayer ? STATUS_MAIN : STATUS_MULTIPLAYER;
}

TutorialLayer* MainScene::getTutorialLayer() const {
    // Only tutorials enter with that kind.
    return static_cast<TutorialLayer*>(m_screens.find(ScreenStack::Kind::TUTORIAL));
}

void MainScene::updateScreenSize() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Rect position(director->getVisibleOrigin(), director->getWinSize());
    // An unchanged rectangle returns here, so the board is not rebuilt for nothing. A window with
    // no width or height is ignored and the last usable layout stays.
    if (position == m_mainPosition || position.size.width <= 0.f || position.size.height <= 0.f)
        return;
    // Stored before the steps below, because the background, the new board, and the choice of
    // posture all read it.
    m_mainPosition = position;
    // The zoom steps follow the window, as at a start at this size.
    GlobalSettings::getInstance()->setWindowSize(position.size);
    // The whole layer turns about its centre: it must cover the new window.
    setContentSize(position.size);

    // The result may be ignored: on failure the old background stays in place.
    replaceBackground();

    // Slides in progress end where they were going.
    m_menu->stopActionByTag(kMenuSlideTag);
    // Stopping the slide leaves the menu part of the way; this puts it at its end position.
    m_menu->setPosition(position.origin);
    if (m_menu->isVisible())
        m_menu->loadGameLayer(m_currentGameLayerName);  // stays disabled under the open menu
    else
        setGameLayer(m_currentGameLayerName);
    // Goes through the whole stack, not just the top, so a covered screen is in the right place
    // when it shows again.
    for (const ScreenStack::Screen& added : m_screens.screens()) {
        added.layer->stopActionByTag(kAddedLayerSlideTag);
        added.layer->setPosition(position.origin);
    }
    // The posture for the menu is worked out from the window size as well, so it can change here
    // although m_gameOrientation did not.
    m_menu->setOrientation(getScreensOrientation());  // also lays the panel over the new board
    // The board is a new node by now and has lost the hidden or disabled state of the one it
    // replaced.
    keepGameUnderTheAddedScreen();
    if (TutorialLayer* tutorial = getTutorialLayer())
        tutorial->updateScreenSize();
    TournamentLobbies::updateScreenSize();
}

void MainScene::keepGameUnderTheAddedScreen() {
    const ScreenStack::Screen* top = m_screens.top();
    if (m_gameLayer == nullptr || top == nullptr)
        return;
    m_gameLayer->setVisible(false);  // an added screen still covers the main position
    // startTutorial() disables the board and endTutorial() enables it; a board made in between has
    // to join in the same state.
    if (top->kind == ScreenStack::Kind::TUTORIAL)
        m_gameLayer->disableGameLayer();  // it waits under the tutorial until that ends
}

bool MainScene::replaceBackground() {
    // Made before the old one is removed, so a failure changes nothing. init() gives up on false,
    // while updateScreenSize() carries on.
    Background* background = Background::createBackground(m_mainPosition.size);
    if (background == nullptr)
        return false;
    background->setPosition(m_mainPosition.origin);
    if (m_background != nullptr)
        m_background->removeFromParent();
    m_background = background;
    addChild(m_background, kBackgroundZ);
    return true;
}

// --- slides ----------------------------------------------------------------------------------------

ScreenSlides::Stage MainScene::stage() const {
    // Put together anew for each slide, because setGameLayer() and updateScreenSize() replace the
    // board and the rectangle. The board in it may be null.
    return {m_mainPosition, m_gameLayer, m_menu, GAME::isPortrait(getScreensOrientation())};
}

// Starts the slide only. The layer must already be a child and on m_screens, which enterScreen()
// and addTutorialLayer() take care of.
void MainScene::pushAddedGameLayer(RootGameLayer* layer, Callback done, bool fromRight) {
    ScreenSlides::push(stage(), layer, std::move(done), fromRight);
}

void MainScene::popAddedGameLayer(RootGameLayer* layer, Callback done, bool toRight, bool menuVisible) {
    // Makes a repeated exit harmless: a second endTutorial() during the slide finds no tutorial on
    // the stack, passes null and stops here, without calling `done`.
    if (layer == nullptr)
        return;
    // Off the stack before the slide begins, so keys pressed while it leaves go to what lies
    // beneath.
    m_screens.remove(layer);
    ScreenSlides::pop(stage(), layer, std::move(done), toRight, menuVisible);
}

void MainScene::removeGameLayerOnMainPosition(bool) {
    ScreenSlides::settleOnMainPosition(stage());
    m_menu->updateScaleFull();
}

void MainScene::enterScreen(ScreenStack::Screen screen, Callback done, bool fromRight) {
    // Read before `screen` is moved into the stack, since the slide below still needs the layer.
    RootGameLayer* layer = screen.layer;
    hideNativeBanner();
    addChild(layer, kAddedLayerZ);
    m_screens.push(std::move(screen));
    pushAddedGameLayer(layer, std::move(done), fromRight);
}

// --- added screens -------------------------------------------------------------------------------------

void MainScene::startMultiplayerGame(nextpeer::TournamentStartData* data) {
    MultiplayerClassicLayer* layer = GameScreenFactory::createTournamentScreen(data);
    // Covers null data and an unknown tournament id alike; nothing on screen has been touched yet.
    if (layer == nullptr)
        return;
    // The board takes the keys from here on: a lobby still shown makes way.
    TournamentLobbies::closeShown();
    // Null will do, as endMultiplayerGame() does not use its argument.
    layer->setExitCallback([this] { endMultiplayerGame(nullptr); });
    // The screen takes the posture it starts in and keeps it.
    layer->setOrientation(m_gameOrientation);
    // Given twice below because the back and menu keys both ask before leaving; the tutorial gives
    // two different actions.
    const auto exitAlert = [layer] { layer->showExitAlert(); };
    // Its clock starts once it is in place.
    enterScreen(
        {ScreenStack::Kind::TOURNAMENT, layer, exitAlert, exitAlert}, [layer] { layer->startGame(); }, true);
}

void MainScene::endMultiplayerGame(engine::Ref*) {
    RootGameLayer* layer = m_screens.find(ScreenStack::Kind::TOURNAMENT);
    // Both the tournament's end notification and the screen's own exit lead here. Whichever comes
    // first removes the screen, and the other finds none and returns. A tournament with another
    // added screen above it is also left alone.
    if (layer == nullptr || !m_screens.isTop(ScreenStack::Kind::TOURNAMENT))
        return;
    m_screens.remove(layer);
    // Taken out without a slide, unlike in popAddedGameLayer(), so the board and menu are settled
    // separately in the next step.
    layer->removeFromParent();
    removeGameLayerOnMainPosition(true);
    // Back where the tournament began: its lobby shows the ranking once the service has it.
    MultiplayerManager::getInstance()->showNextpeerLobby();
}

void MainScene::receivedDataForMultipplayerGame(nextpeer::TournamentP2PData* data) {
    // Only tournament screens enter with that kind.
    if (auto* layer = static_cast<MultiplayerLayer*>(m_screens.find(ScreenStack::Kind::TOURNAMENT));
        layer != nullptr && data != nullptr)
        layer->setIncomingData(data);
}

void MainScene::serverClosing() {
    if (auto* layer = static_cast<MultiplayerLayer*>(m_screens.find(ScreenStack::Kind::TOURNAMENT)))
        layer->showServerClosing();
}

void MainScene::startHighscoreChallengeGame(int name) {
    const CHALLENGES::HighscoreSettings settings =
        CHALLENGES::getHighscoreSettings(static_cast<CHALLENGES::HIGHSCORE_NAME>(name));
    // No challenge goes by this name, so return before the banner is hidden or a layer made.
    if (settings.name == CHALLENGES::NO_LEVEL)
        return;
    ChallengeHighscoreLayer* layer = ChallengeHighscoreLayer::create(settings);
    if (layer == nullptr)
        return;
    layer->setExitCallback([this] { endChallengeGame(); });
    layer->setOrientation(m_gameOrientation);  // it has an upright landscape layout of its own
    const auto exitAlert = [layer] { layer->showExitAlert(); };
    enterScreen(
        {ScreenStack::Kind::CHALLENGE, layer, exitAlert, exitAlert}, [layer] { layer->restart(); }, true);
}

void MainScene::endChallengeGame() {
    // The pop below brings the menu back into view, so its challenges are brought up to date
    // first.
    m_menu->updateChallengesLayer();
    popAddedGameLayer(getChallengeLayer(), nullptr, true, true);
}

// Shared by both ways to start the tutorial: it adds the layer and its stack entry, and leaves the
// position to the caller. Null means none was made.
TutorialLayer* MainScene::addTutorialLayer() {
    // A tutorial already there is removed first, so the stack never holds two. It is gone even if
    // the new one cannot be made.
    if (TutorialLayer* shown = getTutorialLayer()) {
        m_screens.remove(shown);
        shown->removeFromParent();
    }
    hideNativeBanner();
    TutorialLayer* tutorial = TutorialLayer::createTutorial();
    if (tutorial == nullptr) {
        engine::Log::error(kLogTag, "cannot create the tutorial");
        return nullptr;
    }
    tutorial->setEndCallback([this] { endTutorial(); });
    // Takes the posture meant for the menu and tutorial, not m_gameOrientation as the boards do.
    tutorial->setOrientation(getScreensOrientation());
    addChild(tutorial, kAddedLayerZ);
    // The two keys differ here: one goes back a step, the other skips the rest.
    m_screens.push({ScreenStack::Kind::TUTORIAL, tutorial, [tutorial] { tutorial->previousStep(); },
                    [tutorial] { tutorial->skipTutorial(); }});
    return tutorial;
}

void MainScene::startTutorial() {
    TutorialLayer* tutorial = addTutorialLayer();
    if (tutorial == nullptr)
        return;
    // Enters from the side opposite to the other added screens (fromRight is false), and
    // endTutorial() sends it back the same way (toRight is false).
    pushAddedGameLayer(
        tutorial,
        [this] {
            // Looked up when the slide is done rather than captured at its start, because a resize
            // in between replaces the board.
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
    // Sets up by hand what a slide would have left: the tutorial on the main position, menu and
    // board one width to the right. With origin 0 and width 720, the board goes to x = 720, while
    // the menu moves 720 from wherever it stands.
    m_menu->setPosition(m_menu->getPositionX() + m_mainPosition.size.width, m_menu->getPositionY());
    if (m_gameLayer != nullptr) {
        m_gameLayer->setPosition(origin.x + m_mainPosition.size.width, origin.y);
        m_gameLayer->disableGameLayer();
    }
    hideNativeBanner();
}

void MainScene::endTutorial() {
    // Undoes the disabling done at the start, before the slide out, on whichever board is there
    // now.
    if (m_gameLayer != nullptr)
        m_gameLayer->enabledGameLayer();
    popAddedGameLayer(getTutorialLayer(), nullptr, false, false);
}

// --- posture -------------------------------------------------------------------------------------------

void MainScene::applyPendingDeviceOrientation() {
    const int orientation = ScreenPosture::takeReported();
    if (orientation < 0)
        return;  // already applied by an earlier notification
    // Only 0 to 3 are stored as a real posture. A report of 2 is stored and then applied; a report
    // of 5 stores nothing but still runs updateOrientation().
    if (orientation <= 3)
        setRealGameOrientation(static_cast<GAME::GameOrientation>(orientation));
    updateOrientation();
}

void MainScene::setOrientation(GAME::GameOrientation requested) {
    const auto support = GlobalSettings::getInstance()->getGameOrientationSupportType();
    // The posture that comes back need not be the requested one, so only `applied` is used from
    // here on.
    const std::optional<GAME::GameOrientation> applied =
        ScreenPosture::applicable(requested, m_realGameOrientation, support, m_mainPosition.size);
    if (!applied)
        return;
    const GAME::GameOrientation orientation = *applied;
    // Rotates the whole layer, and with it the board, the menu and the added screens.
    setRotation(ScreenPosture::isTurnedOver(orientation) ? 180.f : 0.f);
    // Must be stored before getScreensOrientation() is called below, which reads it.
    m_gameOrientation = orientation;
    // The game and challenge screens have upright landscape layouts of their own; the menu and
    // the tutorial take their portrait one when the posture is not drawn sideways.
    if (m_gameLayer != nullptr)
        m_gameLayer->setOrientation(orientation);
    const GAME::GameOrientation screens = getScreensOrientation();
    m_menu->setOrientation(screens);
    // A tournament screen keeps the posture it started in.
    if (const ScreenStack::Screen* top = m_screens.top();
        top != nullptr && top->kind != ScreenStack::Kind::TOURNAMENT)
        top->layer->setOrientation(top->kind == ScreenStack::Kind::TUTORIAL ? screens : orientation);
}

GAME::GameOrientation MainScene::getScreensOrientation() const {
    // Worked out at each call instead of stored, since the setting and the window size can change
    // without a new posture.
    return ScreenPosture::screens(m_gameOrientation,
                                  GlobalSettings::getInstance()->getGameOrientationSupportType(),
                                  m_mainPosition.size);
}

// --- keys ------------------------------------------------------------------------------------------

void MainScene::keyUndo() {
    // With any added screen up, the undo key does nothing, even though the board is still there
    // beneath it.
    GameWithUndoLayer* layer = m_screens.top() == nullptr ? m_undoLayer : nullptr;
    if (layer == nullptr || !layer->getIsGameLayerEnabled() || layer->getUndoButton() == nullptr)
        return;
    // Activates the button's own item, so the key does what a tap does, and nothing while the
    // button is hidden.
    if (layer->getUndoButton()->isVisible())
        layer->getUndoButton()->getMenuItem()->activate();
}

void MainScene::keyMenuClick() {
    // One press is used once, by the first taker: a shown promo, then the top added screen, then
    // the menu. Before any board was asked for, the menu does not react.
    if (!m_promo.cancelShown() && !m_screens.pressMenu() && m_hasGameLayer)
        m_menu->openCloseMenu();
}

void MainScene::keyBackClick() {
    // Same order as in keyMenuClick(), so a press that closes the promo does not also go back in
    // the menu.
    if (!m_promo.cancelShown() && !m_screens.pressBack() && m_hasGameLayer)
        m_menu->goBack();
}

void MainScene::keyMoveUp() {
    // ScreenStack picks who gets the move from the added screens and the board passed here, which
    // is null when none could be made.
    m_screens.move(&RootGameLayer::moveUp, m_gameLayer);
}
void MainScene::keyMoveDown() {
    m_screens.move(&RootGameLayer::moveDown, m_gameLayer);
}
void MainScene::keyMoveLeft() {
    m_screens.move(&RootGameLayer::moveLeft, m_gameLayer);
}
void MainScene::keyMoveRight() {
    m_screens.move(&RootGameLayer::moveRight, m_gameLayer);
}

// --- styles and input ----------------------------------------------------------------------------------

void MainScene::setStyle(Styles::names style) {
    StyleManager::getInstance()->setStyle(style);
    // Touches stay off until the scene has been restyled; the last step of the sequence turns them
    // on again.
    disableTouches();
    // Stopping an earlier switch also drops its pending enableTouches(), but the new sequence ends
    // with one, so touches still come back.
    stopActionByTag(kStyleSwitchTag);
    runActionReplacingTag(engine::Sequence::create(engine::CallFunc::create([] {
                                                       engine::Director::getInstance()->updateStyleOfScene();
                                                   }),
                                                   engine::CallFunc::create([this] { enableTouches(); })),
                          kStyleSwitchTag);
}

// --- banner, promo, exit -------------------------------------------------------------------------------

void MainScene::showBanner() {
    AdManager::getInstance()->showBanner();
}
void MainScene::hideBanner() {
    AdManager::getInstance()->hideBanner();
}
void MainScene::tryToShowAppOfADayAd() {
    // The key handlers ask this same m_promo first, so an offer on show takes the back and menu
    // keys before any screen does.
    m_promo.offer(*this, [this](APP_OF_A_DAY_STATUS status) { appOfADayUpdateStatus(status); });
}

void MainScene::exitGame() {
    engine::Director::getInstance()->end();
}
