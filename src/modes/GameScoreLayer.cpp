/*
 * Draws a score box as a card sprite with a title, a number and a floating change label, all laid
 * out around the card's centre. Setters store the value, kept within 0 to INT_MAX, and then redraw
 * the number through one routine that shrinks the font until it fits the card. Increases and
 * decreases also start the floating label, which takes its place from the freshly redrawn number.
 * The label styles are cached copies, so a style change has to refresh them before anything is
 * redrawn.
 */
#include "modes/GameScoreLayer.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Ref.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

namespace {
constexpr const char* kSystemFont = "MainFont";
// Texts keep clear of the box's drawn border: the hand-drawn box takes about a twentieth of each
// side, and a label's width holds a little padding beyond its ink.
constexpr float kFitShare = 0.88f;
constexpr float kShrinkStep = 0.4f;
}  // namespace

GameScoreLayer* GameScoreLayer::createScoreLayer() {
    return createScoreLayer(TEXTURES::SCORE_BOX);
}

GameScoreLayer* GameScoreLayer::createScoreLayer(TEXTURES::TextureName background) {
    return engine::makeAutoreleased<GameScoreLayer>(background);
}

bool GameScoreLayer::initScoreLayer(TEXTURES::TextureName background) {
    if (!engine::Layer::init())
        return false;
    m_score = 0;
    m_disabled = false;
    // The layer's origin stays at its position, and the card, centred on that origin, spreads
    // evenly around it. The label offsets in updatePositions() count from there.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.f, 0.f});
    m_backgroundStyle = background;
    m_background = engine::Sprite::create();
    if (m_background == nullptr)
        return false;
    m_background->setAnchorPoint({0.5f, 0.5f});
    HELPER::updateSpriteStyleWithStyleName(background, m_background);
    addChild(m_background, 0);

    // The styles must be cached before updateScoreLabel() runs below, since it reads the font and
    // size from them.
    const auto styles = StyleManager::getInstance();
    m_scoreStyle = styles->getLabelStyleInfo(LABELS::SCORE_BOX_VALUE);
    m_disabledScoreStyle = styles->getLabelStyleInfo(LABELS::SCORE_BOX_VALUE_HIGHLIGHTED);
    m_dropStyle = styles->getLabelStyleInfo(LABELS::SCORE_BOX_VALUE_FADED);

    m_dropLabel = ColorLabel::createLabel(LABELS::SCORE_BOX_VALUE_FADED, "");
    m_scoreLabel = ColorLabel::createLabel(LABELS::SCORE_BOX_VALUE, "");
    m_titleLabel = ColorLabel::createLabel(m_titleStyleKey, "");
    if (m_dropLabel == nullptr || m_scoreLabel == nullptr || m_titleLabel == nullptr)
        return false;
    m_dropLabel->setVisible(false);
    addChild(m_dropLabel, 3);
    addChild(m_scoreLabel, 7);
    addChild(m_titleLabel, 6);
    setContentSize(m_background->getContentSize());
    updatePositions();
    updateScoreLabel();
    return true;
}

// Drops characters from the end and measures again until the title is within the limit or empty. A
// card 200 wide allows a title of 176.
void GameScoreLayer::fitTitle(const std::string& title) {
    const float limit = kFitShare * m_background->getContentSize().width;
    std::string text = title;
    m_titleLabel->setString(text);
    while (!text.empty() && m_titleLabel->getContentSize().width > limit) {
        text.pop_back();
        // Never leave half of a multi-byte character behind.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0xC0)
            text.pop_back();
        m_titleLabel->setString(text);
    }
}

void GameScoreLayer::setTitle(const std::string& title) {
    fitTitle(title);
    if (!title.empty() && m_titleLabel->getContentSize().width <= 0.f) {
        // The style's font cannot draw the text: one more try in the system font.
        m_titleLabel->setSystemFontName(kSystemFont);
        // Starts again from the full title, because the first pass may have trimmed the label's
        // text.
        fitTitle(title);
    }
}

// Returns the text as fitted, which can be shorter than what setTitle() was given.
std::string GameScoreLayer::getTitle() const {
    return m_titleLabel->getString();
}

void GameScoreLayer::setScore(unsigned score) {
    m_score = std::min(score, kMaxScore);
    updateScoreLabel();
}

// Compares n with the room left instead of adding first, so the unsigned sum cannot wrap. At
// 2147483640 the room is 7: adding 5 gives 2147483645, adding 10 stops at 2147483647.
void GameScoreLayer::increaseScore(unsigned n) {
    // The store keeps scores as int: a score past INT_MAX would come back negative.
    m_score = n > kMaxScore - std::min(m_score, kMaxScore) ? kMaxScore : m_score + n;
    updateScoreLabel();
    dropValueAnimation(static_cast<int>(n));
}

