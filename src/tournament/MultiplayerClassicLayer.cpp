#include "tournament/MultiplayerClassicLayer.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/nodes/Director.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "promo/GoogleAnalityc.h"
#include "promo/StatisticManager.h"
#include "services/GSManager.h"
#include "services/GameServices.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {

float staffScale() {
    return GlobalSettings::getInstance()->getGameStaffScale();
}

}  // namespace

// --- creation ------------------------------------------------------------------------------------

MultiplayerClassicLayer* MultiplayerClassicLayer::create(nextpeer::TournamentStartData* data) {
    return engine::makeAutoreleased<MultiplayerClassicLayer>(data);
}

bool MultiplayerClassicLayer::initWithStartData(nextpeer::TournamentStartData* data) {
    if (data == nullptr || !RootGameLayer::init())
        return false;
    const engine::Director* director = engine::Director::getInstance();
    m_arrangement.setVisibleRect(engine::Rect(director->getVisibleOrigin(), director->getVisibleSize()));
    loadStats();
    m_isGameLayerEnabled = true;
    nextpeer::Nextpeer::getInstance()->enableRankingDisplay(false);
    m_players = data->players;
    m_clock = TournamentClock(data->tournamentTimeSeconds);
    m_rule = StringsManager::getInstance()->getString(LOCALITYC::TOURNAMENT_RULE);

    const float s = staffScale();
    m_playground = Playground::createPlayground(kBoardSize, kBoardSize);
    if (m_playground == nullptr)
        return false;
    m_playground->setScale(s);
    m_playground->setIsNeedToAddFours(false);  // every tournament board spawns only 2-tiles
    m_playground->setPosition(m_arrangement.visibleRect().size.width * 0.5f,
                              m_arrangement.visibleRect().size.height / 2.5f);
    m_playground->setTurnCallback([this] { endTurn(); });
    m_playground->setGameOverCallback([this] { gameOver(); });
    m_playground->enableTilesControl();
    addChild(m_playground, kBoardZ);

    GameOverLayer* panel = GameOverLayer::createLayer([this] { gameCompleted(); }, LOCALITYC::SHOW_RESULT);
    if (panel == nullptr)
        return false;
    panel->setMainButtonButtonDelay(kPanelButtonDelay);
    panel->setPosition(m_playground->getPosition());
    addChild(panel, kPanelZ);
    panel->hide();
    m_gameOverLayer = panel;

    const float boardWidth = m_playground->getBasePlaygroundSize().width;
    m_buttonsLayer =
        GameButtonsLayer::createLayer({boardWidth, m_arrangement.visibleRect().size.height / 18.5f});
    if (m_buttonsLayer == nullptr)
        return false;
    m_buttonsLayer->addButton(
        GAME_BUTTON_EXIT, [this](engine::Ref*) { showExitAlert(); }, true);
    addChild(m_buttonsLayer, kBarZ);

    m_upperLayer = MultiplayerUpperLayer::createLayer(m_players, {boardWidth, 0.f});
    if (m_upperLayer == nullptr)
        return false;
    addChild(m_upperLayer, kHeaderZ);

    const LABELS::LabelStyleInfo style = StyleManager::getInstance()->getLabelStyleInfo(LABELS::GAME_TITLE);
    m_title = BMLabel::createLabel(StringsManager::getInstance()->getString(LOCALITYC::MULTIPLAYER),
                                   style.fontSize, style.font);
    if (m_title == nullptr)
        return false;
    HELPER::updateLabelStyle(style, m_title, false);
    addChild(m_title, kTitleZ);

    updatePositions();
    increaseOnlineMatches();
    registerTouchCallbacks();
    return true;
}

void MultiplayerClassicLayer::registerTouchCallbacks() {
    m_twist.attach(this, m_playground);
    m_twist.listen();
}

// --- statistics ----------------------------------------------------------------------------------

void MultiplayerClassicLayer::loadStats() {
    SaveController* store = SaveController::getInstance();
    // A negative answer from the store counts as 0, so a damaged record cannot stand below an
    // empty one.
    m_bestScore = std::max(0, store->getInt(getStatsKey() + "BestScore"));
    m_maxTile = std::max(0, store->getInt(getStatsKey() + "MaxTile"));
}

