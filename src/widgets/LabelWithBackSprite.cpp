/*
 * Shows a styled text centred on its node, over an optional back picture. The label's size decides
 * the node's content size, so layout has to follow each change of text or picture. Unlike the
 * text, the picture is replaced whole on a style switch and keeps its own size, however long the
 * text is.
 */
#include "widgets/LabelWithBackSprite.h"

#include "style/StyleManager.h"
#include "widgets/Helper.h"

LabelWithBackSprite* LabelWithBackSprite::createLabel(LABELS::LabelName style) {
    return engine::makeAutoreleased<LabelWithBackSprite>(style);
}

bool LabelWithBackSprite::initLabel(LABELS::LabelName style) {
    if (!Node::init())
        return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_styleName = style;
    m_label = ColorLabel::createLabel(style, StyleManager::getInstance()->getLabelStyleInfo(style).text);
    if (!m_label)
        return false;
    addChild(m_label, 2);
    tryToCreateBackSprite();
    layout();
    return true;
}

void LabelWithBackSprite::setString(const std::string& text) {
    m_label->setString(text);
    layout();
}

void LabelWithBackSprite::updateStyle() {
    tryToCreateBackSprite();
    layout();
}

void LabelWithBackSprite::tryToCreateBackSprite() {
    if (m_backSprite) {
        removeChild(m_backSprite);
        m_backSprite = nullptr;
    }
    const TEXTURES::TextureName back =
        StyleManager::getInstance()->getLabelStyleInfo(m_styleName).backTexture;
    // The old picture is already gone here, so a style without one leaves the pointer null, which
    // layout accepts.
    if (back == TEXTURES::NONE)
        return;
    m_backSprite = engine::Sprite::create();
    HELPER::updateSpriteStyleWithStyleName(back, m_backSprite);
    addChild(m_backSprite, 1);
    layout();
}

void LabelWithBackSprite::layout() {
    const engine::Size size = m_label->getContentSize();
    setContentSize(size);
    // Child positions count from the node's corner: a label of 80 by 20 is placed at (40, 10), the
    // middle of the content box.
    m_label->setPosition(size.width / 2.f, size.height / 2.f);
    if (m_backSprite)
        m_backSprite->setPosition(size.width / 2.f, size.height / 2.f);
}
