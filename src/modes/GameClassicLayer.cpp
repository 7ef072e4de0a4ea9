/*
 * Builds the nodes of the game screen and then runs a game by answering board callbacks, button
 * presses and arrow keys. initLayer() creates the board first, ties its turn, lost and won reports
 * to newTurnEnded(), gameOver() and gameWon(), and hands the finished nodes to the layout, zoom
 * and twist helpers. When a key is given, startSavedGame() follows and restores the stored game or
 * begins a new one. After that the screen moves between two states: disableGameLayer() locks the
 * controls and saves while an alert or the panel covers the board, and enabledGameLayer() opens
 * them again.
 */
#include "modes/GameClassicLayer.h"

#include <algorithm>
#include <cmath>

#include "core/AdManager.h"
#include "core/Config.h"
#include "core/PlatformManager.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Director.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "promo/GoogleAnalityc.h"
#include "promo/StatisticManager.h"
#include "services/GSManager.h"
#include "services/TileAchievementHelper.h"
#include "style/AudioManager.h"
#include "style/StringsManager.h"
#include "widgets/AlertLayer.h"
#include "widgets/Helper.h"

// --- creation ------------------------------------------------------------------------------------

GameClassicLayer* GameClassicLayer::createLayer(int rows, int columns, const char* key) {
    return engine::makeAutoreleased<GameClassicLayer>(rows, columns, key);
}

GameClassicLayer* GameClassicLayer::createLayer(int rows, int columns) {
    return engine::makeAutoreleased<GameClassicLayer>(rows, columns);
}

// The steps depend on each other: the board gives the width for the bar and the header, the header
// must exist before the mode names are set, and the panel copies the board's position. A part that
// cannot be created ends the set-up with false. Nothing is loaded or laid out here; that is left
// to startSavedGame().
bool GameClassicLayer::initLayer(int rows, int columns) {
    if (!GameLayer::init())
        return false;
    m_isGameLayerEnabled = true;
    const engine::Director* director = engine::Director::getInstance();
    m_layout.setVisibleRect(engine::Rect(director->getVisibleOrigin(), director->getVisibleSize()));
    m_saveController = SaveController::getInstance();
    m_layerOrientation = GAME::GO_PORTRAIT;
    // Stands in until setExitCallback() replaces it, so a screen used on its own can still be
    // left.
    m_exitCallback = [] { engine::Director::getInstance()->end(); };

    m_playground = Playground::createPlayground(rows, columns);
    if (m_playground == nullptr)
        return false;
    m_playground->setTurnCallback([this] { newTurnEnded(); });
    m_playground->setGameOverCallback([this] { gameOver(); });
    m_playground->setGameWonCallback([this] { gameWon(); });
    m_playground->enableTilesControl();
    addChild(m_playground, 1);
    const float boardWidth = m_playground->getBasePlaygroundSize().width;

    m_buttonsLayer = GameButtonsLayer::createLayer({boardWidth, 0.f});
    if (m_buttonsLayer == nullptr)
        return false;
    m_buttonsLayer->addButton(
        GAME_BUTTON_MENU, [this](engine::Ref*) { showMenu(); }, false);
    m_buttonsLayer->addButton(
        GAME_BUTTON_TUTORIAL, [this](engine::Ref*) { showTutorial(); }, true);
    addChild(m_buttonsLayer, 2);

    m_upperLayer = GameUpperLayer::createLayer({boardWidth, 0.f});
    if (m_upperLayer == nullptr)
        return false;
    m_upperLayer->setLogoCallback([this](engine::Ref*) { showModes(); });
    addChild(m_upperLayer, 3);

    m_restartButton =
        LabelButton::createButton(LABELS::RESTART_BUTTON, LABELS::RESTART_BUTTON_DISABLED, LOCALITYC::RESTART,
                                  [this](engine::Ref*) { showRestartAlert(); });
    if (m_restartButton == nullptr)
        return false;
    addChild(m_restartButton, 4);

    setModeLabelName(LOCALITYC::HEADER_CLASSIC);
    setModeDescriptionLabelName(LOCALITYC::HEADER_CLASSIC_DESCRIPTION);

    createGameOverLayer();
    // createGameOverLayer() returns nothing, so a failure shows only as a pointer that is still
    // null.
    if (m_gameOverLayer == nullptr)
        return false;
    m_layout.attach(m_playground, m_restartButton, m_buttonsLayer, m_upperLayer, m_gameOverLayer);
    // The zoom calls back through this object, so a derived screen that overrides
    // resizeWithAnimation() or updatePositions() can move its own items along with the board.
    m_zoom.attach(
        this,
        [this](float duration, float scale) {
            resizeWithAnimation(duration, scale, m_layout.boardSizeAt(scale));
        },
        [this] { updatePositions(); });
    m_twist.attach(this, m_playground);
    if (GlobalSettings::getInstance()->getIsCanResize())
        createResizeButtons();
    return true;
}

