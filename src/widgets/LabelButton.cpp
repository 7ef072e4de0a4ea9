/*
 * Builds a pressable text from three labels that share one caption, and keeps the menu item, the
 * back picture and the focus mark fitted to the normal label. That label's unscaled size is the
 * measure for the rest, so each change of text, style or scale has to be followed by a refit. The
 * button's own content size is that measure times its scale, while its children keep unscaled
 * sizes because they are drawn under the button's scale. Presses go from the menu item to the
 * stored callback, and focus changes go to showFocusMark.
 */
#include "widgets/LabelButton.h"

#include <algorithm>

#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

LabelButton* LabelButton::createButton(LABELS::LabelName normal, LABELS::LabelName disabled,
                                       LOCALITYC::StringName text, Callback callback) {
    return engine::makeAutoreleased<LabelButton>(normal, disabled, text, std::move(callback));
}

LabelButton* LabelButton::createButton(LABELS::LabelName style, LOCALITYC::StringName text,
                                       Callback callback) {
    return createButton(style, style, text, std::move(callback));
}

bool LabelButton::initButton(LABELS::LabelName normal, LABELS::LabelName disabled, LOCALITYC::StringName text,
                             Callback callback) {
    if (!Layer::init())
        return false;
    m_callback = std::move(callback);
    m_normalStyle = normal;
    m_disabledStyle = disabled;
    const std::string caption = StringsManager::getInstance()->getString(text);
    m_normalLabel = ColorLabel::createLabel(normal, caption);
    // The pressed label uses the normal style too; what sets it apart is the halved opacity given
    // to it below.
    m_selectedLabel = ColorLabel::createLabel(normal, caption);
    m_disabledLabel = ColorLabel::createLabel(disabled, caption);
    if (!m_normalLabel || !m_selectedLabel || !m_disabledLabel)
        return false;
    halveSelectedOpacity();
    // The callback is read when pressed, so a button whose callback is replaced stays correct.
    m_menuItem = engine::MenuItemSprite::create(m_normalLabel, m_selectedLabel, m_disabledLabel,
                                                [this](engine::Ref* sender) {
                                                    if (m_callback)
                                                        m_callback(sender);
                                                });
    m_menu = engine::Menu::createWithItem(m_menuItem);
    if (!m_menuItem || !m_menu)
        return false;
    m_menu->setPosition(0.f, 0.f);
    addChild(m_menu, 2);
    // The lambda holds a bare `this`, which is why the destructor has to take it back from the
    // item.
    m_menuItem->setFocusMarkCallback([this](bool marked) { showFocusMark(marked); });
    setContentSize(m_normalLabel->getContentSize());
    tryToCreateBackSprite();
    setAnchorPoint(engine::Vec2(0.f, 0.f));
    return true;
}

void LabelButton::halveSelectedOpacity() {
    // Half of the style's opacity, not of the label's present one, so repeated calls do not fade
    // it further: 255 gives 127.5, cut to 127. It has to run again after the pressed label is
    // restyled.
    m_selectedLabel->setOpacity(static_cast<std::uint8_t>(m_normalLabel->getStyle().opacity / 2.f));
}

void LabelButton::fitItem() {
    // The item gets the unscaled size and the button the scaled one: a label of 120 by 40 in a
    // button at scale 0.5 gives an item of 120 by 40 and a button of 60 by 20.
    m_menuItem->setContentSize(m_normalLabel->getContentSize());
    setContentSize(m_normalLabel->getContentSize() * getScale());
    fitBackToLabel();
}

engine::Size LabelButton::getDrawnOriginSize() const {
    engine::Size size = m_normalLabel->getContentSize();
    if (m_backSprite != nullptr) {
        const engine::Size back = m_backSprite->getContentSize();
        // The back's content size leaves out its sideways stretch, so the scale is multiplied in.
        // A back of 100 by 40 stretched by 1.3 counts as 130 by 40.
        size.width = std::max(size.width, back.width * m_backSprite->getScaleX());
        size.height = std::max(size.height, back.height * m_backSprite->getScaleY());
    }
    return size;
}

