/*
 * Builds the header of a game screen from a logo, a score box, a best box and a caption, and lays
 * it out for the posture. Upright, the parts are packed from the bottom up and the header takes
 * its height from the result; otherwise they are turned by 90 degrees and spread along the width
 * it already has. Placement has an order: updateStaffs sets the boxes and the mode label, and
 * updateDescriptionLabel then works from their positions. A score that rises past the best one
 * pulls it up as well.
 */
#include "modes/GameUpperLayer.h"

#include "engine/base/Ref.h"
#include "style/StringsManager.h"

GameUpperLayer* GameUpperLayer::createLayer(engine::Size size) {
    return engine::makeAutoreleased<GameUpperLayer>(size);
}

bool GameUpperLayer::initLayer(engine::Size size) {
    if (!engine::Layer::init())
        return false;
    if (!m_caption.create(*this, m_modeStyleKey, m_descriptionStyleKey))
        return false;

    m_bestBox = GameScoreLayer::createScoreLayer();
    m_scoreBox = GameScoreLayer::createScoreLayer();
    if (m_bestBox == nullptr || m_scoreBox == nullptr)
        return false;
    const auto strings = StringsManager::getInstance();
    m_bestBox->setTitle(strings->getString(LOCALITYC::SCORE_BEST));
    m_scoreBox->setTitle(strings->getString(LOCALITYC::SCORE_TITLE));
    addChild(m_bestBox, 3);
    addChild(m_scoreBox, 4);

    m_logo = LabelButton::createButton(LABELS::HEADER_LOGO, LOCALITYC::LOGO,
                                       [this](engine::Ref* sender) { logoClicked(sender); });
    if (m_logo == nullptr)
        return false;
    // Off until there is something to call: enableLayer turns the logo on only once
    // m_isLogoClickabel is set, which setLogoCallback does.
    m_logo->setEnabled(false);
    addChild(m_logo, 2);

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.f, 0.f});
    m_caption.setLayerSize(size);
    enableLayer();
    return true;
}

void GameUpperLayer::setScore(int score) {
    // A negative score becomes 0. Cast as it is, -1 would turn into the largest unsigned value and
    // be taken over as the best score.
    const unsigned value = score < 0 ? 0u : static_cast<unsigned>(score);
    m_scoreBox->setScore(value);
    if (value > m_bestBox->getScore())
        m_bestBox->setScore(value);
}

int GameUpperLayer::getScore() const {
    return static_cast<int>(m_scoreBox->getScore());
}

void GameUpperLayer::setBestScore(int best) {
    // Replaces the best without comparing it with the score. When both are loaded, set this one
    // first: setScore then lifts it if the score is higher.
    m_bestBox->setScore(best < 0 ? 0u : static_cast<unsigned>(best));
}

int GameUpperLayer::getBestScore() const {
    return static_cast<int>(m_bestBox->getScore());
}

void GameUpperLayer::increaseScore(unsigned n) {
    m_scoreBox->increaseScore(n);
    if (m_scoreBox->getScore() > m_bestBox->getScore())
        m_bestBox->setScore(m_scoreBox->getScore());
}

void GameUpperLayer::decreaseScore(unsigned n) {
    // The best score stays: taking 20 from a score of 120 that was also the best leaves 100
    // against 120.
    m_scoreBox->decreaseScore(n);
}

void GameUpperLayer::setModeName(LOCALITYC::StringName name) {
    m_caption.setModeName(StringsManager::getInstance()->getString(name));
    // A new name changes the mode label's size, so the boxes above it move and the description
    // beside it gets another width.
    updateStaffs();
    updateDescriptionLabel();
}

void GameUpperLayer::setDescriptionName(LOCALITYC::StringName name) {
    m_caption.descriptionBox->setString(StringsManager::getInstance()->getString(name));
    updateStaffs();
    updateDescriptionLabel();
}

void GameUpperLayer::setLogoCallback(LogoCallback callback) {
    m_logoCallback = std::move(callback);
    m_isLogoClickabel = true;
    // Makes the logo clickable at once, but also marks the whole layer as enabled, even if it was
    // disabled before.
    enableLayer();
}