// Runs the keyless set-up first, because startSavedGame() uses the board, the header and the
// layout at once.
bool GameClassicLayer::initLayer(int rows, int columns, const char* key) {
    if (!initLayer(rows, columns))
        return false;
    startSavedGame(key);
    return true;
}

// The key has to be stored before loadStats(), which builds the names of the stored values from
// it. A null key becomes an empty string, since a std::string must not be made from a null
// pointer. Setting m_isNeedToBeSaved is what makes disableGameLayer() write the game.
void GameClassicLayer::startSavedGame(const char* key) {
    m_gameKey = key != nullptr ? key : "";
    m_isNeedToBeSaved = true;
    registerTouchCallbacks();
    updatePositions();
    loadStats();
}

void GameClassicLayer::createGameOverLayer() {
    // A repeated call keeps the existing panel instead of adding a second one.
    if (m_gameOverLayer != nullptr)
        return;
    GameOverLayer* panel = GameOverLayer::createLayer([this] { tryAgain(); });
    if (panel == nullptr)
        return;
    panel->setPosition(m_playground->getPosition());
    panel->createNativeBanner();
    // The z-order of 99 puts the panel above the restart alert (98) and below the won and leave
    // alerts (100).
    addChild(panel, kPanelZOrder);
    panel->addLowerCentralButton(LOCALITYC::FACEBOOK,
                                 [this](engine::Ref* sender) { facebookAction(sender); });
    panel->addLowerLeftButton(LOCALITYC::SHARE_BUTTON, [this](engine::Ref* sender) { shareAction(sender); });
    panel->addLowerRightButton(LOCALITYC::RATE_BUTTON, [this](engine::Ref* sender) { rateAction(sender); });
    panel->setMainButtonButtonDelay(1.f);
    panel->setLowerButtonsDelay(0.5f);
    panel->hide();
    // The member is set last, so it is either null or a panel that is fully equipped and hidden.
    m_gameOverLayer = panel;
}

void GameClassicLayer::setModeLabelName(LOCALITYC::StringName name) {
    m_upperLayer->setModeName(name);
}

void GameClassicLayer::setModeDescriptionLabelName(LOCALITYC::StringName name) {
    m_upperLayer->setDescriptionName(name);
}

// --- saving and loading --------------------------------------------------------------------------

void GameClassicLayer::loadStats() {
    // Rotation, best tile and best score are restored before the board, because the branch without
    // a stored game calls restart(), and that saves at once. If they were read later, the values
    // of a fresh screen would be written over the stored ones. In that branch the score read here
    // is replaced by 0.
    const std::string& k = m_gameKey;
    const int score = m_saveController->getInt(k + "Score");
    const int best = m_saveController->getInt(k + "BestScore");
    const float rotation = m_saveController->getFloat(k + "Rotation");
    // A stored turn that is not a whole quarter (damaged value) snaps to the nearest one.
    const float quarter = std::isfinite(rotation) ? std::round(rotation / 90.f) * 90.f : 0.f;
    // The angle is a multiple of 90 by now: a stored 130 gives round(1.44) = 1 and so 90, a stored
    // 140 gives round(1.56) = 2 and so 180. An infinite or NaN value gives 0.
    m_playground->setRotation(quarter);
    m_playground->updateRotation();
    m_maxTile = std::max(0, m_saveController->getInt(k + "MaxTile"));
    m_upperLayer->setBestScore(best);
    m_upperLayer->setScore(score);
    const Playground::TurnList turns = m_saveController->getPlaygroundTurns(k);
    if (turns.size() == 1 && Playground::isStartingBoardRecord(*turns.front())) {
        // A game saved before its first move: the same starting tiles, nothing to undo.
        m_playground->loadStartingBoard(*turns.front());
    } else if (!turns.empty()) {
        m_playground->loadPlayground(turns);
        // A restored game that already went past the target (won, then "Keep Going") is won:
        // a new target tile in it must not show the won alert a second time.
        const int target = m_playground->getTargetTile();
        // The target is a power of two given by its exponent, so 11 means 1 << 11 = 2048. The
        // range test keeps the shift defined and its result a positive int; a target outside 0 to
        // 30 leaves the won flag as loadPlayground() left it.
        if (target >= 0 && target < 31 && m_playground->getMaxTileValue() >= (1 << target))
            m_playground->setIsGameWon(true);
    } else {
        restart();
    }
    // The stored best tile stands as it is: the tiles a new game starts with are no best tile.
}

