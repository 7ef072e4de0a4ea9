/*
 * Runs the classic game against a countdown. The timer's ticks come to setTimeToLeft and its end
 * to timeOut, turns feed seconds back into it, and a full board reports to gameOver. Both endings
 * show the same panel under a different title and save the game. Which ending the board reports
 * depends on the callback set last: restart points it at gameOver, while a time out, or loading a
 * game with no time left, points it at timeOut. The timer is null on a screen made without a key,
 * so the code tests it before use.
 */
#include "modes/GameSurvivalLayer.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "style/StringsManager.h"

GameSurvivalLayer* GameSurvivalLayer::createLayer(int rows, int columns, const char* key) {
    return engine::makeAutoreleased<GameSurvivalLayer>(rows, columns, key);
}

GameSurvivalLayer* GameSurvivalLayer::createLayer(int rows, int columns) {
    return engine::makeAutoreleased<GameSurvivalLayer>(rows, columns);
}

bool GameSurvivalLayer::initLayer(int rows, int columns) {
    if (!GameClassicLayer::initLayer(rows, columns))
        return false;
    setModeLabelName(LOCALITYC::HEADER_SURVIVAL);
    setModeDescriptionLabelName(LOCALITYC::HEADER_SURVIVAL_DESCRIPTION);
    return true;
}

bool GameSurvivalLayer::initLayer(int rows, int columns, const char* key) {
    if (!initLayer(rows, columns))
        return false;
    m_bestSurvivalTime = 0;
    // Made before the saved game is started, because loadStats leaves the times unread when there
    // is no timer.
    m_timer = SurvivalTimer::createTimer([this] { timeOut(); });
    if (m_timer == nullptr)
        return false;
    m_timer->setUpdateCallback([this](int seconds) { setTimeToLeft(seconds); });
    m_timer->setScale(GlobalSettings::getInstance()->getGameStaffScale());
    addChild(m_timer, kTimerZOrder);
    startSavedGame(key);
    return true;
}

// --- saving and loading --------------------------------------------------------------------------

void GameSurvivalLayer::loadStats() {
    // The base loads first, so the won and over flags set below are the ones that stand.
    GameClassicLayer::loadStats();     // a new game when there is no saved board
    m_playground->setIsGameWon(true);  // a loaded game shows no won alert
    if (m_timer == nullptr)
        return;
    const std::string& k = m_gameKey;
    m_timer->setCurrentTime(m_saveController->getInt(k + "SurvivalTime"));
    m_timer->setTotalTime(m_saveController->getInt(k + "SurvivalPlayerTime"));
    // A negative stored value counts as 0, so the first second survived can already set a best
    // time.
    m_bestSurvivalTime = std::max(0, m_saveController->getInt(k + "BestSurvivalTime"));
    // The seconds left decide the state: a save with 7 left starts the clock again, one with 0
    // comes back as a finished game.
    if (m_timer->getCurrentTime() >= 1) {
        m_timer->startTimer();
    } else {
        // Saved after its time ran out: the game stays over until a new one starts.
        m_playground->setIsGameOver(true);
        // Later reports from the board then show the Time Out panel; gameOver would show the other
        // title and start a drain.
        m_playground->setGameOverCallback([this] { timeOut(); });
    }
}

void GameSurvivalLayer::saveTime() {
    if (m_timer == nullptr)
        return;
    int current = m_timer->getCurrentTime();
    int total = m_timer->getTotalTime();
    if (m_timer->getIsDraining()) {
        // The drain of a full board is only its animation: the game is over with everything survived.
        total = m_timer->getAbsoluteTotalTime();
        // Zero is what makes loadStats bring the game back as over. A half-drained count stored
        // here would restart the clock on a full board.
        current = 0;
    }
    const std::string& k = m_gameKey;
    m_saveController->setInt(current, k + "SurvivalTime");
    m_saveController->setInt(total, k + "SurvivalPlayerTime");
    // An equal time writes nothing. The member and the stored best change together, so neither
    // runs ahead of the other.
    if (total > m_bestSurvivalTime) {
        m_bestSurvivalTime = total;
        m_saveController->setInt(m_bestSurvivalTime, k + "BestSurvivalTime");
    }
}

void GameSurvivalLayer::saveStates() {
    saveTime();
    GameClassicLayer::saveStates();
}

// --- game flow -----------------------------------------------------------------------------------

void GameSurvivalLayer::restart() {
    if (m_timer != nullptr) {
        m_timer->setStartedTime(kStartTime);
        m_timer->startTimer();
    }
    // A time out took over the board's game-over report; a new game gives it back.
    m_playground->setGameOverCallback([this] { gameOver(); });
    // The callback and the tile control are reset before the base restarts, so a report made
    // during that restart already reaches gameOver.
    m_playground->enableTilesControl();
    GameClassicLayer::restart();
}

int GameSurvivalLayer::getTimeBonus(int level) {
    return SurvivalRules::getTimeBonus(level);
}