void GameUpperLayer::enableLayer() {
    if (m_isLogoClickabel)
        m_logo->setEnabled(true);
    m_isLayerEnabled = true;
}

void GameUpperLayer::disableLayer() {
    if (m_isLogoClickabel)
        m_logo->setEnabled(false);
    m_isLayerEnabled = false;
}

void GameUpperLayer::logoClicked(engine::Ref* sender) {
    // The callback is tested because calling an empty std::function throws.
    if (m_isLogoClickabel && m_isLayerEnabled && m_logoCallback)
        m_logoCallback(sender);
}

void GameUpperLayer::setOrientation(GAME::GameOrientation orientation) {
    m_caption.setOrientation(orientation, [this] { updateDescriptionLabel(); });
}

void GameUpperLayer::setLayerSize(engine::Size size) {
    m_caption.setLayerSize(size);
}

engine::Size GameUpperLayer::getLayerSize() const {
    return m_caption.getLayerSize();
}

float GameUpperLayer::defineLayerHeight() const {
    // The top edge of the best box, which is the header's height only after the upright placement
    // in updateStaffs: a box 60 high centred at 100 gives 130.
    return m_bestBox->getPositionY() + m_bestBox->getLayerSize().height / 2.f;
}

void GameUpperLayer::updateStaffs() {
    const engine::Size mode = m_caption.modeSize();
    if (isPortraitLayout()) {
        // Back to full size before measuring, otherwise each call would shrink the logo further
        // from its last scale.
        m_logo->setScale(1.f);
        for (engine::Node* node :
             std::initializer_list<engine::Node*>{m_logo, m_scoreBox, m_bestBox, m_caption.modeLabel})
            node->setRotation(0.f);
        const float lw = getLayerSize().width;
        const engine::Size best = m_bestBox->getLayerSize();
        const engine::Size score = m_scoreBox->getLayerSize();
        m_caption.modeLabel->setPosition(mode.width / 2.f, m_caption.modeFontSize / 2.f);
        // Stacks the box row on the mode label. With a font size of 40, a label 44 high and a box
        // 66 high, the row's centre is 20 + 44 + 30 = 94 and the header becomes 94 + 33 = 127
        // high.
        const float bestY = m_caption.modeLabel->getPositionY() + mode.height + best.height / 2.2f;
        m_bestBox->setPosition(lw - best.width / 2.f, bestY);
        // With a header 600 wide and both boxes 120 wide, the best box sits at 540 and the score
        // box at 408, a gap of 12 between them. The logo's room is then (408 - 60) * 0.95 = 330.6.
        m_scoreBox->setPosition(m_bestBox->getPositionX() - score.width * 1.1f, bestY);
        // A logo wider than the room left of the score box shrinks to that room (narrow boards).
        const float room = (m_scoreBox->getPositionX() - score.width / 2.f) * 0.95f;
        // The button's content size already includes its scale, so dividing by the scale gives the
        // natural width that the new factor must be based on.
        if (m_logo->getContentSize().width > room && room > 0.f)
            m_logo->setScale(room / (m_logo->getContentSize().width / m_logo->getScale()));
        // Natural height again, since the width check may just have changed the scale; the height
        // limit can then only shrink the logo further.
        const float logoHeight = m_logo->getContentSize().height / m_logo->getScale();
        if (m_logoNoTallerThanBoxes && logoHeight * m_logo->getScale() > best.height && logoHeight > 0.f)
            m_logo->setScale(best.height / logoHeight);
        m_logo->setPosition(m_logo->getContentSize().width / 2.f, bestY);
        // Only the height is replaced. The width stays as it was set, because the boxes were
        // placed from it.
        m_caption.layerSize = engine::Size(m_caption.layerSize.width, defineLayerHeight());
        setContentSize(m_caption.layerSize);
        return;
    }
    const engine::Size area = getContentSize();
    m_logo->setScale(1.f);
    // The turned logo runs along the header's height, so its width is checked against that: 400 in
    // a height of 300 gives a scale of 0.75.
    if (m_logo->getContentSize().width > area.height && m_logo->getContentSize().width > 0.f)
        m_logo->setScale(area.height / m_logo->getContentSize().width);
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{m_logo, m_scoreBox, m_bestBox, m_caption.modeLabel})
        node->setRotation(90.f);
    const engine::Size logo = m_logo->getContentSize();
    const engine::Size score = m_scoreBox->getContentSize();
    const engine::Size best = m_bestBox->getContentSize();
    m_logo->setPosition(area.width - area.width * 0.125f, area.height / 2.f);
    // From the logo the row runs towards smaller x. Steps use the boxes' heights, because a box
    // turned by 90 degrees takes up its height along x.
    m_scoreBox->setPosition(m_logo->getPositionX() - score.height * 1.4f, m_logo->getPositionY());
    m_bestBox->setPosition(m_scoreBox->getPositionX() - best.height * 1.2f, m_logo->getPositionY());
    m_caption.modeLabel->setPosition(m_bestBox->getPositionX() - best.height * 0.7f - mode.height / 3.f,
                                     area.height / 2.f + logo.height / 2.f - mode.height / 2.f);
}