// Writes the same four values that loadStats() reads, then the board. A value added to one of the
// two needs its counterpart in the other, under the same suffix.
void GameClassicLayer::saveStates() {
    const std::string& k = m_gameKey;
    m_saveController->setFloat(m_playground->getRotation(), k + "Rotation");
    m_saveController->setInt(m_upperLayer->getScore(), k + "Score");
    m_saveController->setInt(m_upperLayer->getBestScore(), k + "BestScore");
    m_saveController->setInt(m_maxTile, k + "MaxTile");
    savePlayground();
}

// Only the last turn is handed to the store. Without a turn, the starting tiles are stored as a
// special record, which loadStats() recognises with isStartingBoardRecord() and loads by another
// path. The list must stay alive during the call, as it holds the reference to the turn passed as
// a raw pointer.
void GameClassicLayer::savePlayground() {
    const Playground::TurnList turns = m_playground->getPlaygroundTurns();
    if (turns.empty())
        saveStartingBoard();
    else
        m_saveController->setPlaygroundTurn(turns.back().get(), m_gameKey);
}

void GameClassicLayer::saveStartingBoard() {
    // A new game before its first move keeps its starting tiles across a rebuild of the screen
    // (and the previous game's board never comes back); a board with no tile yet is no game.
    const engine::RefPtr<PlaygroundTurn> start = m_playground->startingBoardRecord();
    // An empty list replaces what was stored, and loadStats() answers an empty list with a new
    // game.
    if (start->getStatss().empty())
        m_saveController->setPlaygroundTurns(std::vector<PlaygroundTurn*>{}, m_gameKey);
    else
        m_saveController->setPlaygroundTurn(start.get(), m_gameKey);
}

// --- the board's callbacks -----------------------------------------------------------------------

bool GameClassicLayer::isFourByFour() const {
    return m_playground->getRowCount() == 4 && m_playground->getColumnCount() == 4;
}

std::string GameClassicLayer::analyticsKey() const {
    return HELPER::replaceAllSpaces(m_gameKey);
}

// Category and action travel as plain ints and are cast back here, so callers must pass
// enumerators of GoogleAnalityc in this order: category, then action.
void GameClassicLayer::sendEvent(int category, int action, const std::string& label) {
    StatisticManager::getInstance()->sendEvent(static_cast<GoogleAnalityc::EventCategory>(category),
                                               static_cast<GoogleAnalityc::EventAction>(action), label);
}

