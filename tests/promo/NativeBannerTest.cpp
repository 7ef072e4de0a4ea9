/*
 * Runs the banner code from the network to the link opener against a loopback server. The answer
 * at /native_ad/ names the banner request address, and the answer there names the image and the
 * link, so a test calls configure() first and requestBanner() second. Network answers arrive
 * through pumpUntil(), which waits in real time, while slides, fades and the refresh interval
 * advance through seconds(), which feeds fixed steps to the director's main loop. A test that
 * wants another link sets the member before configure(), because the handlers read it when a
 * request comes in.
 */
#include "promo/NativeBanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Config.h"
#include "core/HostBridge.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "promo/LoopbackHttpServer.h"
#include "promo/NativeAdController.h"
#include "promo/NativeBannerController.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// One simulated frame. The main loop is told how much time passed, so 30 simulated seconds take
// about 1800 calls and no real waiting.
constexpr float kFrame = 1.f / 60.f;

// A plain image as PNG bytes. Each pixel takes four bytes, so 60 by 20 needs 4800 of them. The
// string is built from a byte range, so zero bytes inside the PNG do not cut it short.
std::string pngOf(int width, int height) {
    engine::Image image;
    EXPECT_TRUE(image.initWithRawData(width, height, std::vector<std::uint8_t>(width * height * 4, 0x90)));
    const auto bytes = image.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

// The accepted range includes both ends: 1 and 499 are kept, while 0 and 500 fall back to 30. Text
// with a tail such as "12s" is refused as a whole and does not count as 12.
TEST(NativeAdControllerTest, IntervalsOutsideOneTo499GiveThirtySeconds) {
    const struct {
        const char* text;
        int seconds;
    } cases[] = {{"500", 30}, {"0", 30},  {"1", 1}, {"499", 499},
                 {"45", 45},  {"-5", 30}, {"", 30}, {"12s", 30}};
    for (const auto& c : cases)
        EXPECT_EQ(NativeAdController::readInterval(c.text), c.seconds) << c.text;
    // A text that is neither a yes nor a no, such as "maybe" or the empty one, reads as false, so
    // a banner needs a clear yes.
    for (const char* yes : {"true", "1", "yes"})
        EXPECT_TRUE(NativeAdController::readBoolean(yes)) << yes;
    for (const char* no : {"false", "0", "", "maybe"})
        EXPECT_FALSE(NativeAdController::readBoolean(no)) << no;
}

// A banner server on loopback, a fresh key-value store, a running scene and a host whose URL
// opener records; both controllers start afresh in every test.
class NativeBannerTest : public ::testing::Test {
protected:
    // The routes must be in place before the server starts, and the writable path is changed
    // before the shared store is dropped, so the store is reopened under this test's own folder.
    void SetUp() override {
        engine::FileUtils::getInstance().setWritablePath(m_folder.path());
        engine::UserDefault::purgeSharedUserDefault();
        // The body is put together for each request and not here, because url() needs the port,
        // which is known only after start(). It also lets m_interval be changed up to the moment
        // of the request.
        m_server.server().Get("/native_ad/", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"is_show_native_banner":"true","banner_request_URL":")" +
                                     m_server.url("/banner_request") + R"(","banner_request_interval":")" +
                                     m_interval + R"("})",
                                 "application/json");
        });
        m_server.server().Get(
            "/banner_request", [this](const httplib::Request&, httplib::Response& response) {
                response.set_content(R"({"banner_img_url":")" + m_server.url("/banner.png") +
                                         R"(","banner_url":")" + m_link + R"("})",
                                     "application/json");
            });
        // The image is 60 by 20, the same 3:1 shape as the 300 by 100 banner, so a scale of 5 on
        // both axes fills it exactly.
        m_server.serve("/banner.png", pngOf(60, 20), "image/png");
        ASSERT_TRUE(m_server.start());
        // Stands in for the host's link opener: a link that gets this far is noted in m_opened and
        // nothing is launched.
        host::HostBridge::getInstance().registerMethod(
            "openUrl", host::HostBridge::kOneText,
            [this](const std::vector<std::string>& t) { m_opened.push_back(t.at(0)); });
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->setFrameSize(engine::Size(640.f, 900.f));
        engine::Director::getInstance()->runWithScene(m_scene);
        // A loop of zero length lets the director take up the scene without moving a timer
        // forward.
        engine::Director::getInstance()->mainLoop(0.f);
    }
    // The server is stopped here and not left to its destructor: m_interval and m_link are
    // declared after m_server and so are destroyed before it, while its handlers still read them.
    // The host callback also holds this fixture, so the bridge is cleared before the fixture goes.
    void TearDown() override {
        NativeBannerController::destroyInstance();
        NativeAdController::destroyInstance();
        engine::Director::destroyInstance();
        engine::HttpClient::getInstance().shutdown();
        m_server.stop();
        host::HostBridge::getInstance().clear();
        Config::getInstance().reset();
        engine::UserDefault::purgeSharedUserDefault();
    }

    // Configures the banner server and waits for its configuration.
    void configure() {
        Config::getInstance().set("BANNER_URL", m_server.url("/"));
        // Dropped after the address is set, so the getInstance() call in the wait below creates a
        // controller that starts with that address.
        NativeAdController::destroyInstance();
        ASSERT_TRUE(
            promo_test::pumpUntil([] { return NativeAdController::getInstance()->getIsDataReady(); }));
    }
    // The texture is the last link of the chain, so waiting for it covers both the banner answer
    // and the image download. Needs configure() first, since without a configuration sendRequest()
    // sends nothing.
    void requestBanner() {
        NativeBannerController::getInstance()->sendRequest();
        ASSERT_TRUE(promo_test::pumpUntil(
            [] { return NativeBannerController::getInstance()->getBannerTexture() != nullptr; }));
    }
    // The small margin absorbs rounding in the summed steps; without it half a second could come
    // out as 31 frames and not 30.
    void seconds(float total) {
        for (float t = 0.f; t < total - 1e-4f; t += kFrame)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // The frame is 640 by 900, so this position is its middle. Taps in the tests are given in the
    // same coordinates.
    NativeBanner* addBanner() {
        NativeBanner* banner = NativeBanner::createBanner(300.f, 100.f);
        banner->setPosition(320.f, 450.f);
        m_scene->addChild(banner);
        return banner;
    }
    // Press and release at one point with the same touch id, 0, and no frame in between, so the
    // dispatcher sees one finished touch.
    static void tap(engine::Vec2 at) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->handleTouchesBegin({{0, at}});
        dispatcher->handleTouchesEnd({{0, at}});
    }

    test_support::TempFolder m_folder;
    test_support::LogCapture m_log;
    promo_test::LoopbackHttpServer m_server;
    // The first value above the accepted range, so tests that leave it alone run with the 30
    // second fallback.
    std::string m_interval = "500";
    std::string m_link = "https://example.org/banner";
    engine::Scene* m_scene = nullptr;
    std::vector<std::string> m_opened;
};

