/*
 * Fetches a JSON configuration once, when the instance is made, and turns its string members into
 * typed answers. The constructor starts the download, its callback sets m_ready, and the getters
 * check that flag before they read the document. Without a successful response they answer false,
 * an empty string or the default interval.
 */
#include "promo/NativeAdController.h"

#include <charconv>

#include "core/Config.h"
#include "engine/base/Context.h"

namespace {}  // namespace

NativeAdController* NativeAdController::getInstance() {
    return &engine::Context::current().get<NativeAdController>(
        [] { return std::unique_ptr<NativeAdController>(new NativeAdController()); });
}

void NativeAdController::destroyInstance() {
    engine::Context::current().drop<NativeAdController>();
}

NativeAdController::NativeAdController() {
    std::string url = Config::getInstance().getBannerUrl();
    // An empty base address stays empty instead of becoming a bare path, so loadData() fails at
    // once and m_ready stays false.
    if (!url.empty()) {
        if (url.back() != '/')
            url += '/';
        url += kConfigurationPath;
    }
    m_data = std::make_unique<JsonData>(
        [this](NetworkDowloaderSpace::DATA_RESPONSE_TYPES result, const std::string&) {
            m_ready = result == NetworkDowloaderSpace::RESPONSE_SUCCEEDED;
        },
        url);
    m_data->loadData("jsonData");
}

bool NativeAdController::readBoolean(const std::string& text) {
    if (text == "true" || text == "TRUE" || text == "yes")
        return true;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "2" and "-1" are true, while "0", "2x" and an empty text
    // are false.
    return error == std::errc() && end == text.data() + text.size() && value != 0;
}

int NativeAdController::readInterval(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "499" is taken as it stands; "0", "500" and "30s" all give 30.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 499)
        return kDefaultInterval;
    return value;
}

bool NativeAdController::getIsNeedToShowNativeBanner() const {
    return m_ready && readBoolean(m_data->getValueAtName("is_show_native_banner"));
}

std::string NativeAdController::getBannerRequestURL() const {
    return m_ready ? m_data->getValueAtName("banner_request_URL") : std::string();
}

int NativeAdController::getBannerRefreshIntervalURL() const {
    return m_ready ? readInterval(m_data->getValueAtName("banner_request_interval")) : kDefaultInterval;
}
