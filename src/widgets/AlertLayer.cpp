/*
 * Builds a question card as a small node tree and routes its answers into two handlers. Both
 * initLayer overloads run initCommon first, because placing the buttons needs the m_size and
 * m_cardScale it sets; the card then stays hidden until show() fades it in. A tap on a main
 * button, a key press or cancel() ends in okClicked or cancelClicked, which play the click sound,
 * run the stored callback and then remove the card if the matching close flag is set. A style
 * change goes through updateStyle, which shares applyCardLook with construction.
 */
#include "widgets/AlertLayer.h"

#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/nodes/Director.h"
#include "persistence/GlobalSettings.h"
#include "style/AudioManager.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "widgets/Helper.h"

AlertLayer* AlertLayer::createLayer(engine::Size size, LABELS::LabelName titleStyle,
                                    LOCALITYC::StringName titleText, LABELS::LabelName confirmStyle,
                                    LOCALITYC::StringName confirmText, LABELS::LabelName cancelStyle,
                                    LOCALITYC::StringName cancelText, Callback confirmCallback,
                                    Callback cancelCallback) {
    auto* alert = new AlertLayer();
    if (!alert->initLayer(size, titleStyle, titleText, confirmStyle, confirmText, cancelStyle, cancelText,
                          std::move(confirmCallback), std::move(cancelCallback))) {
        // Not yet autoreleased at this point, so a half-built alert has to be deleted by hand;
        // callers get nullptr.
        delete alert;
        return nullptr;
    }
    alert->autorelease();
    return alert;
}

AlertLayer* AlertLayer::createLayer(engine::Size size, LABELS::LabelName titleStyle,
                                    LOCALITYC::StringName titleText, LABELS::LabelName buttonStyle,
                                    LOCALITYC::StringName buttonText, Callback callback) {
    auto* alert = new AlertLayer();
    if (!alert->initLayer(size, titleStyle, titleText, buttonStyle, buttonText, std::move(callback))) {
        delete alert;
        return nullptr;
    }
    alert->autorelease();
    return alert;
}

bool AlertLayer::initCommon(engine::Size size, LABELS::LabelName titleStyle,
                            LOCALITYC::StringName titleText) {
    if (!Node::init())
        return false;
    setTag(ALERT_TAG);
    // A small window's board leaves the card's texts too small to read: it grows over the header
    // and bar there.
    size = size * HELPER::smallWindowCardBoost(size, engine::Director::getInstance()->getWinSize());
    // The enlarged size is what counts from here on. The initLayer overloads place their buttons
    // from m_size, since their own size parameter still holds the value before the boost.
    m_size = size;
    setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_closeAfterConfirm = true;
    m_closeAfterCancel = true;
    const StyleManager& styles = *StyleManager::getInstance();
    m_titleStyle = styles.getLabelStyleInfo(titleStyle);

    m_background = engine::Sprite::create();
    addChild(m_background, 1);
    m_title = ColorLabel::createLabel(titleStyle, StringsManager::getInstance()->getString(titleText));
    if (!m_title)
        return false;
    // Works out at a tenth of the height above the card's centre: for a height of 300, 180 - 150 =
    // 30.
    m_title->setPosition(0.f, size.height / 3.f * 1.8f - size.height / 2.f);
    addChild(m_title, 2);
    // Has to come after both the background and the title exist, as it measures and scales the
    // two.
    applyCardLook();
    setVisible(false);
    return true;
}