// Runs after a finished turn: adds the points, raises the best tile, then looks for achievements
// that suit the board size. Boards other than 4x4 and 5x5 only get the score and the best tile.
void GameClassicLayer::newTurnEnded() {
    const int score = m_playground->getScoreForLastTurn();
    // A turn without a merge adds nothing, and the test also keeps a negative number from turning
    // into a huge unsigned one.
    if (score > 0)
        m_upperLayer->increaseScore(static_cast<unsigned>(score));
    m_maxTile = std::max(m_maxTile, m_playground->getMaxTileValue());

    using namespace GAME_SERVICES;
    GSManager* services = GSManager::getInstance();
    if (isFourByFour()) {
        // m_maxTile is the best of the mode over its games, so a tile reached in an earlier game
        // counts here too.
        if (m_maxTile > 4095)
            unlockIfLocked(TILE_4096);
        static constexpr std::pair<Achievements, int> kEveryMode[] = {
            {TILE_128_EVERY_MODE, 128},   {TILE_256_EVERY_MODE, 256},   {TILE_512_EVERY_MODE, 512},
            {TILE_1024_EVERY_MODE, 1024}, {TILE_2048_EVERY_MODE, 2048},
        };
        for (const auto& [achievement, value] : kEveryMode) {
            // The values are face values, and several can pass in one turn: with a best tile of
            // 512 the entries 128, 256 and 512 are tried, 1024 and 2048 are not. The helper is
            // asked last, only for an achievement that is reached here and still locked.
            if (m_maxTile >= value && !services->isAchievementUnlock(achievement) &&
                HELPER::isTileAchievementReadyToUnlock(value))
                services->unlockAchievement(achievement);
        }
    } else if (m_playground->getRowCount() == 5 && m_playground->getColumnCount() == 5) {
        // The second number is a TileValue level from 1 to 3, not a face value as in the table
        // above. Achievements that are already unlocked are skipped before the board's rows and
        // columns are searched.
        static constexpr std::pair<Achievements, int> kLines[] = {
            {LINE_OF_TWOS, 1}, {LINE_OF_FOURS, 2}, {LINE_OF_EIGHTS, 3}};
        for (const auto& [achievement, level] : kLines) {
            if (services->isAchievementUnlock(achievement))
                continue;
            const auto value = static_cast<TileValue>(level);
            if (m_playground->isAllTileInRow(value) || m_playground->isAllTileInColumn(value))
                services->unlockAchievement(achievement);
        }
    }
}

// The counters do not contain the mode key, so modes that share a board size add to the same
// number. For other sizes the key stays null and nothing is written.
void GameClassicLayer::increaseGameWonCount() {
    const char* key = nullptr;
    if (isFourByFour())
        key = "GamesWon4x4";
    else if (m_playground->getRowCount() == 5 && m_playground->getColumnCount() == 5)
        key = "GamesWon5x5";
    if (key != nullptr)
        m_saveController->setInt(m_saveController->getInt(key) + 1, key);
}

// The tag is the handle by which updatePositions() and setOrientation() find the open alert and
// keep it on the board; an alert added without it would stay behind when the screen turns.
void GameClassicLayer::placeAlert(engine::Node* alert, int z) {
    alert->setPosition(m_playground->getPosition());
    alert->setRotation(getRotationForOrientation());
    alert->setScale(1.f);
    addChild(alert, z, kAlertTag);
}

void GameClassicLayer::gameWon() {
    if (isFourByFour())
        unlockIfLocked(GAME_SERVICES::TILE_2048);
    increaseGameWonCount();
    AlertLayer* alert = AlertLayer::createLayer(
        m_playground->getPlaygroundSize(), LABELS::WON_GAME_TITLE, LOCALITYC::WON_THE_GAME,
        LABELS::WON_GAME_BUTTON, LOCALITYC::KEEP_GOING, [this](engine::Ref*) { enabledGameLayer(); });
    if (alert != nullptr) {
        alert->addLowerButton(LABELS::WON_GAME_LOWER_BUTTON, LOCALITYC::RATE_US,
                              [this](engine::Ref* sender) { rateAction(sender); });
        alert->addLowerButton(LABELS::WON_GAME_LOWER_BUTTON, LOCALITYC::SHARE,
                              [this](engine::Ref* sender) { shareAction(sender); });
        // Must come before placeAlert(), which adds the new alert under the same tag.
        removeChildByTag(kAlertTag);  // one alert at a time
        placeAlert(alert, kWonAlertZOrder);
        alert->show();
    }
    // Besides locking the controls, this stores the won game when the screen keeps one. "Keep
    // Going" opens the controls again through enabledGameLayer().
    disableGameLayer();
    sendEvent(GoogleAnalityc::CATEGORY_EVENT_HAPPENED, GoogleAnalityc::ACTION_EVENT,
              "GAMEWON_" + analyticsKey());
}

