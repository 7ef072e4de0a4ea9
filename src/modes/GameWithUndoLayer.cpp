#include "modes/GameWithUndoLayer.h"

#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Ref.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "promo/GoogleAnalityc.h"
#include "services/GSManager.h"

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
    if (score > 0 && undone)
        m_upperLayer->decreaseScore(static_cast<unsigned>(score));
    sendEvent(GoogleAnalityc::CATEGORY_BUTTON_CLICKED, GoogleAnalityc::ACTION_CLICKED, "UNDO");
}

void GameWithUndoLayer::savePlayground() {
    m_saveController->setPlaygroundTurns(m_playground->getPlaygroundTurns(), m_gameKey);
}

void GameWithUndoLayer::newTurnEnded() {
    GameClassicLayer::newTurnEnded();
    if (isFourByFour() && m_maxTile > 511) {
        GSManager* services = GSManager::getInstance();
        if (!services->isAchievementUnlock(GAME_SERVICES::PRACTICE_512))
            services->unlockAchievement(GAME_SERVICES::PRACTICE_512);
    }
}

void GameWithUndoLayer::enabledGameLayer() {
    GameClassicLayer::enabledGameLayer();
    if (m_undoButton != nullptr)
        m_undoButton->setEnabled(true);
}

void GameWithUndoLayer::disableGameLayer() {
    GameClassicLayer::disableGameLayer();
    if (m_undoButton != nullptr)
        m_undoButton->setEnabled(false);
}

void GameWithUndoLayer::updateStyle() {
    GameClassicLayer::updateStyle();
    m_undoButton->updateStyle();
    updatePositions();
}

engine::Vec2 GameWithUndoLayer::undoButtonPosition(float s, engine::Size board) const {
    const engine::Size label = m_undoButton->getLabelOriginContentSize();
    const float bw = board.width;
    const float bh = board.height;
    if (GAME::isLandscape(m_layerOrientation)) {
        // Beside the board's far end from the restart button.
        const float W = m_visibleRect.size.width;
        const float H = m_visibleRect.size.height;
        return {W / 2.1f + bw / 2.f + s * label.height / 2.f, H / 2.5f - bh / 2.f + s * label.width / 2.f};
    }
    // Above the board's top-right corner, mirroring the restart button.
    const engine::Vec2 p = computeLayout(s, board).board;
    return {p.x + bw / 2.f - s * label.width / 2.f, p.y + bh / 2.f + s * label.height / 1.5f};
}

void GameWithUndoLayer::updatePositions() {
    GameClassicLayer::updatePositions();
    if (m_undoButton == nullptr)
        return;
    const int o = m_layerOrientation;
    if (o < GAME::GO_PORTRAIT || o > GAME::GO_LANDSCAPE)
        return;
    const float s = GlobalSettings::getInstance()->getGameStaffScale();
    const engine::Size base = m_playground->getBasePlaygroundSize();
    m_undoButton->setRotation(GAME::isLandscape(o) ? 90.f : 0.f);
    m_undoButton->setPosition(undoButtonPosition(s, {base.width * s, base.height * s}));
    m_undoButton->setScale(s);
}

void GameWithUndoLayer::resizeWithAnimation(float duration, float scale, engine::Size boardSize) {
    GameClassicLayer::resizeWithAnimation(duration, scale, boardSize);
    m_undoButton->runAction(
        engine::Spawn::create(engine::ScaleTo::create(duration, scale),
                              engine::MoveTo::create(duration, undoButtonPosition(scale, boardSize))));
}