void MultiplayerClassicLayer::saveStates() {
    SaveController* store = SaveController::getInstance();
    const int score = m_upperLayer->getMainPlayerScore();
    if (score > m_bestScore) {
        m_bestScore = score;
        // setInt() takes the value first and the key second.
        store->setInt(m_bestScore, getStatsKey() + "BestScore");
    }
    // Written without a comparison because m_maxTile starts from the stored record and endTurn()
    // only raises it. With 512 stored and a best tile of 256 in this game, 512 is written back.
    store->setInt(m_maxTile, getStatsKey() + "MaxTile");
}

void MultiplayerClassicLayer::increaseOnlineMatches() {
    SaveController* store = SaveController::getInstance();
    // A stored 4 becomes 5; a negative count restarts at 1.
    store->setInt(std::max(0, store->getInt("OnlineMatches")) + 1, "OnlineMatches");
    GSManager::getInstance()->increaseAchievement(GAME_SERVICES::ONLINE_MATCHES);
}

void MultiplayerClassicLayer::unlockIfLocked(int achievement) {
    GSManager* services = GSManager::getInstance();
    const auto which = static_cast<GAME_SERVICES::Achievements>(achievement);
    // endTurn() comes here on every turn while a large enough tile is on the board, so the test
    // keeps a known achievement from being unlocked again each time.
    if (!services->isAchievementUnlock(which))
        services->unlockAchievement(which);
}

void MultiplayerClassicLayer::sendEvent(int category, int action, const std::string& label) {
    StatisticManager::getInstance()->sendEvent(static_cast<GoogleAnalityc::EventCategory>(category),
                                               static_cast<GoogleAnalityc::EventAction>(action), label);
}

// --- the game ------------------------------------------------------------------------------------

void MultiplayerClassicLayer::startGame() {
    m_playground->restart();
    // 2048 does not end a tournament game: the board never reports the win.
    m_playground->setIsGameWon(true);
    // The tournament's time runs from here, with the screen in place.
    m_clock.start();
    scheduleUpdate();
    sendEvent(GoogleAnalityc::CATEGORY_EVENT_HAPPENED, GoogleAnalityc::ACTION_EVENT,
              "MULTIPLAYER_" + m_modeWord + "_STARTED");
}

void MultiplayerClassicLayer::update(float dt) {
    m_clock.advance(dt);
    const std::string line = headerLine();
    if (line != m_shownLine) {
        m_shownLine = line;
        m_upperLayer->setModeDescription(line);
    }
}

std::string MultiplayerClassicLayer::headerLine() const {
    if (m_serverClosing)
        return std::string(" ") + kServerClosingText;  // after the mode's name, as the rule is
    if (!m_isCompleted)
        return m_rule + m_clock.leftText();
    int stillPlaying = 0;
    for (const auto& board : m_upperLayer->getBoards())
        if (board.get() != m_upperLayer->getMainPlayerBoard() && !board->getIsFinished() &&
            !board->getIsQuitted())
            ++stillPlaying;
    return m_clock.waitingText(stillPlaying);
}

void MultiplayerClassicLayer::endTurn() {
    const int score = m_playground->getScoreForLastTurn();
    // The score is the gain of this turn, not the total: a turn worth 16 adds 16, and a turn worth
    // 0 changes nothing and sends no message.
    if (score > 0) {
        m_upperLayer->increaseMainPlayerScore(score);
        m_upperLayer->sendMainPlayerData();
    }
    const int maxTile = m_playground->getMaxTileValue();
    m_maxTile = std::max(m_maxTile, maxTile);
    // Two separate tests, so a board that shows 4096 unlocks both achievements. They look at this
    // board's tile and not at m_maxTile, which may hold a record from an earlier game.
    if (maxTile >= 4096)
        unlockIfLocked(GAME_SERVICES::TILE_4096);
    if (maxTile >= 2048)
        unlockIfLocked(GAME_SERVICES::TILE_2048);
}

void MultiplayerClassicLayer::gameOver() {
    // A locked board reports again on every later finger lift or key: it finishes only once.
    if (!m_upperLayer->getMainPlayerBoard()->getIsFinished()) {
        m_upperLayer->sendFinishMessage();
        saveStates();
    }
    // Stands outside the test above, so a later report from the locked board brings the panel back
    // if enabledGameLayer() has hidden it, without finishing or saving twice.
    showGameOver();
}