void GameClassicLayer::gameOver() {
    // Has to come before showGameOver(), which saves m_maxTile by way of disableGameLayer(). The
    // last event below also reports this number: the best of the mode, which can be higher than
    // the best tile on the lost board.
    m_maxTile = std::max(m_maxTile, m_playground->getMaxTileValue());
    // The limit is exclusive: a score of 1000 does not unlock it, 1001 does.
    if (isFourByFour() && m_upperLayer->getScore() > 1000)
        unlockIfLocked(GAME_SERVICES::SCORE_OVER_1000);
    showGameOver();
    AdManager::getInstance()->showAdIntersitinal();
    sendEvent(GoogleAnalityc::CATEGORY_EVENT_HAPPENED, GoogleAnalityc::ACTION_GAME_OVER, analyticsKey());
    sendEvent(GoogleAnalityc::CATEGORY_EVENT_HAPPENED, GoogleAnalityc::ACTION_EVENT,
              "GAMEOVER_WITH_MAX_TILE_" + std::to_string(m_maxTile) + "_" + analyticsKey());
}

// Size, title and score are set on each showing, because one panel serves all lost games of the
// screen.
void GameClassicLayer::showGameOver() {
    const auto strings = StringsManager::getInstance();
    m_gameOverLayer->setTitleText(strings->getString(LOCALITYC::GAME_OVER));
    m_gameOverLayer->setLayerSize(m_playground->getPlaygroundSize());
    m_gameOverLayer->setLowerText(strings->getString(LOCALITYC::YOUR_SCORE), m_upperLayer->getScore(),
                                  strings->getString(LOCALITYC::POINTS));
    m_gameOverLayer->show();
    m_gameOverLayer->setRotation(getRotationForOrientation());
    disableGameLayer();
}

// Hides the panel and nothing more; the controls stay as they are. Use enabledGameLayer() to give
// the board back as well.
void GameClassicLayer::hideGameOver() {
    m_gameOverLayer->hide();
}

// --- restart and exit ----------------------------------------------------------------------------

bool GameClassicLayer::uncoverBoard() {
    if (isAlertVisible()) {
        enabledGameLayer();
        removeAlerts();
        return true;
    }
    if (m_gameOverLayer->isVisible()) {
        enabledGameLayer();
        return true;
    }
    return false;
}

void GameClassicLayer::showRestartAlert() {
    if (uncoverBoard())
        return;
    AlertLayer* alert = AlertLayer::createLayer(
        m_playground->getPlaygroundSize(), LABELS::ALERT_TITLE, LOCALITYC::RESTART_TITLE,
        LABELS::ALERT_CONFIRM_BUTTON, LOCALITYC::RESTART_YES, LABELS::ALERT_CANCEL_BUTTON,
        LOCALITYC::RESTART_NO, [this](engine::Ref*) { restartClicked(); },
        [this](engine::Ref*) { enabledGameLayer(); });
    // Returning before disableGameLayer() leaves the game playable when no alert could be made;
    // otherwise the controls would be locked with no button to unlock them.
    if (alert == nullptr)
        return;
    placeAlert(alert, kRestartAlertZOrder);
    alert->show();
    disableGameLayer();
}

void GameClassicLayer::restartClicked() {
    restart();
    AdManager::getInstance()->showAdIntersitinal();
    sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED, GoogleAnalityc::ACTION_CLICKED,
              "RESTART_" + analyticsKey());
}

// Unlike restartClicked(), it asks for no ad, as gameOver() has already asked for one.
void GameClassicLayer::tryAgain() {
    restart();
    sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED, GoogleAnalityc::ACTION_CLICKED,
              "GAMEOVER_RESTART_" + analyticsKey());
}

// The order matters. The controls are opened first, which also hides the panel; then the board and
// the score are reset; the save comes last so that it stores the new game and not the old one.
// Best score and best tile are left alone.
void GameClassicLayer::restart() {
    if (!m_isGameLayerEnabled)
        enabledGameLayer();
    m_playground->restart();
    m_upperLayer->setScore(0);
    saveStates();
}

void GameClassicLayer::showExit() {
    if (uncoverBoard())
        return;
    AlertLayer* alert = AlertLayer::createLayer(
        m_playground->getPlaygroundSize(), LABELS::ALERT_TITLE, LOCALITYC::LEAVE_GAME_TITLE,
        LABELS::ALERT_CONFIRM_BUTTON, LOCALITYC::LEAVE_GAME_YES, LABELS::ALERT_CANCEL_BUTTON,
        LOCALITYC::LEAVE_GAME_NO,
        [this](engine::Ref*) {
            // The callback is looked up when the button is pressed, so one set while the alert is
            // open still counts. An empty std::function would throw if called.
            if (m_exitCallback)
                m_exitCallback();
        },
        [this](engine::Ref*) { enabledGameLayer(); });
    if (alert == nullptr)
        return;
    placeAlert(alert, kExitAlertZOrder);
    alert->show();
    disableGameLayer();
}

