/*
 * Shows one sprite in one of three looks: collected, uncollected or disabled. Two flags choose the
 * look, with disabled taking precedence, and applyLook puts the matching texture and opacity on
 * the sprite. Each texture's own opacity is kept as a factor and multiplied by the node's opacity,
 * so fading the node keeps the looks in proportion.
 */
#include "modes/ScrollItemStar.h"

#include "engine/base/Ref.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

ScrollItemStar* ScrollItemStar::createStar(TEXTURES::TextureName collected, TEXTURES::TextureName uncollected,
                                           TEXTURES::TextureName disabled) {
    return engine::makeAutoreleased<ScrollItemStar>(collected, uncollected, disabled);
}

bool ScrollItemStar::initStar(TEXTURES::TextureName collected, TEXTURES::TextureName uncollected,
                              TEXTURES::TextureName disabled) {
    if (!engine::Node::init())
        return false;
    m_collectedTexture = collected;
    m_uncollectedTexture = uncollected;
    m_disabledTexture = disabled;
    readStyles();
    m_sprite = engine::Sprite::create();
    if (m_sprite == nullptr)
        return false;
    HELPER::updateSpriteStyleWithStyleName(m_uncollectedTexture, m_sprite);
    addChild(m_sprite, 1);
    setContentSize(m_sprite->getContentSize());
    return true;
}

void ScrollItemStar::readStyles() {
    const auto styles = StyleManager::getInstance();
    // Turns a 0 to 255 opacity into a share: 51 becomes 0.2, 255 becomes 1.
    m_collectedFactor = static_cast<float>(styles->getTextureInfo(m_collectedTexture)->opacity) / 255.f;
    m_uncollectedFactor = static_cast<float>(styles->getTextureInfo(m_uncollectedTexture)->opacity) / 255.f;
    m_disabledFactor = static_cast<float>(styles->getTextureInfo(m_disabledTexture)->opacity) / 255.f;
}

TEXTURES::TextureName ScrollItemStar::currentLook() const {
    if (m_disabled)
        return m_disabledTexture;
    return m_collected ? m_collectedTexture : m_uncollectedTexture;
}

float ScrollItemStar::currentFactor() const {
    if (m_disabled)
        return m_disabledFactor;
    return m_collected ? m_collectedFactor : m_uncollectedFactor;
}

void ScrollItemStar::applyLook() {
    HELPER::updateSpriteStyleWithStyleName(currentLook(), m_sprite);
    // Set after the texture style, so the node's current fade is what counts. A node at 200 with a
    // factor of 0.2 gives the sprite 40; fractions are cut off.
    m_sprite->setOpacity(static_cast<std::uint8_t>(static_cast<float>(getOpacity()) * currentFactor()));
}

void ScrollItemStar::collect() {
    // Ignored, not remembered: a star collected while disabled comes back in the state it had
    // before.
    if (m_disabled)
        return;
    m_collected = true;
    applyLook();
}

void ScrollItemStar::uncollect() {
    if (m_disabled)
        return;
    m_collected = false;
    applyLook();
}

void ScrollItemStar::disable() {
    m_disabled = true;
    applyLook();
}

void ScrollItemStar::enable() {
    // Cleared first, because collect() and uncollect() return at once while the flag is set.
    m_disabled = false;
    if (m_collected)
        collect();
    else
        uncollect();
}

void ScrollItemStar::setOpacity(std::uint8_t opacity) {
    engine::Node::setOpacity(opacity);
    // The sprite is missing until initStar creates it; an opacity set earlier reaches only the
    // node.
    if (m_sprite != nullptr)
        m_sprite->setOpacity(static_cast<std::uint8_t>(static_cast<float>(opacity) * currentFactor()));
}

void ScrollItemStar::updateStyle() {
    // The factors come from the style too, so they are read before applyLook multiplies by them.
    readStyles();
    applyLook();
    // The new style's texture may differ in size, and applyLook does not resize the node.
    setContentSize(m_sprite->getContentSize());
}