void MultiplayerClassicLayer::showGameOver() {
    const auto strings = StringsManager::getInstance();
    // The layouts keep the panel at scale 1, so it needs the board's size as drawn, not the base
    // size the bar and header are given. A base of 500 at scale 0.8 makes a panel 400 wide.
    m_gameOverLayer->setLayerSize(m_playground->getPlaygroundSize());
    m_gameOverLayer->setLowerText(strings->getString(LOCALITYC::YOUR_SCORE),
                                  m_upperLayer->getMainPlayerScore(), strings->getString(LOCALITYC::POINTS));
    m_gameOverLayer->show();
    m_gameOverLayer->setRotation(getRotationForOrientation());
    // Stops the board and the bar behind the panel, leaving the panel to take the input.
    disableGameLayer();
}

void MultiplayerClassicLayer::hideGameOver() {
    m_gameOverLayer->hide();
}

void MultiplayerClassicLayer::gameCompleted() {
    if (m_isCompleted)
        return;
    // Set before the report, so that if the service calls back into this screen at once, a second
    // report is already shut out.
    m_isCompleted = true;
    // The service ends the tournament next; the main scene then removes this screen.
    nextpeer::Nextpeer::getInstance()->reportControlledTournamentOverWithScore(
        static_cast<std::uint32_t>(std::max(0, m_upperLayer->getMainPlayerScore())));
}

void MultiplayerClassicLayer::setIncomingData(nextpeer::TournamentP2PData* data) {
    m_upperLayer->setData(data);
}

// --- leaving -------------------------------------------------------------------------------------

void MultiplayerClassicLayer::showExitAlert() {
    showLeaveAlert(m_gameOverLayer, m_playground->getPosition(), m_playground->getPlaygroundSize(),
                   {LABELS::ALERT_TITLE, LOCALITYC::CAPITULATE_TITLE, LOCALITYC::CAPITULATE_YES,
                    LOCALITYC::CAPITULATE_NO},
                   kAlertZ, [this] { exit(); });
}

void MultiplayerClassicLayer::exit() {
    sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED, GoogleAnalityc::ACTION_CLICKED, "MULTIPLAYER_EXIT");
    // The quit message goes out before the tournament is reported over, while the match is still
    // running for this player.
    m_upperLayer->sendQuitMessage();
    // Repeating the save after a finished game does no harm: the best score is no longer beaten
    // and the same largest tile is written again.
    saveStates();
    if (!m_isCompleted) {
        m_isCompleted = true;
        // Skipped when the panel's button has already reported. The score is held at 0 or more
        // before the cast, since -1 would turn into 4294967295 as an unsigned number.
        nextpeer::Nextpeer::getInstance()->reportControlledTournamentOverWithScore(
            static_cast<std::uint32_t>(std::max(0, m_upperLayer->getMainPlayerScore())));
    }
    if (m_exitCallback) {
        // The main scene removes this screen at once, from inside the alert's button press: the
        // screen lives on until the frame ends so that the press finishes on living nodes.
        retain();
        // Gives back the reference taken above, but only when the pool is emptied. If the parent
        // holds the one other reference, the count goes 1, 2, back to 1 when the callback removes
        // the screen, and 0 at the end of the frame.
        autorelease();
        m_exitCallback();
    }
}

// --- enabling and keys ---------------------------------------------------------------------------

void MultiplayerClassicLayer::disableGameLayer() {
    RootGameLayer::disableGameLayer();
    m_playground->disableTilesControl();
    m_buttonsLayer->disableLayer();
}

void MultiplayerClassicLayer::enabledGameLayer() {
    RootGameLayer::enabledGameLayer();
    // The panel is put away before the controls come back, since both lie over the same board.
    if (m_gameOverLayer != nullptr && m_gameOverLayer->isVisible())
        hideGameOver();
    m_playground->enableTilesControl();
    m_buttonsLayer->enableLayer();
}

void MultiplayerClassicLayer::playKeyMove(int windowDirection) {
    if (!m_isGameLayerEnabled)
        return;
    // In the board's own directions, as this screen's keys have always slid.
    bool (Playground::*slide)() = nullptr;
    switch (windowDirection) {
        case Playground::DIRECTION_UP:
            slide = &Playground::moveUpAndAddTile;
            break;
        case Playground::DIRECTION_DOWN:
            slide = &Playground::moveDownAndAddTile;
            break;
        case Playground::DIRECTION_LEFT:
            slide = &Playground::moveLeftAndAddTile;
            break;
        case Playground::DIRECTION_RIGHT:
            slide = &Playground::moveRightAndAddTile;
            break;
        default:
            return;
    }
    if (m_playground->checkForGameOver() || m_playground->getIsGameOver())
        m_playground->gameOver();
    else if (m_playground->getIsTileControlEnabled() && (m_playground->*slide)())
        m_playground->endGesture();  // a key has no lift: its move ends the gesture
}