void GameUpperLayer::updateDescriptionLabel() {
    const engine::Size mode = m_caption.modeSize();
    if (isPortraitLayout()) {
        m_caption.descriptionBox->setRotation(0.f);
        m_caption.descriptionBox->setVisible(true);
        // In the header's own units, as the boxes are placed: the content size carries the scale
        // the header is drawn at, which would squeeze the text into a word a line on small scales.
        const float width = getLayerSize().width - mode.width;
        // Neither side goes below 1: a mode name 320 wide in a header 300 wide would otherwise
        // give a width of -20.
        m_caption.descriptionBox->setDimensions(
            width > 1.f ? width : 1.f, m_caption.layerSize.height > 1.f ? m_caption.layerSize.height : 1.f);
        const engine::Size box = m_caption.descriptionBox->getDimensions();
        // Puts the box against the label's right edge with level tops. For a label 160 by 44
        // centred at (80, 20) and a box 440 by 127, the centre is (380, -21.5) and both tops lie
        // at 42.
        m_caption.descriptionBox->setPosition(
            m_caption.modeLabel->getPositionX() + mode.width / 2.f + box.width / 2.f,
            m_caption.modeLabel->getPositionY() - box.height / 2.f + mode.height / 2.f);
        return;
    }
    // A posture that is neither kind leaves the description where it was.
    if (!GAME::isLandscape(m_caption.orientation))
        return;
    m_caption.descriptionBox->setRotation(90.f);
    m_caption.descriptionBox->setVisible(true);
    const float width = m_logo->getContentSize().width * 1.2f;  // the button's size already carries its scale
    const float height = m_caption.layerSize.width / 2.f;
    m_caption.descriptionBox->setDimensions(width > 1.f ? width : 1.f, height > 1.f ? height : 1.f);
    const engine::Size box = m_caption.descriptionBox->getDimensions();
    // Measured after the dimensions are set, as they decide how the text breaks into lines; the
    // longest line counts.
    float textWidth = 0.f;
    for (const auto& line : m_caption.descriptionBox->getLines())
        textWidth = std::max(textWidth, line->getScaledSize().width);
    // Makes the turned text begin level with the mode label. A label 160 long centred at y 200
    // reaches up to 280; text 240 long gets its centre at 160 and so reaches 280 too.
    m_caption.descriptionBox->setPosition(
        m_bestBox->getPositionX() - m_bestBox->getContentSize().height * 1.2f - box.height / 2.f,
        m_caption.modeLabel->getPositionY() + mode.width / 2.f - textWidth / 2.f);
}

void GameUpperLayer::updateStyle() {
    // New styles can change the text sizes, so both placements have to follow.
    m_caption.restyle(m_modeStyleKey, m_descriptionStyleKey);
    updateStaffs();
    updateDescriptionLabel();
}

void GameUpperLayer::setScale(float scale) {
    // The scale comes first, because updateStaffs reads the content size, which carries it, when
    // the header is not laid out upright.
    engine::Layer::setScale(scale);
    updateStaffs();
}
