#pragma once
// The house banner's request cycle: asks the banner server for a banner at most once per refresh
// interval, downloads its picture as a texture, and opens its link (counting clicks) when a banner
// is tapped. Nothing runs until sendRequest() is called.

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "promo/JsonData.h"
#include "promo/NetworkDownloader.h"

class NativeBannerController final {
public:
    static constexpr const char* kClickCountKey = "NBannerClickedCount";
    static constexpr const char* kTimerKey = "requestTimer";

    static NativeBannerController* getInstance();
    // Forgets the banner, its timer and the loaded click count (tests start afresh with it).
    static void destroyInstance();
    ~NativeBannerController();

    // Requests a banner when the configuration is ready, banners are wanted, a request URL is
    // given and the interval since the last request has passed.
    void sendRequest();
    void startRequestTimer();
    void stopRequestTimer();
    // Opens the banner's link (http and https only) and counts the click.
    void bannerClicked();

    engine::Texture2D* getBannerTexture() const { return m_texture.get(); }
    bool getIsNeedShowBanner() const { return m_needShow; }
    int getRefreshBannerInterval() const { return m_interval; }
    bool getIsRequestAllowed() const { return m_requestAllowed; }
    int getClickCount() const { return m_clickCount; }

private:
    NativeBannerController();
    void updateRequestTimer();
    void onRequest(NetworkDowloaderSpace::DATA_RESPONSE_TYPES result);

    int m_clickCount = 0;  // read from the key-value store when made
    std::unique_ptr<JsonData> m_request;
    std::unique_ptr<NetworkDowloaderSpace::NetworkDownloader> m_image;
    engine::RefPtr<engine::Texture2D> m_texture;  // null until a banner picture arrived
    bool m_needShow = false;
    bool m_requestAllowed = true;  // false while the interval since the last request runs
    int m_interval = 30;           // seconds
    int m_countdown = 0;           // seconds left before the next request is allowed
};
