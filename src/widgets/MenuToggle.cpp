#include "widgets/MenuToggle.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

MenuToggle* MenuToggle::createToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle,
                                                 Callback callback, LOCALITYC::StringName title,
                                                 std::vector<LOCALITYC::StringName> options) {
    return engine::makeAutoreleased<MenuToggle>(titleStyle, itemStyle, std::move(callback), title,
                                                std::move(options));
}

bool MenuToggle::initToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle,
                                        Callback callback, LOCALITYC::StringName title,
                                        std::vector<LOCALITYC::StringName> options) {
    if (!Node::init())
        return false;
    m_callback = std::move(callback);
    m_options = std::move(options);
    m_titleStyle = titleStyle;
    m_itemStyle = itemStyle;
    m_title = ColorLabel::createLabel(titleStyle, StringsManager::getInstance()->getString(title));
    if (!m_title)
        return false;
    m_title->setPosition(-m_title->getContentSize().width / 2.f, 0.f);
    addChild(m_title, 3);
    for (LOCALITYC::StringName option : m_options) {
        LabelButton* button =
            LabelButton::createButton(itemStyle, option, [this](engine::Ref* sender) { switchItem(sender); });
        if (!button)
            return false;
        addChild(button, 2);
        m_buttons.emplace_back(button);
    }
    updateStyle();
    return true;
}

LabelButton* MenuToggle::getButton(int index) const {
    return index >= 0 && index < getItemsCount() ? m_buttons[index].get() : nullptr;
}

void MenuToggle::switchItem(engine::Ref*) {
    ++m_selectedIndex;
    updateButtons();
    if (m_callback)
        m_callback(this);
}

void MenuToggle::updateButtons() {
    if (m_selectedIndex < 0 || m_selectedIndex >= getItemsCount())
        m_selectedIndex = 0;
    for (int i = 0; i < getItemsCount(); ++i)
        m_buttons[i]->setVisible(i == m_selectedIndex);
}

void MenuToggle::setSelectedIdex(int index) {
    m_selectedIndex = index;
    updateButtons();
}

void MenuToggle::setStyleForItem(int index, LABELS::LabelName style) {
    if (LabelButton* button = getButton(index))
        button->setStyleLabel(style);
}

engine::Size MenuToggle::getToggleSize() const {
    const engine::Size title = m_title->getContentSize();
    return {m_biggestSize.width + title.width + m_indent, m_biggestSize.height + title.height};
}

void MenuToggle::setIntentForLabels(float indent) {
    m_indentForLabels = indent;
    setLabelOnPositions();
}

void MenuToggle::setIntent(float indent) {
    m_indent = indent;
    setLabelOnPositions();
}

void MenuToggle::setLabelOnPositions() {
    const float f = engine::Director::getInstance()->getContentScaleFactor();
    m_title->setPosition(m_indentForLabels * f - m_title->getContentSize().width / 2.f - m_indent * f, 0.f);
    for (const auto& button : m_buttons)
        button->setPosition(m_indentForLabels + button->getContentSize().width / 2.f, 0.f);
    if (m_backSprite)
        m_backSprite->setPosition(m_title->getPosition());
}

void MenuToggle::defineBiggestSize() {
    m_biggestSize = engine::Size();
    for (const auto& button : m_buttons) {
        m_biggestSize.width = std::max(m_biggestSize.width, button->getContentSize().width);
        m_biggestSize.height = std::max(m_biggestSize.height, button->getContentSize().height);
    }
}

void MenuToggle::tryToCreateBackSprite() {
    if (m_backSprite) {
        removeChild(m_backSprite);
        m_backSprite = nullptr;
    }
    const TEXTURES::TextureName back =
        StyleManager::getInstance()->getLabelStyleInfo(m_titleStyle).backTexture;
    if (back == TEXTURES::NONE)
        return;
    m_backSprite = engine::Sprite::create();
    HELPER::updateSpriteStyleWithStyleName(back, m_backSprite);
    m_backSprite->setPosition(m_title->getPosition());
    addChild(m_backSprite, 1);
}

void MenuToggle::updateStyle() {
    m_title->updateStyle();
    for (const auto& button : m_buttons)
        button->updateStyle();
    defineBiggestSize();
    setLabelOnPositions();
    updateButtons();
    tryToCreateBackSprite();
}

void MenuToggle::onExit() {
    // The option list keeps its references until the toggle is destroyed: a toggle taken out of
    // the scene and put back (menu pages are) still cycles through all its options.
    Node::onExit();
}