void GameClassicLayer::showTutorial() {
    GameLayer::showTutorial();
}

// --- enabling ------------------------------------------------------------------------------------

void GameClassicLayer::enabledGameLayer() {
    GameLayer::enabledGameLayer();
    // The click sounds only when a visible panel is closed, not when an alert is dismissed or the
    // screen is simply enabled.
    if (m_gameOverLayer != nullptr && m_gameOverLayer->isVisible()) {
        m_gameOverLayer->hide();
        if (GlobalSettings::getInstance()->isSoundsEnabled())
            AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
    }
    m_restartButton->setEnabled(true);
    m_playground->enableTilesControl();
    m_buttonsLayer->enableLayer();
    m_upperLayer->enableLayer();
    m_zoom.setButtonsEnabled(true);
}

void GameClassicLayer::disableGameLayer() {
    GameLayer::disableGameLayer();
    m_restartButton->setEnabled(false);
    m_playground->disableTilesControl();
    m_buttonsLayer->disableLayer();
    m_upperLayer->disableLayer();
    m_zoom.setButtonsEnabled(false);
    // Covering the board is also the moment to save, so a game with a key is stored when an alert
    // or the panel opens, without a separate call.
    if (m_isNeedToBeSaved)
        saveStates();
}

// --- arrow keys ----------------------------------------------------------------------------------
// A covered screen (alert, panel, menu) ignores keys, so a lost game is reported once.

void GameClassicLayer::playKeyMove(int windowDirection) {
    if (!m_isGameLayerEnabled)
        return;
    // A board with no move left is reported even while tile control is off; a slide needs tile
    // control on.
    if (m_playground->checkForGameOver())
        m_playground->gameOver();
    else if (m_playground->getIsTileControlEnabled())
        m_playground->moveTowardsWindow(windowDirection, true);
}

// --- achievements --------------------------------------------------------------------------------

void GameClassicLayer::unlockIfLocked(GAME_SERVICES::Achievements achievement) {
    GSManager* services = GSManager::getInstance();
    if (!services->isAchievementUnlock(achievement))
        services->unlockAchievement(achievement);
}

// --- buttons -------------------------------------------------------------------------------------

void GameClassicLayer::facebookAction(engine::Ref*) {
    PlatformManager::openURL(Config::getInstance().getSocialUrl().c_str());
}

void GameClassicLayer::shareAction(engine::Ref*) {
    PlatformManager::share(Config::getInstance().getStoreUrl().c_str());
}

void GameClassicLayer::rateAction(engine::Ref*) {
    PlatformManager::rateApp();
}

void GameClassicLayer::appOfADayAction(engine::Ref*) {}

void GameClassicLayer::multiplayerAction(engine::Ref*) {
    showMultiplayer();
}

// --- style, board reports ------------------------------------------------------------------------

void GameClassicLayer::updateStyle() {
    // Placing the parts again is enough here, because the staff scale is read from the settings on
    // each call.
    updatePositions();
}

// The origin is the board node's position as it stands, not a corner worked out from its size.
engine::Rect GameClassicLayer::getMainPlaygroundRect() {
    const engine::Size size = m_playground->getPlaygroundSize();
    return {m_playground->getPositionX(), m_playground->getPositionY(), size.width, size.height};
}

float GameClassicLayer::getMainPlaygroundScale() {
    return m_playground->getScale();
}

void GameClassicLayer::updatePlaygroundSettings() {
    m_playground->updateSettings();
}

void GameClassicLayer::onEnter() {
    GameLayer::onEnter();
    // Leaving the scene dropped every listener of the screen; the twist comes back with it.
    m_twist.screenEntered();
}

// The zoom and the twist let go before the base class leaves the scene, the reverse of onEnter().
void GameClassicLayer::onExit() {
    m_zoom.forgetButtons();
    m_twist.screenExited();
    GameLayer::onExit();
}

