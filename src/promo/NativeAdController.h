#pragma once
// The house banner's configuration, fetched once from the banner server ("native_ad/" under the
// configured base address) when first asked for. Until it arrives (and forever without a server)
// banners are not wanted, so none is ever requested or shown.

#include <memory>
#include <string>

#include "promo/JsonData.h"

class NativeAdController final {
public:
    static constexpr const char* kConfigurationPath = "native_ad/";
    // Seconds between banner requests unless the configuration gives 1 to 499.
    static constexpr int kDefaultInterval = 30;

    static NativeAdController* getInstance();
    // Forgets the configuration; the next getInstance() fetches it again (tests switch servers).
    static void destroyInstance();

    bool getIsDataReady() const { return m_ready; }
    bool getIsNeedToShowNativeBanner() const;
    std::string getBannerRequestURL() const;
    int getBannerRefreshIntervalURL() const;

    // "true", "yes" or a non-zero number; anything else is false.
    static bool readBoolean(const std::string& text);
    // The interval a configuration text gives: 1 to 499 as it stands, anything else 30.
    static int readInterval(const std::string& text);

private:
    NativeAdController();

    std::unique_ptr<JsonData> m_data;
    bool m_ready = false;  // the configuration arrived and parsed
};