void AlertLayer::applyCardLook() {
    m_backgroundStyle = *StyleManager::getInstance()->getTextureInfo(TEXTURES::PANEL_BACKGROUND);
    HELPER::updateSpriteStyle(&m_backgroundStyle, m_background);
    const float pictureWidth = m_background->getContentSize().width;
    // Falls back to 1 when the picture has no width, which avoids a division by zero. A 400 wide
    // card on an 800 wide picture gets 0.5.
    m_cardScale = pictureWidth > 0.f ? m_size.width / pictureWidth : 1.f;
    m_background->setScale(m_cardScale);
    // A long title in a large style (Winter's won-game title) is narrowed to stay on the card.
    const float titleWidth = m_title->getContentSize().width * m_cardScale;
    const float room = m_size.width * kTitleWidthShare;
    // The content width is the title's unscaled one, so the fit is computed afresh on each call.
    // With a card of 400 and scale 0.5, a 900 wide title would take 450 against a room of 368, so
    // its scale drops to 0.5 * 368 / 450, about 0.41.
    m_title->setScale(titleWidth > room ? m_cardScale * room / titleWidth : m_cardScale);
    setContentSize(m_background->getContentSize() * m_cardScale);
}

void AlertLayer::updateStyle() {
    applyCardLook();
    // The confirm button is null in the one-button form. Lower buttons need no scale here: as
    // children of the background they take on its scale.
    for (LabelButton* button : {m_confirmButton, m_cancelButton})
        if (button != nullptr)
            button->setScale(m_cardScale);
    for (std::size_t i = 0; i < m_lowerButtons.size(); ++i)
        tintLowerButton(*m_lowerButtons[i], m_lowerButtonStyles[i]);
}

void AlertLayer::tintLowerButton(LabelButton& button, LABELS::LabelName style) {
    const LABELS::LabelStyleInfo info = StyleManager::getInstance()->getLabelStyleInfo(style);
    button.setColor(engine::Color3B{info.color.r, info.color.g, info.color.b});
    // Clamped before the cast, because converting a float outside the target's range to an integer
    // is undefined behaviour.
    button.setOpacity(static_cast<std::uint8_t>(std::clamp(info.opacity, 0.f, 255.f)));
}

LabelButton* AlertLayer::addButton(LABELS::LabelName style, LOCALITYC::StringName text, bool confirm,
                                   engine::Vec2 at, int z) {
    // The lambda holds a plain this rather than a RefPtr: the alert owns the button as a child, so
    // a counted reference back would form a cycle and keep both alive.
    LabelButton* button = LabelButton::createButton(style, text, [this, confirm](engine::Ref* sender) {
        if (confirm)
            okClicked(sender);
        else
            cancelClicked(sender);
    });
    if (!button)
        return nullptr;
    button->setPosition(at);
    button->setScale(m_cardScale);
    addChild(button, z);
    return button;
}

bool AlertLayer::initLayer(engine::Size size, LABELS::LabelName titleStyle, LOCALITYC::StringName titleText,
                           LABELS::LabelName confirmStyle, LOCALITYC::StringName confirmText,
                           LABELS::LabelName cancelStyle, LOCALITYC::StringName cancelText,
                           Callback confirmCallback, Callback cancelCallback) {
    if (!initCommon(size, titleStyle, titleText))
        return false;
    m_confirmCallback = std::move(confirmCallback);
    m_cancelCallback = std::move(cancelCallback);
    const StyleManager& styles = *StyleManager::getInstance();
    m_confirmStyle = styles.getLabelStyleInfo(confirmStyle);
    m_cancelStyle = styles.getLabelStyleInfo(cancelStyle);
    const float w = m_size.width, h = m_size.height;
    // Offsets are from the card's centre. For 400 by 280 the confirm button lands at (-100, -40)
    // and the cancel button at (90, -40), so the pair is not quite symmetrical.
    m_confirmButton =
        addButton(confirmStyle, confirmText, true, {w * 0.25f - w / 2.f, h / 2.8f - h / 2.f}, 3);
    m_cancelButton =
        addButton(cancelStyle, cancelText, false, {w * 0.25f * 2.9f - w / 2.f, h / 2.8f - h / 2.f}, 4);
    if (!m_confirmButton || !m_cancelButton)
        return false;
    playMenuSound();
    return true;
}

