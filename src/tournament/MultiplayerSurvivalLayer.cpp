/*
 * Plays a tournament game against a countdown by extending the classic tournament screen. The same
 * bonus goes to m_timer and to the header's score, and m_upperLayer then sends the new score to
 * the opponents. A game ends through gameOver, gameCompleted or the timer's own call to timeOut;
 * m_isTimedOut marks the last case until startGame clears it. m_timer is null until the base
 * initialisation has succeeded, which is why the layout and enabling methods test it first.
 */
#include "tournament/MultiplayerSurvivalLayer.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "services/GameServices.h"
#include "style/StringsManager.h"

MultiplayerSurvivalLayer* MultiplayerSurvivalLayer::create(nextpeer::TournamentStartData* data) {
    return engine::makeAutoreleased<MultiplayerSurvivalLayer>(data);
}

bool MultiplayerSurvivalLayer::initWithStartData(nextpeer::TournamentStartData* data) {
    if (!MultiplayerClassicLayer::initWithStartData(data))
        return false;
    m_modeWord = "survival";
    // Both callbacks hold a plain pointer to this layer, which in turn keeps the timer as its
    // child. Giving up on a null timer here lets startGame, endTurn and the ending methods use
    // m_timer without a test.
    m_timer = SurvivalTimer::createTimer([this] { timeOut(); });
    if (m_timer == nullptr)
        return false;
    m_timer->setUpdateCallback([this](int seconds) { setTimeToLeft(seconds); });
    m_timer->setScale(GlobalSettings::getInstance()->getGameStaffScale());
    addChild(m_timer, kTimerZ);
    placeTimer();
    const auto strings = StringsManager::getInstance();
    // The header is built with the classic name and rule, so both are replaced here once the base
    // has created it.
    m_upperLayer->setModeName(strings->getString(LOCALITYC::HEADER_SURVIVAL));
    m_rule = strings->getString(LOCALITYC::HEADER_SURVIVAL_DESCRIPTION);
    m_upperLayer->setModeDescription(m_rule);
    return true;
}

// Places the timer relative to the board's position, which is the board's centre. It changes
// nothing but the timer, so it can be repeated after each change of layout.
void MultiplayerSurvivalLayer::placeTimer() {
    if (m_timer == nullptr)
        return;
    const float s = GlobalSettings::getInstance()->getGameStaffScale();
    const engine::Vec2 board = m_playground->getPosition();
    const engine::Size size = m_playground->getPlaygroundSize();
    const engine::Size timer = m_timer->getContentSize();
    if (GAME::isLandscape(m_layerOrientation)) {
        m_timer->setRotation(90.f);
        // Turned by 90 degrees, the timer's height runs along x. Its centre lies two thirds of its
        // height past the board's right edge: with a height of 60 at scale 1 that is 40, of which
        // 30 is the timer's own half, leaving a gap of 10. Along y its end is level with the
        // board's bottom edge.
        m_timer->setPosition(board.x + size.width * 0.5f + timer.height / 1.5f * s,
                             board.y - size.height * 0.5f + timer.width * 0.5f * s);
        return;
    }
    // Upright the timer is drawn at the board's scale, which a window may make smaller.
    const float scale = m_playground->getScale();
    m_timer->setRotation(0.f);
    m_timer->setScale(scale);
    if (m_arrangement.isSideBySide()) {
        // At the foot of the column, level with the board's bottom edge.
        m_timer->setPosition(board.x + size.width * 1.1f + timer.width * 0.5f * scale,
                             board.y - size.height * 0.5f + timer.height * 0.5f * scale);
        return;
    }
    // Above the board's right corner.
    m_timer->setPosition(board.x + size.width * 0.5f - timer.width * 0.5f * scale,
                         board.y + size.height * 0.5f + timer.height / 1.5f * scale);
}

// The factor 1.2 is slightly more than the 7/6 the timer needs: a timer 60 high reaches 70 above
// the board and 72 is reserved. Without a timer no row is reserved.
float MultiplayerSurvivalLayer::rowAboveBoard() const {
    // The timer's top stands 7/6 of its height above the board's edge.
    return m_timer != nullptr ? m_timer->getContentSize().height * 1.2f : 0.f;
}

void MultiplayerSurvivalLayer::loadStats() {
    MultiplayerClassicLayer::loadStats();
    SaveController* store = SaveController::getInstance();
    // A negative stored value counts as 0, so the first positive score can replace it.
    m_bestSurvivalTime = std::max(0, store->getInt(getStatsKey() + "BestSurvivalTime"));
}

void MultiplayerSurvivalLayer::saveStates() {
    SaveController* store = SaveController::getInstance();
    // The seconds saved are the header's score, the start time plus all bonuses, not a reading of
    // the clock. An equal score is not written again: with a best of 40, only 41 or more replaces
    // it.
    const int seconds = m_upperLayer->getMainPlayerScore();
    if (seconds > m_bestSurvivalTime) {
        m_bestSurvivalTime = seconds;
        store->setInt(m_bestSurvivalTime, getStatsKey() + "BestSurvivalTime");
    }
    store->setInt(m_maxTile, getStatsKey() + "MaxTile");
}

