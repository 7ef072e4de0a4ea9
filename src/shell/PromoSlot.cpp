/*
 * Keeps at most one promo layer at a time. offer creates, centres and adds it, and its reports
 * come back through onStatus. That shows the layer or, once it has closed or failed, removes it
 * and clears the pointer, so a later offer can start afresh.
 */
#include "shell/PromoSlot.h"

#include "core/Config.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"

void PromoSlot::offer(engine::Node& parent, std::function<void(APP_OF_A_DAY_STATUS)> status) {
    if (m_layer != nullptr)
        return;
    if (Config::getInstance().getPromoUrl().empty()) {
        engine::Log::debug("main", "no promotion server is configured: no promo of the day");
        return;
    }
    AppOfADayLayer* layer = AppOfADayLayer::createAppOfADay(std::move(status));
    // A layer that failed while it was made (an unusable address) has already reported it.
    if (layer == nullptr || layer->hasEnded())
        return;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getVisibleSize();
    layer->setPosition(director->getVisibleOrigin() + engine::Vec2(window.width / 2.f, window.height / 2.f));
    // Stored before addChild, so a report arriving while the layer is being added is not dropped
    // by onStatus.
    m_layer = layer;
    parent.addChild(layer, kPromoZ);
}

void PromoSlot::onStatus(APP_OF_A_DAY_STATUS status) {
    if (m_layer == nullptr)
        return;
    if (status == PROMO_READY) {
        m_layer->show();
    } else if (status == PROMO_CLOSED || status == PROMO_FAILED) {
        m_layer->removeFromParent();
        // Cleared together with the removal: a pointer left behind would block every later offer.
        m_layer = nullptr;
    }
}

bool PromoSlot::cancelShown() {
    if (m_layer == nullptr || m_layer->getStatus() != PROMO_SHOWN)
        return false;
    m_layer->cancel();
    return true;
}