// --- posture, layout and style -------------------------------------------------------------------

void MultiplayerClassicLayer::setOrientation(GAME::GameOrientation posture) {
    if (!GAME::isPortrait(posture) && !GAME::isLandscape(posture))
        return;
    // A landscape posture drawn upright is the portrait screen with the board beside its column.
    const GAME::GameOrientation orientation =
        m_arrangement.arrange(posture, GlobalSettings::getInstance()->getGameOrientationSupportType() ==
                                           GAME_SETTINGS::ORIENTATION_LANDSCAPE);
    RootGameLayer::setOrientation(orientation);
    m_playground->setTileRotation(GAME::isLandscape(orientation) ? 90.f : 0.f);
    updatePositions();
    BoardScreenArrangement::followBoard(*this, *m_playground, *m_gameOverLayer);
}

void MultiplayerClassicLayer::updatePositions() {
    m_arrangement.place(m_layerOrientation, staffScale(),
                        {[this](float s) { placePortrait(s); }, [this](float s) { placeLandscape(s); },
                         [this](float s) { placeSideBySide(s); }});
}

float MultiplayerClassicLayer::fittedPortraitScale(float staffScale) const {
    const float w = m_arrangement.visibleRect().size.width;
    const float h = m_arrangement.visibleRect().size.height;
    const engine::Size base = m_playground->getBasePlaygroundSize();
    if (base.width <= 0.f || base.height <= 0.f || w <= 0.f || h <= 0.f)
        return staffScale;
    // A very narrow window must still hold the board across.
    const float across = std::min(staffScale, w * 0.92f / base.width);
    // A phone-shaped window (7:5 upright or taller) has room above the board as it stands; a
    // squarer one fits the bar, the header with its description's wrapped lines and the row just
    // above the board into the 60 % of the height above the board's centre.
    if (h >= w * 1.4f)
        return across;
    const float line =
        m_upperLayer->getModeLabel() != nullptr ? m_upperLayer->getModeLabel()->getContentSize().height : 0.f;
    const float above = m_buttonsLayer->getContentSize().height * 1.2f +
                        m_upperLayer->getContentSize().height + line * 3.f + rowAboveBoard();
    return std::min(across, h * 0.6f / (base.height / 2.f + above));
}

void MultiplayerClassicLayer::placePortrait(float staffScale) {
    const float w = m_arrangement.visibleRect().size.width;
    const float h = m_arrangement.visibleRect().size.height;
    const engine::Vec2 origin = m_arrangement.visibleRect().origin;
    const bool phoneShaped = h >= w * 1.4f;
    const float s = fittedPortraitScale(staffScale);
    m_playground->setScale(s);  // side by side or a squarer window may have drawn it smaller
    m_playground->setPosition(w * 0.5f, h / 2.5f);
    const engine::Size board = m_playground->getPlaygroundSize();
    const float boardLeft = m_playground->getPositionX() - board.width / 2.f;
    const float boardTop = m_playground->getPositionY() + board.height / 2.f;

    const float barY = BoardScreenArrangement::placeUprightBar(
        *m_buttonsLayer, {m_playground->getBasePlaygroundSize().width, h / 18.5f}, s, boardLeft, h, 1.2f);

    m_upperLayer->setRotation(0.f);
    m_upperLayer->setScale(1.f);
    m_upperLayer->setLayerSize({m_playground->getBasePlaygroundSize().width, 0.f});
    m_upperLayer->setScale(s);
    const float headerHeight = m_upperLayer->getContentSize().height;  // packed in its own units, drawn at s
    const float free = std::max(0.f, barY - boardTop - headerHeight * s);
    // In a squarer window the header stays under the bar: the room below it takes the
    // description's second line and the row above the board.
    m_upperLayer->setPosition(origin.x + boardLeft,
                              barY - headerHeight * s - (phoneShaped ? free * 0.25f : 0.f));

    // Between the bar's exit button and the board's right edge: a wide title shrinks to fit.
    const engine::Size title = BoardScreenArrangement::fitUprightTitle(*m_title, s, board.width * 0.62f);
    m_title->setPosition(origin.x + w / 2.f, barY + title.height * 0.5f * s);

    m_gameOverLayer->setScale(1.f);
    m_gameOverLayer->setPosition(m_playground->getPosition());
}

