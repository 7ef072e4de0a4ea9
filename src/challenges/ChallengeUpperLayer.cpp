/*
 * Lays out the header and passes its numbers through: the score and the moves left are kept in the
 * two boxes, and the setters and getters forward to them. updateStaffs places the boxes and the
 * mode label for the current posture, and updateDescriptionLabel then places the description from
 * their positions, so the two must run in that order. A new text or style runs both, a new scale
 * just the first. Both use the child pointers unchecked and so need a finished initLayer.
 */
#include "challenges/ChallengeUpperLayer.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "style/StringsManager.h"

ChallengeUpperLayer* ChallengeUpperLayer::createLayer(engine::Size size) {
    return engine::makeAutoreleased<ChallengeUpperLayer>(size);
}

bool ChallengeUpperLayer::initLayer(engine::Size size) {
    if (!engine::Layer::init())
        return false;
    if (!m_caption.create(*this, m_modeStyleKey, m_descriptionStyleKey))
        return false;

    m_scoreBox = GameScoreLayer::createScoreLayer(TEXTURES::CHALLENGE_SCORE_BOX);
    m_movesBox = GameScoreLayer::createScoreLayer(TEXTURES::CHALLENGE_SCORE_BOX);
    if (m_scoreBox == nullptr || m_movesBox == nullptr)
        return false;
    const auto strings = StringsManager::getInstance();
    m_scoreBox->setTitle(strings->getString(LOCALITYC::CHALLENGE_SCORE));
    m_movesBox->setTitle(strings->getString(LOCALITYC::CHALLENGE_MOVES));
    addChild(m_scoreBox, 4);
    addChild(m_movesBox, 3);

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.f, 0.f});
    m_caption.setLayerSize(size);
    enableLayer();
    return true;
}

void ChallengeUpperLayer::setScore(int score) {
    // A negative score is shown as 0; cast as it stands, -1 would become 4294967295.
    m_scoreBox->setScore(score < 0 ? 0u : static_cast<unsigned>(score));
}

int ChallengeUpperLayer::getScore() const {
    return static_cast<int>(m_scoreBox->getScore());
}

void ChallengeUpperLayer::increaseScore(unsigned n) {
    m_scoreBox->increaseScore(n);
}

void ChallengeUpperLayer::decreaseScore(unsigned n) {
    m_scoreBox->decreaseScore(n);
}

void ChallengeUpperLayer::setNumberOfMoves(unsigned moves) {
    m_movesBox->setScore(moves);
}

unsigned ChallengeUpperLayer::getNumberOfMoves() const {
    return m_movesBox->getScore();
}

void ChallengeUpperLayer::increaseMoves(unsigned n) {
    m_movesBox->increaseScore(n);
}

void ChallengeUpperLayer::decreaseMoves(unsigned n) {
    // Nothing is checked here: the floor of zero rests on the box's decreaseScore.
    m_movesBox->decreaseScore(n);
}

void ChallengeUpperLayer::setModeName(const std::string& name) {
    m_caption.setModeName(name);
    // The name's width shifts the label's centre and, in portrait, takes room from the
    // description, so both layouts follow.
    updateStaffs();
    updateDescriptionLabel();
}

void ChallengeUpperLayer::setModeDescription(const std::string& description) {
    m_caption.descriptionBox->setString(description);
    updateStaffs();
    updateDescriptionLabel();
}

void ChallengeUpperLayer::setOrientation(GAME::GameOrientation orientation) {
    // The callback reads the positions of the label and boxes, so it must run after they are
    // placed for the new posture. It captures this and must not outlive the layer.
    m_caption.setOrientation(orientation, [this] { updateDescriptionLabel(); });
}

void ChallengeUpperLayer::setLayerSize(engine::Size size) {
    m_caption.setLayerSize(size);
}

engine::Size ChallengeUpperLayer::getLayerSize() const {
    return m_caption.getLayerSize();
}

float ChallengeUpperLayer::defineLayerHeight() const {
    // The top edge of the score box, taking its position as its centre. Turn and scale are not
    // counted, so the result fits the upright layout, once the box has been placed.
    return m_scoreBox->getPositionY() + m_scoreBox->getLayerSize().height / 2.f;
}