bool AlertLayer::initLayer(engine::Size size, LABELS::LabelName titleStyle, LOCALITYC::StringName titleText,
                           LABELS::LabelName buttonStyle, LOCALITYC::StringName buttonText,
                           Callback callback) {
    if (!initCommon(size, titleStyle, titleText))
        return false;
    // The single button is wired as the cancel button, so m_closeAfterCancel decides whether its
    // press closes the card. m_confirmButton stays null, which updateStyle and confirmByKey check
    // for.
    m_cancelCallback = std::move(callback);
    m_cancelStyle = StyleManager::getInstance()->getLabelStyleInfo(buttonStyle);
    m_cancelButton =
        addButton(buttonStyle, buttonText, false, {0.f, m_size.height / 2.8f - m_size.height / 2.f}, 3);
    return m_cancelButton != nullptr;
}

void AlertLayer::playMenuSound() {
    if (GlobalSettings::getInstance()->isSoundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
}

void AlertLayer::show() {
    if (isVisible())
        return;
    setVisible(true);
    m_background->setOpacity(0);
    const auto target = static_cast<std::uint8_t>(std::clamp(m_backgroundStyle.opacity, 0, 255));
    // Drops a fade still running from an earlier show(), so that two actions don't drive the
    // opacity at once. The new one gets the same tag so it can be found next time.
    m_background->stopActionByTag(FADE_ACTION_TAG);
    engine::Action* fade = engine::EaseOut::create(engine::FadeTo::create(0.2f, target), 2.f);
    fade->setTag(FADE_ACTION_TAG);
    m_background->runAction(fade);
}

void AlertLayer::okClicked(engine::Ref* sender) {
    engine::RefPtr<AlertLayer> keepAlive(this);  // a callback may remove the alert
    playMenuSound();
    if (m_confirmCallback)
        m_confirmCallback(sender);
    // The flag is read after the callback, so a callback can still keep the card open by clearing
    // it. keepAlive makes this read valid even if the callback has dropped the last other
    // reference.
    if (m_closeAfterConfirm)
        removeFromParent();
}

void AlertLayer::cancelClicked(engine::Ref* sender) {
    engine::RefPtr<AlertLayer> keepAlive(this);
    playMenuSound();
    if (m_cancelCallback)
        m_cancelCallback(sender);
    if (m_closeAfterCancel)
        removeFromParent();
}

void AlertLayer::cancel() {
    cancelClicked(this);
}

void AlertLayer::addLowerButton(LABELS::LabelName style, LOCALITYC::StringName text, Callback callback) {
    // The callback is handed to the button directly, not through okClicked or cancelClicked, so
    // the close flags play no part in a press.
    LabelButton* button = LabelButton::createButton(style, text, std::move(callback));
    if (!button)
        return;
    tintLowerButton(*button, style);
    m_background->addChild(button, 69 + static_cast<int>(m_lowerButtons.size()));
    // The button and its style are appended together; updateStyle pairs the two vectors by index.
    m_lowerButtons.emplace_back(button);
    m_lowerButtonStyles.push_back(style);
    const engine::Size card = m_background->getContentSize();
    const float n = static_cast<float>(m_lowerButtons.size());
    // Adding a button moves the earlier ones too, to keep the row evenly spaced. Positions are in
    // the picture's own unscaled space: on an 800 wide picture one button sits at 400, three at
    // 200, 400 and 600.
    for (std::size_t i = 0; i < m_lowerButtons.size(); ++i)
        m_lowerButtons[i]->setPosition(card.width / (n + 1.f) * static_cast<float>(i + 1),
                                       card.height * 0.125f);
}

bool AlertLayer::cancelByKey() {
    if (m_cancelButton == nullptr)
        return false;
    // Pressing through the menu item takes the same route as a tap, so sound, callback and closing
    // stay in cancelClicked.
    m_cancelButton->getMenuItem()->pressByKey();
    return true;
}

bool AlertLayer::confirmByKey() {
    // With a single button Enter falls back to the cancel button, and so runs the cancel callback.
    LabelButton* button = m_confirmButton != nullptr ? m_confirmButton : m_cancelButton;
    if (button == nullptr)
        return false;
    button->getMenuItem()->pressByKey();
    return true;
}