void GameSurvivalLayer::newTurnEnded() {
    if (m_timer != nullptr) {
        // The seconds are credited before the base ends the turn, so whatever the base does there
        // meets the longer time. A turn whose one merge makes a 32 adds 2; a turn without a bonus
        // leaves the timer alone.
        if (const int bonus = SurvivalRules::bonusOfLastTurn(*m_playground); bonus > 0)
            m_timer->increaseTime(bonus);
    }
    GameClassicLayer::newTurnEnded();
}

void GameSurvivalLayer::setTimeToLeft(int seconds) {
    // The tick that times the game out reports 0 once more: an ended game no longer blinks.
    if (SurvivalRules::blinksAt(seconds, *m_playground))
        blinkPlayground();
}

void GameSurvivalLayer::blinkPlayground() {
    m_playground->blink(kBlinkDuration);
}

void GameSurvivalLayer::unlockSurvivalAchievements() {
    using namespace GAME_SERVICES;
    // The score must pass the limit: 1000 unlocks nothing, 1001 does.
    if (m_upperLayer->getScore() > 1000)
        unlockIfLocked(SCORE_OVER_1000);
    // Uses the absolute total, the figure saveTime also stores during a drain, so the result does
    // not depend on how far the drain has got. Without a timer it is 0.
    for (const Achievements achievement :
         SurvivalRules::achievementsFor(m_timer != nullptr ? m_timer->getAbsoluteTotalTime() : 0))
        unlockIfLocked(achievement);
}

void GameSurvivalLayer::showSurvivalPanel(LOCALITYC::StringName title) {
    const auto strings = StringsManager::getInstance();
    m_gameOverLayer->setTitleText(strings->getString(title));
    m_gameOverLayer->setLayerSize(m_playground->getPlaygroundSize());
    m_gameOverLayer->setLowerText(strings->getString(LOCALITYC::YOU_SURVIVED),
                                  m_timer != nullptr ? m_timer->getTotalTime() : 0,
                                  strings->getString(LOCALITYC::SECONDS));
    m_gameOverLayer->show();
    m_gameOverLayer->setRotation(getRotationForOrientation());
    // Disabling also runs saveTime and stops the timer, so both endings store the times once here,
    // apart from their own saveStates.
    disableGameLayer();
}

// May run several times for one game, since the finished board reports back here. The steps have
// to bear repeating: saveTime, for one, raises the best only when it is beaten.
void GameSurvivalLayer::timeOut() {
    if (isFourByFour())
        unlockSurvivalAchievements();
    saveStates();
    // Swipes are ignored from now on; a later finger lift reports here again.
    m_playground->setGameOverCallback([this] { timeOut(); });
    m_playground->setIsGameOver(true);
    showSurvivalPanel(LOCALITYC::TIME_OUT);
}

void GameSurvivalLayer::gameOver() {
    // The order matters: the panel disables the layer, which saves the seconds still left and
    // stops the timer. Only then does the drain start, and saveStates below overwrites that first
    // record with 0 left and the full survived time.
    showSurvivalPanel(LOCALITYC::GAME_OVER);
    if (m_timer != nullptr)
        m_timer->decreaseTimeToZero();
    unlockSurvivalAchievements();
    saveStates();
}

bool GameSurvivalLayer::keyOnFinishedBoard() {
    if (!m_isGameLayerEnabled || !m_playground->getIsGameOver())
        return false;
    // Goes through the board so that its current callback picks the panel, Time Out or Game Over.
    // With the layer disabled this point is not reached and the key passes on to the classic
    // handling.
    m_playground->gameOver();
    return true;
}

void GameSurvivalLayer::playKeyMove(int windowDirection) {
    if (!keyOnFinishedBoard())
        GameClassicLayer::playKeyMove(windowDirection);
}

// --- enabling ------------------------------------------------------------------------------------

void GameSurvivalLayer::enabledGameLayer() {
    GameClassicLayer::enabledGameLayer();
    if (m_timer == nullptr)
        return;
    m_timer->enableTimer();
    if (m_timer->getCurrentTime() <= 0)
        m_playground->setIsGameOver(true);  // a timed-out game stays over
}

void GameSurvivalLayer::disableGameLayer() {
    GameClassicLayer::disableGameLayer();
    if (m_timer == nullptr)
        return;
    // Each disabling writes the times, so the store holds the clock's reading even if play is not
    // resumed afterwards.
    saveTime();
    m_timer->disableTimer();
}

// --- layout and style ----------------------------------------------------------------------------

void GameSurvivalLayer::updatePositions() {
    GameClassicLayer::updatePositions();
    if (m_timer != nullptr)
        placeCornerItem(m_timer, m_timer->getContentSize());
}

void GameSurvivalLayer::resizeWithAnimation(float duration, float scale, engine::Size boardSize) {
    GameClassicLayer::resizeWithAnimation(duration, scale, boardSize);
    // Takes the same duration, scale and board size as the base, so the timer arrives together
    // with the other parts.
    if (m_timer != nullptr)
        zoomCornerItem(m_timer, m_timer->getContentSize(), duration, scale, boardSize);
}