// --- layout --------------------------------------------------------------------------------------

void GameClassicLayer::updatePositions() {
    const int o = m_layerOrientation;
    // A posture without a layout leaves the parts and the alert where they are; only the zoom
    // buttons are placed again. The alert is moved after the layout, since it copies the board's
    // new position.
    if (GameScreenLayout::hasLayout(o)) {
        m_layout.place(o, GlobalSettings::getInstance()->getGameStaffScale());
        if (engine::Node* alert = getChildByTag(kAlertTag))
            alert->setPosition(m_playground->getPosition());
    }
    updateResizeButtonsPositions();
}

void GameClassicLayer::placeCornerItem(engine::Node* item, engine::Size itemSize) {
    m_layout.placeCornerItem(item, itemSize, m_layerOrientation,
                             GlobalSettings::getInstance()->getGameStaffScale());
}

void GameClassicLayer::zoomCornerItem(engine::Node* item, engine::Size itemSize, float duration, float scale,
                                      engine::Size boardSize) {
    m_layout.zoomCornerItem(item, itemSize, m_layerOrientation, duration, scale, boardSize);
}

// Three cases come out of this. Portrait: tiles at 0 degrees, parts stacked. Landscape drawn
// sideways: tiles at 90 degrees, not side by side. Landscape drawn upright: side by side, with the
// converted posture passed on. The side-by-side flag and the base class's posture must both be set
// before updatePositions() places the parts.
void GameClassicLayer::setOrientation(GAME::GameOrientation posture) {
    // A landscape posture drawn upright is the portrait screen with its parts side by side.
    const engine::Size window = m_layout.getVisibleRect().size;
    const bool forced = GlobalSettings::getInstance()->getGameOrientationSupportType() ==
                        GAME_SETTINGS::ORIENTATION_LANDSCAPE;
    const bool sideways = GAME::isSidewaysLandscape(posture, window.width, window.height, forced);
    const GAME::GameOrientation orientation = GAME::uprightPosture(posture, sideways);
    m_layout.setSideBySide(GAME::isLandscape(posture) && !sideways);
    GameLayer::setOrientation(orientation);
    if (orientation == GAME::GO_PORTRAIT || orientation == GAME::GO_LANDSCAPE)
        setRotation(0.f);
    if (GameScreenLayout::hasLayout(orientation)) {
        m_playground->setTileRotation(GAME::isLandscape(orientation) ? 90.f : 0.f);
        m_upperLayer->setOrientation(orientation);
        updatePositions();
    }
    // Alert and panel are turned like the tiles so their text reads the same way up. They come
    // last because they take the angle and position the board has just been given.
    if (engine::Node* alert = getChildByTag(kAlertTag)) {
        alert->setRotation(m_playground->getTileRotation());
        alert->setPosition(m_playground->getPosition());
    }
    m_gameOverLayer->setRotation(m_playground->getTileRotation());
    m_gameOverLayer->setPosition(m_playground->getPosition());
}

// --- zoom ----------------------------------------------------------------------------------------

void GameClassicLayer::createResizeButtons() {
    // The buttons are made at the current staff scale and placed straight away, so they do not
    // wait for the next layout.
    m_zoom.createButtons(GlobalSettings::getInstance()->getGameStaffScale(),
                         [this](engine::Ref* sender) { tryToResize(sender); });
    updateResizeButtonsPositions();
}

void GameClassicLayer::updateResizeButtonsPositions() {
    // Side by side the column reaches the bottom-right corner: the zoom buttons take the
    // bottom-left one, below the board, as in the sideways landscape layout.
    m_zoom.placeButtons(m_layout.isSideBySide() ? GAME::GO_LANDSCAPE : m_layerOrientation,
                        m_layout.getVisibleRect());
}

void GameClassicLayer::tryToResize(engine::Ref*) {
    m_zoom.zoom();
}

// Virtual so that a screen with a corner item can move it with zoomCornerItem() using the same
// duration, scale and board size.
void GameClassicLayer::resizeWithAnimation(float duration, float scale, engine::Size boardSize) {
    m_layout.zoom(m_layerOrientation, duration, scale, boardSize);
}

// --- two-finger board turn -----------------------------------------------------------------------

void GameClassicLayer::registerTouchCallbacks() {
    m_twist.listen();
}
