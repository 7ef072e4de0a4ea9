#include "menus/MMLayer.h"

#include "engine/base/RefPtr.h"
#include "persistence/GlobalSettings.h"
#include "style/AudioManager.h"

void MMLayer::show() {
    setVisible(true);
}

void MMLayer::hide() {
    setVisible(false);
}

void MMLayer::setLayerSize(const engine::Size& size) {
    m_layerSize = size;
    setContentSize(size);
    setPosition(-size.width / 2.f, -size.height / 2.f);
}

void MMLayer::setBackCallBack(BackCallback callback) {
    m_backCallback = std::move(callback);
    m_isBackCallback = static_cast<bool>(m_backCallback);
}

void MMLayer::goBack() {
    if (m_isBackCallback) {
        // Going back usually removes this page: it and its callback stay alive until the call ends.
        // Where it goes (the root page, or closing the menu) plays the click itself: one press,
        // one sound.
        const engine::RefPtr<MMLayer> keepAlive(this);
        const BackCallback callback = m_backCallback;
        callback(this);
        return;
    }
    playClickSound();
}

void MMLayer::addBackControl() {
    if (m_backControl)
        return;
    LabelButton* button = LabelButton::createButton(LABELS::MENU_PAGE_LOWER_BUTTON, LOCALITYC::ERROR_TEXT,
                                                    [this](engine::Ref*) { goBack(); });
    if (button == nullptr)
        return;
    // The back key already goes back: keys pass this one by and keep the page's own order.
    button->getMenuItem()->setKeyFocusable(false);
    m_backControl = button;
    addChild(button, 20);
    restyleBackControl();
}

void MMLayer::restyleBackControl() {
    if (!m_backControl)
        return;
    m_backControl->setString(kBackText);
    placeBackControl();
}

void MMLayer::placeBackControl() {
    // Small, in the corner the pages leave free above their first row.
    const engine::Size& size = getContentSize();
    const float margin = size.width / 40.f;
    m_backControl->setScale(1.f);
    const engine::Size natural = m_backControl->getContentSize();
    const float height = size.height * 0.075f;
    m_backControl->setScale(natural.height > height && natural.height > 0.f ? height / natural.height : 1.f);
    const engine::Size shown = m_backControl->getContentSize();
    m_backControl->setPosition(margin + shown.width / 2.f, size.height - margin - shown.height / 2.f);
}

void MMLayer::playClickSound() {
    if (GlobalSettings::getInstance()->isSoundsEnabled())
        AudioManager::getInstance()->playSound(AUDIO::CLICK_SOUND);
}

bool MMLayer::initMenuLayer(const engine::Size& size) {
    if (!engine::Layer::init())
        return false;
    setLayerSize(size);
    return true;
}
