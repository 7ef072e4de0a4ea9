/*
 * Carries a banner from configuration to picture and click. sendRequest() asks for a JSON
 * document, onRequest() reads the picture's address from it and downloads the texture, and
 * bannerClicked() reads the link from the same document. The timer only counts down and sets
 * m_requestAllowed again; it sends nothing itself, so the next banner needs another sendRequest()
 * call.
 */
#include "promo/NativeBannerController.h"

#include "core/PlatformManager.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "engine/platform/UserDefault.h"
#include "promo/NativeAdController.h"

using NetworkDowloaderSpace::DATA_RESPONSE_TYPES;
using NetworkDowloaderSpace::RESPONSE_SUCCEEDED;

namespace {}  // namespace

NativeBannerController* NativeBannerController::getInstance() {
    return &engine::Context::current().get<NativeBannerController>(
        [] { return std::unique_ptr<NativeBannerController>(new NativeBannerController()); });
}

void NativeBannerController::destroyInstance() {
    engine::Context::current().drop<NativeBannerController>();
}

NativeBannerController::NativeBannerController()
    : m_clickCount(engine::UserDefault::getInstance().getIntegerForKey(kClickCountKey, 0)) {}

NativeBannerController::~NativeBannerController() {
    // The scheduled function captures this, so it must be unscheduled before the object goes.
    stopRequestTimer();
}

void NativeBannerController::sendRequest() {
    NativeAdController* configuration = NativeAdController::getInstance();
    if (!configuration->getIsDataReady() || !m_requestAllowed)
        return;
    m_needShow = configuration->getIsNeedToShowNativeBanner();
    const std::string url = configuration->getBannerRequestURL();
    if (!m_needShow || url.empty())
        return;
    m_interval = configuration->getBannerRefreshIntervalURL();
    // Replacing the former JsonData also drops its response if that is still on the way.
    m_request = std::make_unique<JsonData>(
        [this](DATA_RESPONSE_TYPES result, const std::string&) { onRequest(result); }, url);
    // Started before loadData(), which can fail before it returns: a failed request uses up the
    // interval like any other.
    startRequestTimer();
    m_request->loadData("banner_request");
}

void NativeBannerController::onRequest(DATA_RESPONSE_TYPES result) {
    if (result != RESPONSE_SUCCEEDED || !m_request)
        return;
    const std::string picture = m_request->getValueAtName("banner_img_url");
    if (picture.empty())
        return;
    m_image = std::make_unique<NetworkDowloaderSpace::NetworkDownloader>(
        [this](engine::RefPtr<engine::Texture2D> texture, DATA_RESPONSE_TYPES r, const std::string&) {
            // On failure the previous texture stays, so a broken download does not take away a
            // banner that already arrived.
            if (r == RESPONSE_SUCCEEDED && texture)
                m_texture = std::move(texture);
        },
        picture);
    m_image->downloadData("banner");
}

void NativeBannerController::startRequestTimer() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scheduler* scheduler = director != nullptr ? director->getScheduler() : nullptr;
    // With a timer already running, the countdown is left alone rather than started over.
    if (scheduler == nullptr || scheduler->isScheduled(kTimerKey, this))
        return;
    scheduler->schedule([this](float) { updateRequestTimer(); }, this, 1.f, false, kTimerKey);
    m_countdown = m_interval < 1 ? 5 : m_interval;
    m_requestAllowed = false;
}

void NativeBannerController::updateRequestTimer() {
    --m_countdown;
    // Ticks come once a second. From 30, the 30th tick leaves 0 and the 31st goes below it and
    // allows the next request.
    if (m_countdown < 0) {
        m_requestAllowed = true;
        stopRequestTimer();
    }
}

void NativeBannerController::stopRequestTimer() {
    engine::Director* director = engine::Director::getInstanceIfExists();
    if (director != nullptr && director->getScheduler() != nullptr)
        director->getScheduler()->unschedule(kTimerKey, this);
}

void NativeBannerController::bannerClicked() {
    // Before the first request there is no document to take a link from, so nothing is opened or
    // counted.
    if (!m_request)
        return;
    const std::string link = m_request->getValueAtName("banner_url");
    if (NetworkDowloaderSpace::isWebAddress(link))
        PlatformManager::openURL(link.c_str());
    else
        engine::Log::warning("promo", "refused to open a banner link that is not http or https");
    ++m_clickCount;
    auto& store = engine::UserDefault::getInstance();
    store.setIntegerForKey(kClickCountKey, m_clickCount);
    store.flush();
}
