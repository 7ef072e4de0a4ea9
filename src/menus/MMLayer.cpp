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
