/*
 * Puts an undo button in the corner of the classic board screen and keeps the displayed score in
 * step with the turns taken back. A press runs undo(), which steps the playground back and then
 * lowers the score in the upper layer. Saving stores the turns the playground still holds, or the
 * starting board when there are none. The other overrides run the classic step first and then
 * bring the button into line with it.
 */
#include "modes/GameWithUndoLayer.h"

#include "engine/base/Ref.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "promo/GoogleAnalityc.h"

GameWithUndoLayer* GameWithUndoLayer::createLayer(int rows, int columns, const char* key) {
    return engine::makeAutoreleased<GameWithUndoLayer>(rows, columns, key);
}

GameWithUndoLayer* GameWithUndoLayer::createLayer(int rows, int columns) {
    return engine::makeAutoreleased<GameWithUndoLayer>(rows, columns);
}

bool GameWithUndoLayer::initLayer(int rows, int columns) {
    if (!GameClassicLayer::initLayer(rows, columns))
        return false;
    m_undoButton = LabelButton::createButton(LABELS::UNDO_BUTTON, LABELS::UNDO_BUTTON_DISABLED,
                                             LOCALITYC::UNDO, [this](engine::Ref*) { undo(); });
    if (m_undoButton == nullptr)
        return false;
    m_undoButton->setScale(GlobalSettings::getInstance()->getGameStaffScale());
    addChild(m_undoButton, kUndoButtonZOrder);
    setModeLabelName(LOCALITYC::HEADER_PRACTICE);
    setModeDescriptionLabelName(LOCALITYC::HEADER_PRACTICE_DESCRIPTION);
    return true;
}

void GameWithUndoLayer::undo() {
    // The score is not in the records: take it before the turn goes.
    const int score = m_playground->getScoreForLastTurn();
    const bool undone = m_playground->undo();
    // Points leave the score only when the board really stepped back. A turn worth 8 lowers it by
    // 8; a refused undo keeps its points, and a turn worth 0 needs no change. The test above zero
    // also keeps the cast to unsigned from wrapping.
    if (score > 0 && undone)
        m_upperLayer->decreaseScore(static_cast<unsigned>(score));
    sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED, GoogleAnalityc::ACTION_CLICKED, "UNDO");
}

void GameWithUndoLayer::savePlayground() {
    const Playground::TurnList turns = m_playground->getPlaygroundTurns();
    if (turns.empty()) {
        // Before the first move (or undone back to it): the starting tiles, loaded again as a
        // new game stands, with no turn to undo.
        saveStartingBoard();
        return;
    }
    m_saveController->setPlaygroundTurns(turns, m_gameKey);
}

void GameWithUndoLayer::newTurnEnded() {
    GameClassicLayer::newTurnEnded();
    // Above 511 means a 512 tile or anything larger, so a board already past 512 still qualifies.
    if (isFourByFour() && m_maxTile > 511)
        unlockIfLocked(GAME_SERVICES::PRACTICE_512);
}

void GameWithUndoLayer::enabledGameLayer() {
    GameClassicLayer::enabledGameLayer();
    // The button is null until initLayer has finished its classic part, so a call arriving before
    // then must skip it.
    if (m_undoButton != nullptr)
        m_undoButton->setEnabled(true);
}

void GameWithUndoLayer::disableGameLayer() {
    GameClassicLayer::disableGameLayer();
    if (m_undoButton != nullptr)
        m_undoButton->setEnabled(false);
}

void GameWithUndoLayer::updatePositions() {
    GameClassicLayer::updatePositions();
    if (m_undoButton != nullptr)
        placeCornerItem(m_undoButton, m_undoButton->getLabelOriginContentSize());
}

void GameWithUndoLayer::resizeWithAnimation(float duration, float scale, engine::Size boardSize) {
    GameClassicLayer::resizeWithAnimation(duration, scale, boardSize);
    zoomCornerItem(m_undoButton, m_undoButton->getLabelOriginContentSize(), duration, scale, boardSize);
}