void GameScoreLayer::decreaseScore(unsigned n) {
    // Tested before subtracting, as an unsigned difference would wrap to a huge value: 3 less 5
    // gives 0.
    m_score = n > m_score ? 0u : m_score - n;
    updateScoreLabel();
    dropValueAnimation(-static_cast<int>(n));
}

void GameScoreLayer::setIsDisabled(bool disabled) {
    m_disabled = disabled;
    // The flag must already be set here, because currentScoreStyle() picks the style by it. Being
    // disabled changes only the look; the score can still change.
    m_scoreLabel->updateStringWithStyle(currentScoreStyle());
    updateScoreLabel();
}

void GameScoreLayer::setBackgroundStyle(TEXTURES::TextureName background) {
    // The new sprite is made before the old one is removed, so a failed creation leaves the box as
    // it was.
    engine::Sprite* sprite = engine::Sprite::create();
    if (sprite == nullptr)
        return;
    sprite->setAnchorPoint({0.5f, 0.5f});
    HELPER::updateSpriteStyleWithStyleName(background, sprite);
    if (m_background != nullptr)
        m_background->removeFromParent();
    m_background = sprite;
    m_backgroundStyle = background;
    addChild(m_background, 0);
    setContentSize(m_background->getContentSize());
    updatePositions();
    // The width limit comes from the card, so the number is fitted again once the new card is in
    // place.
    updateScoreLabel();
}

engine::Size GameScoreLayer::getLayerSize() const {
    const engine::Rect box = m_background->getBoundingBox();
    return box.size;
}

// Offsets are shares of the card's height from its centre: at a height of 60 the title sits at 10,
// the change label at -10 and the number at -12.
void GameScoreLayer::updatePositions() {
    const float h = m_background->getContentSize().height;
    m_titleLabel->setPosition(0.f, h / 6.f);
    m_dropLabel->setPosition(0.f, -h / 6.f);
    m_scoreLabel->setPosition(0.f, -h / 5.f);
}

void GameScoreLayer::updateScoreLabel() {
    const LABELS::LabelStyleInfo& style = currentScoreStyle();
    m_scoreLabel->setString(std::to_string(m_score));
    const float limit = kFitShare * m_background->getContentSize().width;
    if (m_scoreLabel->getContentSize().width <= limit) {
        return;
    }
    m_scoreLabel->setSystemFontName(style.font);
    // Tries the full size first, then 0.4 less each time: 20, 19.6, 19.2 and so on. If no size
    // above 0.4 fits, the last one tried stays.
    for (float k = 0.f; style.fontSize - k > kShrinkStep; k += kShrinkStep) {
        m_scoreLabel->setSystemFontSize(style.fontSize - k);
        if (m_scoreLabel->getContentSize().width <= limit)
            return;
    }
}

void GameScoreLayer::updateStyle() {
    const auto styles = StyleManager::getInstance();
    HELPER::updateSpriteStyleWithStyleName(m_backgroundStyle, m_background);
    m_scoreStyle = styles->getLabelStyleInfo(LABELS::SCORE_BOX_VALUE);
    m_disabledScoreStyle = styles->getLabelStyleInfo(LABELS::SCORE_BOX_VALUE_HIGHLIGHTED);
    m_dropStyle = styles->getLabelStyleInfo(LABELS::SCORE_BOX_VALUE_FADED);
    // Uses the copies refreshed just above; called earlier, it would apply the old style again.
    m_scoreLabel->updateStringWithStyle(currentScoreStyle());
    setContentSize(m_background->getContentSize());
    updateScoreLabel();
    updatePositions();
}

void GameScoreLayer::dropValueAnimation(int value) {
    const std::string text = value >= 0 ? "+" + std::to_string(value) : std::to_string(value);
    // A change arriving while the label still floats ends that run, so the old move cannot carry
    // on with the new text.
    m_dropLabel->stopActionByTag(kDropActionTag);
    m_dropLabel->setString(text);
    m_dropLabel->setVisible(true);
    // Clamped before the cast, since converting a float outside the byte's range is undefined.
    m_dropLabel->setOpacity(static_cast<std::uint8_t>(std::clamp(m_dropStyle.opacity, 0.f, 255.f)));
    // It rises from the box's top edge over the window, in the window's ink: on the box it would
    // be one light colour on another.
    const float x = m_scoreLabel->getPositionX() - 0.5f * m_scoreLabel->getContentSize().width;
    // With the card at 0 and 60 high, its top is at 30; a label 10 high starts at 35 and rises by
    // 30 to 65.
    const float boxTop = m_background->getPositionY() + 0.5f * m_background->getContentSize().height;
    const float y = boxTop + 0.5f * m_dropLabel->getContentSize().height;
    m_dropLabel->setPosition(x, y);
    const float rise = 0.5f * m_background->getContentSize().height;
    auto* move = engine::EaseOut::create(engine::MoveTo::create(0.5f, {x, y + rise}), 3.f);
    m_dropLabel->runActionReplacingTag(engine::Sequence::create(move, engine::Hide::create()),
                                       kDropActionTag);
}