TEST_F(NativeBannerTest, AConfigurationThatNeverArrivesKeepsBannersHidden) {
    // No server configured: nothing is requested at all.
    EXPECT_FALSE(NativeAdController::getInstance()->getIsDataReady());
    EXPECT_FALSE(NativeAdController::getInstance()->getIsNeedToShowNativeBanner());
    EXPECT_EQ(NativeAdController::getInstance()->getBannerRequestURL(), "");
    EXPECT_EQ(NativeAdController::getInstance()->getBannerRefreshIntervalURL(), 30);
    NativeBannerController::getInstance()->sendRequest();
    // The request is refused before it is queued, so there is no answer to wait for and the check
    // can follow at once.
    EXPECT_EQ(engine::HttpClient::getInstance().pendingCount(), 0u);
    NativeBanner* banner = addBanner();
    // Asking for a slide while no texture exists leaves the banner without a sprite, which is why
    // the tap below has nothing to open.
    banner->showBannerWithAnimation(BANNER_FROM_TOP, 0.3f);
    seconds(0.5f);
    EXPECT_FALSE(banner->getIsBannerReady());
    EXPECT_FALSE(banner->getIsBannerVisible());
    EXPECT_EQ(banner->getSprite(), nullptr);
    tap(engine::Vec2(320.f, 450.f));
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(m_server.hits("/native_ad/") + m_server.hits("/banner_request"), 0);
}

