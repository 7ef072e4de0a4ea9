/*
 * Keeps one GameScoreLayer as a child and passes scores, title and background on to it. The node's
 * content size is copied from the box when the board is made, when its background changes and when
 * its style updates. The finished and quit flags share the box's single disabled look, so each
 * setter must respect the other flag.
 */
#include "tournament/PlayerScoreBoard.h"

#include "engine/base/Ref.h"

PlayerScoreBoard* PlayerScoreBoard::createBoard(const std::string& name, const std::string& id) {
    return engine::makeAutoreleased<PlayerScoreBoard>(name, id);
}

bool PlayerScoreBoard::initBoard(const std::string& name, const std::string& id) {
    if (!engine::Node::init())
        return false;
    m_scoreBox = GameScoreLayer::createScoreLayer(m_backgroundStyle);
    if (m_scoreBox == nullptr)
        return false;
    m_scoreBox->setTitle(name);
    m_playerId = id;
    addChild(m_scoreBox);
    setContentSize(m_scoreBox->getLayerSize());
    return true;
}

void PlayerScoreBoard::setIsFinished(bool finished) {
    m_isFinished = finished;
    // Set to the same value: a box that finished and then quit stays grey either way.
    m_scoreBox->setIsDisabled(finished);
    // The call above has just enabled the box, so a player who also quit needs it greyed again.
    if (!finished && m_isQuitted)
        applyDisabledLook();
}

void PlayerScoreBoard::setIsQuitted(bool quitted) {
    m_isQuitted = quitted;
    m_scoreBox->setIsDisabled(quitted);
    if (!quitted && m_isFinished)
        applyDisabledLook();
}

void PlayerScoreBoard::setBackgroundStyle(TEXTURES::TextureName background) {
    m_backgroundStyle = background;
    m_scoreBox->setBackgroundStyle(background);
    setContentSize(m_scoreBox->getLayerSize());
}

engine::Size PlayerScoreBoard::getBoardSize() const {
    const engine::Size box = m_scoreBox->getLayerSize();
    return {box.width * getScaleX(), box.height * getScaleY()};
}

void PlayerScoreBoard::updateStyle() {
    setContentSize(m_scoreBox->getLayerSize());
}