void MultiplayerClassicLayer::placeSideBySide(float staffScale) {
    const engine::Rect& window = m_arrangement.visibleRect();
    const engine::Size base = m_playground->getBasePlaygroundSize();
    // The board and a column as wide fill most of the window's width or height, whichever is less.
    const BoardScreenArrangement::Column column = m_arrangement.placeBoardBeside(
        *m_playground, staffScale, {0.9f, 0.8f, 1.f, 0.1f}, window.origin.y + window.size.height / 2.f);
    const float s = column.scale;
    const engine::Size board = column.board;
    // The bar packs its own height.
    const float barY = BoardScreenArrangement::placeUprightBar(*m_buttonsLayer, {base.width, 0.f}, s,
                                                               column.x, column.boardTop, 1.f);
    const float barHeight = m_buttonsLayer->getContentSize().height;

    // The title stands on the bar's row, centred in the column, right of the exit button.
    BoardScreenArrangement::fitUprightTitle(*m_title, s, board.width * 0.62f);
    m_title->setPosition(column.x + board.width / 2.f, barY + s * barHeight / 2.f);

    // Every player's box below the bar, as wide as the board; packed in its own units, drawn at s.
    m_upperLayer->setRotation(0.f);
    m_upperLayer->setScale(1.f);
    m_upperLayer->setLayerSize({base.width, 0.f});
    m_upperLayer->setScale(s);
    const float headerHeight = m_upperLayer->getContentSize().height;
    m_upperLayer->setPosition(column.x, barY - headerHeight * s - barHeight * s * 0.4f);

    m_gameOverLayer->setScale(1.f);
    m_gameOverLayer->setPosition(m_playground->getPosition());
}

void MultiplayerClassicLayer::placeLandscape(float s) {
    // The phone is turned a quarter clockwise: the player's "up" is the window's right. Everything
    // keeps its upright layout, turned as a whole: the header, the title and the bar stand in
    // columns right of the board, in the order they stand above it upright.
    const float w = m_arrangement.visibleRect().size.width;
    const float h = m_arrangement.visibleRect().size.height;
    m_playground->setPosition(w * 0.36f, h * 0.5f);
    const engine::Size board = m_playground->getPlaygroundSize();
    const float boardRight = m_playground->getPositionX() + board.width / 2.f;
    const float boardTop = m_playground->getPositionY() + board.height / 2.f;
    const float baseWidth = m_playground->getBasePlaygroundSize().width;

    m_upperLayer->setRotation(0.f);
    m_upperLayer->setScale(1.f);
    m_upperLayer->setLayerSize({baseWidth, 0.f});
    m_upperLayer->setScale(s);
    const float headerHeight = m_upperLayer->getLayerSize().height * s;
    m_upperLayer->setRotation(90.f);
    m_upperLayer->setPosition(boardRight + board.width * 0.12f, boardTop);

    const engine::Size title = m_title->getContentSize();
    m_title->setRotation(90.f);
    m_title->setScale(s);
    if (title.width * s > board.height * 0.62f && title.width > 0.f)
        m_title->setScale(board.height * 0.62f / title.width);
    const float titleX = boardRight + board.width * 0.14f + headerHeight + title.height * s * 0.5f;
    m_title->setPosition(titleX, m_playground->getPositionY());

    m_buttonsLayer->setIsNeedUpdateScale(false);
    m_buttonsLayer->setRotation(0.f);
    m_buttonsLayer->setLayerSize({baseWidth, h / 18.5f});
    m_buttonsLayer->setScale(s);
    m_buttonsLayer->setRotation(90.f);
    m_buttonsLayer->setPosition(titleX - title.height * s * 0.5f, boardTop);
    m_buttonsLayer->updateButtons();

    m_gameOverLayer->setScale(1.f);
    m_gameOverLayer->setPosition(m_playground->getPosition());
}

void MultiplayerClassicLayer::updateStyle() {
    HELPER::updateLabelStyleWithStyleName(LABELS::GAME_TITLE, m_title, false);
    updatePositions();
}

void MultiplayerClassicLayer::onEnter() {
    // The base class enters first and leaves last, so m_twist is told of the screen only while the
    // base class has it entered.
    MultiplayerLayer::onEnter();
    m_twist.screenEntered();
}

void MultiplayerClassicLayer::onExit() {
    m_twist.screenExited();
    MultiplayerLayer::onExit();
}