void ChallengeUpperLayer::updateStaffs() {
    const engine::Size mode = m_caption.modeSize();
    if (GAME::isPortrait(m_caption.orientation)) {
        // Landscape leaves these nodes turned and the boxes perhaps shrunk, so the upright layout
        // first undoes both.
        for (engine::Node* node :
             {static_cast<engine::Node*>(m_scoreBox), static_cast<engine::Node*>(m_movesBox),
              static_cast<engine::Node*>(m_caption.modeLabel)})
            node->setRotation(0.f);
        m_scoreBox->setScale(1.f);
        m_movesBox->setScale(1.f);
        const float lw = m_caption.layerSize.width;
        const engine::Size score = m_scoreBox->getLayerSize();
        const engine::Size moves = m_movesBox->getLayerSize();
        m_caption.modeLabel->setPosition(mode.width / 2.f, m_caption.modeFontSize / 2.f);
        const float y = m_caption.modeLabel->getPositionY() + mode.height + score.height / 2.5f;
        // Equal boxes 165 wide stand 100 to each side of the middle, which leaves a gap of 35
        // between them.
        m_scoreBox->setPosition(lw / 2.f + score.width / 1.65f, y);
        m_movesBox->setPosition(lw / 2.f - moves.width / 1.65f, y);
        // The upright height follows from the content and replaces the stored one, so this must
        // come after the score box is placed. With font size and label height 40 and boxes 100
        // high, the box centre is at 20 + 40 + 40 = 100 and the height becomes 150.
        m_caption.layerSize = engine::Size(m_caption.layerSize.width, defineLayerHeight());
        setContentSize(m_caption.layerSize);
        return;
    }
    if (!GAME::isLandscape(m_caption.orientation))
        return;  // no posture yet
    const engine::Size area = m_caption.layerSize;
    const engine::Size score = m_scoreBox->getLayerSize();
    // Once turned, a box's width runs along the header's height. A box 200 wide in a header 100
    // high gets scale 0.425 and covers 85 of the 100.
    const float boxScale =
        score.width > area.height && score.width > 0.f ? 0.85f * area.height / score.width : 1.f;
    for (engine::Node* node : {static_cast<engine::Node*>(m_scoreBox), static_cast<engine::Node*>(m_movesBox),
                               static_cast<engine::Node*>(m_caption.modeLabel)})
        node->setRotation(90.f);
    m_scoreBox->setScale(boxScale);
    m_movesBox->setScale(boxScale);
    const engine::Size moves = m_movesBox->getLayerSize();
    m_scoreBox->setPosition(0.8f * area.width, area.height / 2.f);
    // The column runs leftwards from the score box. In a 500 by 300 area with unscaled boxes 200
    // by 100, the score is at x 400 and the moves at 280.
    m_movesBox->setPosition(m_scoreBox->getPositionX() - 1.2f * moves.height * boxScale, area.height / 2.f);
    m_caption.modeLabel->setPosition(
        m_movesBox->getPositionX() - 0.7f * moves.height * boxScale - mode.height / 3.f,
        m_movesBox->getPositionY() + moves.width * boxScale / 2.f - mode.width / 2.f);
}

void ChallengeUpperLayer::updateDescriptionLabel() {
    const engine::Size mode = m_caption.modeSize();
    if (!GAME::isLandscape(m_caption.orientation)) {
        m_caption.descriptionBox->setRotation(0.f);
        m_caption.descriptionBox->setVisible(true);
        const float width = m_caption.layerSize.width - mode.width;
        // The floor of 1 keeps a wide name from giving a zero or negative size. With a layer 300
        // wide and a name 80 wide, the description gets 220 and spans x 80 to 300.
        m_caption.descriptionBox->setDimensions(std::max(width, 1.f),
                                                std::max(m_caption.layerSize.height, 1.f));
        const engine::Size box = m_caption.descriptionBox->getDimensions();
        m_caption.descriptionBox->setPosition(
            m_caption.modeLabel->getPositionX() + mode.width / 2.f + box.width / 2.f,
            m_caption.modeLabel->getPositionY() + mode.height / 2.f - box.height / 2.f);
        return;
    }
    m_caption.descriptionBox->setRotation(90.f);
    m_caption.descriptionBox->setVisible(true);
    const float scale = m_movesBox->getScale();
    const float moves = m_movesBox->getLayerSize().height;
    const float across = 0.7f * m_caption.layerSize.height;
    // The box is turned as well, so its line width comes from the header's height and its own
    // height from the drawn thickness of the moves box.
    m_caption.descriptionBox->setDimensions(std::max(across, 1.f), std::max(moves * scale, 1.f));
    const engine::Size box = m_caption.descriptionBox->getDimensions();
    m_caption.descriptionBox->setPosition(
        m_movesBox->getPositionX() - 1.2f * moves * scale - box.height * scale / 3.f,
        m_movesBox->getPositionY());
}

void ChallengeUpperLayer::setScale(float scale) {
    // The qualified call reaches the base; an unqualified one would call this override again
    // without end.
    engine::Layer::setScale(scale);
    updateStaffs();
}

void ChallengeUpperLayer::updateStyle() {
    // Restyling comes first because the layouts measure the label and use its font size.
    m_caption.restyle(m_modeStyleKey, m_descriptionStyleKey);
    updateStaffs();
    updateDescriptionLabel();
}