void LabelButton::fitBackToLabel() {
    if (m_backSprite == nullptr)
        return;
    // A text longer than its style's back picture ("3 opponents" on a short button) stretches the
    // picture sideways, keeping its rounded ends clear of the text; a shorter one keeps it as drawn.
    const float back = m_backSprite->getContentSize().width;
    // With a back of 100 by 40, a text 110 wide needs 110 + 40 * 0.5 = 130 and stretches it by
    // 1.3; a text 70 wide needs 90 and leaves it at 1. A picture of no width also stays at 1,
    // which avoids dividing by zero.
    const float needed =
        m_normalLabel->getContentSize().width + m_backSprite->getContentSize().height * kBackEndShare;
    m_backSprite->setScaleX(back > 0.f && needed > back ? needed / back : 1.f);
}

void LabelButton::setString(const std::string& text) {
    m_normalLabel->setString(text);
    m_selectedLabel->setString(text);
    m_disabledLabel->setString(text);
    fitItem();
}

void LabelButton::setEnabled(bool enabled) {
    m_menuItem->setEnabled(enabled);
}

void LabelButton::setStyleLabel(LABELS::LabelName style) {
    // Both names are replaced, so a later updateStyle keeps the disabled label in this style as
    // well.
    m_normalStyle = style;
    m_disabledStyle = style;
    const LABELS::LabelStyleInfo info = StyleManager::getInstance()->getLabelStyleInfo(style);
    for (ColorLabel* label : {m_normalLabel, m_selectedLabel, m_disabledLabel})
        label->updateStringWithStyle(info);
    halveSelectedOpacity();
    fitItem();
    tryToCreateBackSprite();
}

void LabelButton::setOpacity(std::uint8_t opacity) {
    // The pressed label is left out: its opacity is derived from the style in
    // halveSelectedOpacity.
    Layer::setOpacity(opacity);
    if (m_backSprite)
        m_backSprite->setOpacity(opacity);
    m_normalLabel->setOpacity(opacity);
    m_disabledLabel->setOpacity(opacity);
}

void LabelButton::setScale(float scale) {
    Layer::setScale(scale);
    // Callers that lay buttons out read the drawn size from getContentSize. It is computed from
    // the label rather than from the old content size, so repeated calls do not compound the
    // scale.
    setContentSize(m_normalLabel->getContentSize() * scale);
}

void LabelButton::updateStyle() {
    const StyleManager& styles = *StyleManager::getInstance();
    m_normalLabel->updateStringWithStyle(styles.getLabelStyleInfo(m_normalStyle));
    m_selectedLabel->updateStringWithStyle(styles.getLabelStyleInfo(m_normalStyle));
    m_disabledLabel->updateStringWithStyle(styles.getLabelStyleInfo(m_disabledStyle));
    halveSelectedOpacity();
    m_menuItem->setContentSize(m_normalLabel->getContentSize());
    tryToCreateBackSprite();
    // The scale does not change here; setting it again recomputes the content size from the
    // restyled label.
    setScale(getScale());
    if (m_focusMark != nullptr)
        showFocusMark(m_focusMark->isVisible());
}

void LabelButton::setBackAllowed(bool allowed) {
    m_backAllowed = allowed;
    tryToCreateBackSprite();
}

void LabelButton::tryToCreateBackSprite() {
    // The old picture goes first, so calling this again leaves one back at most, and none when
    // backs are disallowed or the style names none.
    if (m_backSprite) {
        removeChild(m_backSprite);
        m_backSprite = nullptr;
    }
    if (!m_backAllowed)
        return;
    // Read through m_normalStyle, so a new style name must be stored before this is called.
    const TEXTURES::TextureName back =
        StyleManager::getInstance()->getLabelStyleInfo(m_normalStyle).backTexture;
    if (back == TEXTURES::NONE)
        return;
    m_backSprite = engine::Sprite::create();
    HELPER::updateSpriteStyleWithStyleName(back, m_backSprite);
    // The labels fill the menu item, whose centre is the button's origin.
    m_backSprite->setPosition(0.f, 0.f);
    addChild(m_backSprite, 1);
    fitBackToLabel();
}

LabelButton::~LabelButton() {
    // The focus may keep the item alive past the button.
    if (m_menuItem != nullptr)
        m_menuItem->setFocusMarkCallback({});
}

void LabelButton::showFocusMark(bool shown) {
    if (m_focusMark == nullptr) {
        // Losing a focus that was not shown before creates nothing.
        if (!shown)
            return;
        m_focusMark = FocusMark::createMark();
        if (m_focusMark == nullptr)
            return;
        addChild(m_focusMark, 3);
    }
    // Framed at each call, since the text may have changed since the last focus. The mark is a
    // child, so it takes the label's unscaled size.
    m_focusMark->frame(m_normalLabel->getContentSize());
    m_focusMark->setVisible(shown);
}
