/*
 * Lays out two labels about the node's origin: the title's right edge stops short of it by the
 * indent, the value's left edge lies on it. New values, new width limits and restyling all go
 * through setValue(), which refits both labels and recomputes the content size. It moves only the
 * value label, so a change that can alter the title's width must be followed by
 * setLabelOnPositions().
 */
#include "widgets/MenuValue.h"

#include "engine/nodes/Director.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

MenuValue* MenuValue::createWithCustomValue(LOCALITYC::StringName title, const std::string& value) {
    return createWithCustomValue(LABELS::VALUE_ROW_CAPTION, LABELS::VALUE_ROW_VALUE, title, value);
}

MenuValue* MenuValue::createWithCustomValue(LABELS::LabelName titleStyle, LABELS::LabelName valueStyle,
                                            LOCALITYC::StringName title, const std::string& value) {
    return engine::makeAutoreleased<MenuValue>(titleStyle, valueStyle, title, value);
}

bool MenuValue::initWithCustomValue(LABELS::LabelName titleStyle, LABELS::LabelName valueStyle,
                                    LOCALITYC::StringName title, const std::string& value) {
    if (!Node::init())
        return false;
    // Kept because updateStyle() looks both styles up again by name.
    m_titleStyle = titleStyle;
    m_valueStyle = valueStyle;
    const StyleManager& styles = *StyleManager::getInstance();
    const LABELS::LabelStyleInfo titleInfo = styles.getLabelStyleInfo(titleStyle);
    const LABELS::LabelStyleInfo valueInfo = styles.getLabelStyleInfo(valueStyle);
    m_title = BMLabel::createLabel(StringsManager::getInstance()->getString(title), titleInfo.fontSize,
                                   titleInfo.font);
    m_value = BMLabel::createLabel(value, valueInfo.fontSize, valueInfo.font);
    // The other methods use both labels without a null check, so a row lacking one has to fail
    // here.
    if (!m_title || !m_value)
        return false;
    m_title->setAlignment(engine::TextHAlignment::RIGHT);
    m_value->setAlignment(engine::TextHAlignment::LEFT);
    HELPER::updateLabelStyle(titleInfo, m_title, false);
    HELPER::updateLabelStyle(valueInfo, m_value, false);
    addChild(m_title, 1);
    addChild(m_value, 2);
    setValue(value);
    setLabelOnPositions();
    return true;
}

void MenuValue::setValue(const std::string& value) {
    m_value->setString(value);
    fit(m_title, m_maxTitleWidth);
    fit(m_value, m_maxValueWidth);
    const engine::Size title = m_title->getScaledSize();
    const engine::Size shown = m_value->getScaledSize();
    m_value->setPosition(shown.width / 2.f, 0.f);
    setContentSize(engine::Size(title.width + m_indent + shown.width, title.height + shown.height));
}

void MenuValue::setIntent(float indent) {
    m_indent = indent;
    setLabelOnPositions();
}

void MenuValue::setMaxWidths(float title, float value) {
    m_maxTitleWidth = title;
    m_maxValueWidth = value;
    setValue(m_value->getString());
    setLabelOnPositions();
}

void MenuValue::fit(BMLabel* label, float widest) {
    // Back to full size before measuring, or an earlier shrink would count. With widest 100, a
    // text 200 wide gets scale 0.5; a next text 120 wide would then measure 60 and stay at 0.5
    // instead of 100/120.
    label->setScale(1.f);
    const float width = label->getScaledSize().width;
    if (widest > 0.f && width > widest)
        label->setScale(widest / width);
}

void MenuValue::setLabelOnPositions() {
    const float f = engine::Director::getInstance()->getContentScaleFactor();
    // Positions are label centres: a title 80 wide with indent 10 and factor 2 goes to -40 - 20 =
    // -60 and spans -100 to -20.
    m_title->setPosition(-m_title->getScaledSize().width / 2.f - m_indent * f, 0.f);
    m_value->setPosition(m_value->getScaledSize().width / 2.f, 0.f);
}

void MenuValue::updateStyle() {
    HELPER::updateLabelStyleWithStyleName(m_titleStyle, m_title, false);
    HELPER::updateLabelStyleWithStyleName(m_valueStyle, m_value, false);
    setValue(m_value->getString());
    setLabelOnPositions();
}

void MenuValue::onExit() {
    Node::onExit();
}