TEST_F(NativeBannerTest, RequestsWaitTheIntervalAnd500GivesThirtySeconds) {
    configure();
    requestBanner();
    auto* controller = NativeBannerController::getInstance();
    EXPECT_EQ(controller->getRefreshBannerInterval(), 30);
    EXPECT_TRUE(controller->getIsNeedShowBanner());
    EXPECT_FALSE(controller->getIsRequestAllowed());
    // One second short of the 30, so the request below must be dropped and the server's count
    // stays at 1.
    seconds(29.f);
    controller->sendRequest();
    EXPECT_EQ(m_server.hits("/banner_request"), 1);
    // 29 and 3 make 32 simulated seconds, past the interval with some room for the frame steps.
    seconds(3.f);
    EXPECT_TRUE(controller->getIsRequestAllowed());
    controller->sendRequest();
    ASSERT_TRUE(promo_test::pumpUntil([this] { return m_server.hits("/banner_request") == 2; }));
}

TEST_F(NativeBannerTest, ASlideEndsAtTheOriginAndShowingAgainRestartsNothing) {
    configure();
    requestBanner();
    NativeBanner* banner = addBanner();
    banner->setEaseInOutRate(2.f);
    // The start is one full banner size away on the side it comes from: 100 up or down for the
    // height, 300 left or right for the width.
    const struct {
        NativeBannerShowAnimationType type;
        engine::Vec2 start;
    } cases[] = {{BANNER_FROM_TOP, {0.f, 100.f}},
                 {BANNER_FROM_BOTTOM, {0.f, -100.f}},
                 {BANNER_FROM_LEFT, {-300.f, 0.f}},
                 {BANNER_FROM_RIGHT, {300.f, 0.f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        banner->showBannerWithAnimation(c.type, 0.3f);
        ASSERT_TRUE(banner->getIsBannerReady());
        // Checked before a frame has run: the sprite already waits at its start and is still
        // hidden.
        EXPECT_EQ(banner->getSprite()->getPosition(), c.start);
        EXPECT_FALSE(banner->getSprite()->isVisible());
        // Longer than the 0.3 second slide, so the action has finished and the end position is
        // exact.
        seconds(0.4f);
        EXPECT_EQ(banner->getSprite()->getPosition(), engine::Vec2());
        EXPECT_TRUE(banner->getSprite()->isVisible());
        EXPECT_FLOAT_EQ(banner->getSprite()->getBoundingBox().size.width, 300.f);
        EXPECT_FLOAT_EQ(banner->getSprite()->getBoundingBox().size.height, 100.f);
        // Showing a banner that is already in place must add no action, or it would jump back to
        // the start.
        banner->showBannerWithAnimation(c.type, 0.3f);
        EXPECT_EQ(banner->getSprite()->getNumberOfRunningActions(), 0u);
        // Hiding goes back to the same start, so the next direction begins with a hidden banner.
        banner->hideBannerWithAnimation(c.type, 0.2f);
        seconds(0.3f);
        EXPECT_FALSE(banner->getSprite()->isVisible());
        EXPECT_EQ(banner->getSprite()->getPosition(), c.start);
    }
    banner->showBannerWithAnimation(BANNER_FADE, 0.3f);
    EXPECT_EQ(banner->getSprite()->getOpacity(), 0);
    seconds(0.4f);
    EXPECT_EQ(banner->getSprite()->getOpacity(), 255);
}

TEST_F(NativeBannerTest, ATapOnTheBannerOpensItsLinkAndCounts) {
    configure();
    requestBanner();
    NativeBanner* banner = addBanner();
    banner->showBannerWithAnimation(BANNER_FADE, 0.1f);
    seconds(0.2f);
    tap(engine::Vec2(320.f, 450.f));
    tap(engine::Vec2(400.f, 480.f));
    tap(engine::Vec2(320.f, 600.f));  // outside the banner
    EXPECT_EQ(m_opened,
              (std::vector<std::string>{"https://example.org/banner", "https://example.org/banner"}));
    EXPECT_EQ(NativeBannerController::getInstance()->getClickCount(), 2);
    // Drops the store held in memory, so the count read next must have been written out by the
    // taps.
    engine::UserDefault::purgeSharedUserDefault();
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(NativeBannerController::kClickCountKey), 2);
}

TEST_F(NativeBannerTest, ALinkOnAnotherSchemeIsCountedButNotOpened) {
    // Set before configure(), as the handler puts the link into its answer when the banner is
    // requested.
    m_link = "file:///etc/passwd";
    configure();
    requestBanner();
    NativeBanner* banner = addBanner();
    banner->showBannerWithAnimation(BANNER_FADE, 0.1f);
    seconds(0.2f);
    tap(engine::Vec2(320.f, 450.f));
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(NativeBannerController::getInstance()->getClickCount(), 1);
}

}  // namespace
