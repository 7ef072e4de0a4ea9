#pragma once
// The promotion of the day: fetches a description from the promotion server, downloads its picture
// and two button pictures into the writable folder, waits hidden until its owner shows it, and
// reports every change of its status to the owner. Its origin is the window's centre.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "promo/JsonData.h"
#include "promo/NetworkDownloader.h"

enum APP_OF_A_DAY_STATUS { PROMO_READY = 0, PROMO_CLOSED = 1, PROMO_SHOWN = 2, PROMO_FAILED = 3 };

class AppOfADayLayer final : public engine::Node {
public:
    using StatusCallback = std::function<void(APP_OF_A_DAY_STATUS status)>;

    static constexpr const char* kDescriptionPath = "quadrim/";
    static constexpr const char* kImageFile = "promo.png";
    static constexpr const char* kConfirmButtonFile = "appOfaDayConfirmButtonImage.png";
    static constexpr const char* kCancelButtonFile = "appOfaDayCancelButtonImage.png";
    static constexpr const char* kLastPromoKey = "AppOfADayLastPromoKey";
    static constexpr const char* kButtonsLoadedKey = "AppOfADayButtonsLoaded";
    static constexpr std::uint8_t kDimmingOpacity = 160;
    // A button is this many times narrower than the picture.
    static constexpr float kButtonWidthShare = 6.15f;

    // Starts fetching the description from the configured promotion server. Without a usable
    // server address nothing is requested: the callback hears PROMO_FAILED before this returns and
    // hasEnded() is true.
    static AppOfADayLayer* createAppOfADay(StatusCallback callback);
    bool init(StatusCallback callback);
    ~AppOfADayLayer() override;

    APP_OF_A_DAY_STATUS getStatus() const { return m_status; }
    // True once it has failed or closed: it reports nothing more and its owner removes it.
    bool hasEnded() const { return m_ended; }
    // Runs the show animation and remembers this promotion as shown; only while PROMO_READY.
    void show();
    // Opens the promotion's link through the host (http and https links only) and closes.
    void confirm();
    // Closes when shown.
    void cancel();
    // Hides everything; PROMO_CLOSED.
    void close();

    // Tests and the owner look at the parts; all weak (children), null until prepared.
    engine::Sprite* getImage() const { return m_image; }
    engine::LayerColor* getDimming() const { return m_dimming; }
    engine::Sprite* getConfirmButton() const { return m_confirmButton; }
    engine::Sprite* getCancelButton() const { return m_cancelButton; }
    bool isFullArea() const { return m_fullArea; }

    const char* getDescription() const override { return "AppOfADayLayer"; }

private:
    void addListeners();
    void onDescription(NetworkDowloaderSpace::DATA_RESPONSE_TYPES result);
    void onDownload(NetworkDowloaderSpace::DATA_RESPONSE_TYPES result, const std::string& tag);
    // Chooses what comes after the description (or after the buttons have arrived).
    void decide();
    void download(const std::string& url, const char* fileName, const std::string& tag);
    void prepare();
    void fail();
    void setStatus(APP_OF_A_DAY_STATUS status);
    std::string filePath(const char* fileName) const;
    engine::RefPtr<engine::Texture2D> loadPicture(const char* fileName) const;
    void showFadeIn(float scale);
    void showPop(float scale);
    bool onTouchBegan(const engine::Vec2& world);
    void onTouchEnded(const engine::Vec2& world);
    bool isOn(engine::Sprite* part, const engine::Vec2& inImage) const;

    APP_OF_A_DAY_STATUS m_status = PROMO_FAILED;  // PROMO_FAILED while fetching, too
    bool m_ended = false;                         // failed or closed: nothing more is reported
    bool m_imageRequested = false;                // the picture download has been sent
    int m_buttonsArrived = 0;                     // button downloads of this run that succeeded
    StatusCallback m_callback;
    std::unique_ptr<JsonData> m_data;
    // Downloads in flight, owned here so that a layer that goes takes them along (they then never
    // call back).
    std::vector<std::unique_ptr<NetworkDowloaderSpace::NetworkDownloader>> m_downloads;
    std::string m_animationType;
    bool m_fullArea = false;                    // "click_area" was "FULL": a tap on the picture confirms
    engine::Sprite* m_image = nullptr;          // weak: child, z-order 1
    engine::LayerColor* m_dimming = nullptr;    // weak: child, z-order 0
    engine::Sprite* m_confirmButton = nullptr;  // weak: child of the picture, z-order 2
    engine::Sprite* m_cancelButton = nullptr;   // weak: child of the picture, z-order 3
    float m_buttonScale = 1.f;                  // both buttons' resting scale
};