int MultiplayerSurvivalLayer::getTimeBonus(int level) {
    return SurvivalRules::getTimeBonus(level);
}

void MultiplayerSurvivalLayer::startGame() {
    MultiplayerClassicLayer::startGame();
    m_isTimedOut = false;
    // Clock and score both begin at 15. Sending the score right away lets the opponents' boxes
    // show it before the first bonus.
    m_timer->setStartedTime(kStartTime);
    m_timer->startTimer();
    m_upperLayer->increaseMainPlayerScore(kStartTime);
    m_upperLayer->sendMainPlayerData();
}

void MultiplayerSurvivalLayer::endTurn() {
    // The largest tile is noted before the early return, because a turn without a bonus can still
    // produce a new maximum.
    m_maxTile = std::max(m_maxTile, m_playground->getMaxTileValue());
    const int bonus = SurvivalRules::bonusOfLastTurn(*m_playground);
    if (bonus <= 0)
        return;
    // The clock and the score must grow by the same amount, or the score would no longer be the
    // total of seconds granted. One merge into a 16 on the first turn takes the score from 15 to
    // 17. A turn without a bonus sends nothing.
    m_timer->increaseTime(bonus);
    m_upperLayer->increaseMainPlayerScore(bonus);
    m_upperLayer->sendMainPlayerData();
}

void MultiplayerSurvivalLayer::setTimeToLeft(int seconds) {
    if (SurvivalRules::blinksAt(seconds, *m_playground))
        blinkPlayground();
}

void MultiplayerSurvivalLayer::blinkPlayground() {
    m_playground->blink(kBlinkDuration);
}

void MultiplayerSurvivalLayer::stopTimer() {
    m_timer->stopTimer();
    m_timer->disableTimer();
    m_timer->setCurrentTime(0);
}

void MultiplayerSurvivalLayer::unlockSurvivalAchievements() {
    // Takes the timer's absolute total and not its current time, because gameOver has already set
    // the current time to 0 through stopTimer.
    for (const GAME_SERVICES::Achievements achievement :
         SurvivalRules::achievementsFor(m_timer->getAbsoluteTotalTime()))
        unlockIfLocked(achievement);
}

void MultiplayerSurvivalLayer::gameOver() {
    if (m_isTimedOut) {
        showPanel(LOCALITYC::TIME_OUT);  // a finger lift on the timed-out board shows its panel again
        return;
    }
    // Sending the finish message marks the local box as finished, so a repeated call skips this
    // block and goes straight to the base class.
    if (!m_upperLayer->getMainPlayerBoard()->getIsFinished()) {
        stopTimer();
        unlockSurvivalAchievements();
    }
    MultiplayerClassicLayer::gameOver();
}

void MultiplayerSurvivalLayer::timeOut() {
    if (m_isTimedOut)
        return;
    // Set before anything else, so a second report from the timer returns at once and a later
    // gameOver takes the branch that just shows the panel.
    m_isTimedOut = true;
    m_upperLayer->sendFinishMessage();
    unlockSurvivalAchievements();
    m_playground->setIsGameOver(true);
    showPanel(LOCALITYC::TIME_OUT);
    // Statistics are not saved on this path.
}

void MultiplayerSurvivalLayer::showGameOver() {
    showPanel(LOCALITYC::GAME_OVER);
}

// Shared by both endings, which differ in the title alone. The seconds come from the header's
// score, so they stay right after the clock has been zeroed. Disabling the game layer also
// disables the timer.
void MultiplayerSurvivalLayer::showPanel(LOCALITYC::StringName title) {
    const auto strings = StringsManager::getInstance();
    m_gameOverLayer->setTitleText(strings->getString(title));
    m_gameOverLayer->setLayerSize(m_playground->getPlaygroundSize());
    m_gameOverLayer->setLowerText(strings->getString(LOCALITYC::YOU_SURVIVED),
                                  m_upperLayer->getMainPlayerScore(), strings->getString(LOCALITYC::SECONDS));
    m_gameOverLayer->show();
    m_gameOverLayer->setRotation(getRotationForOrientation());
    disableGameLayer();
}

void MultiplayerSurvivalLayer::gameCompleted() {
    stopTimer();
    MultiplayerClassicLayer::gameCompleted();
}

void MultiplayerSurvivalLayer::disableGameLayer() {
    MultiplayerClassicLayer::disableGameLayer();
    if (m_timer != nullptr)
        m_timer->disableTimer();
}

void MultiplayerSurvivalLayer::enabledGameLayer() {
    MultiplayerClassicLayer::enabledGameLayer();
    if (m_timer == nullptr)
        return;
    m_timer->enableTimer();
    if (m_isTimedOut)
        m_playground->setIsGameOver(true);  // a timed-out game stays over
}

void MultiplayerSurvivalLayer::setOrientation(GAME::GameOrientation orientation) {
    MultiplayerClassicLayer::setOrientation(orientation);
    // placeTimer reads m_layerOrientation and the board's position, so it has to follow the base
    // class's call.
    placeTimer();
}

void MultiplayerSurvivalLayer::updateStyle() {
    MultiplayerClassicLayer::updateStyle();
    if (m_timer != nullptr)
        placeTimer();
}
