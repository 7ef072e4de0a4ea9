// The main layer's promo of the day: offered at start only when a promotion server is configured,
// shown when ready, removed when it closes or fails; the back and menu keys only cancel it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/Config.h"
#include "core/HostBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/network/HttpClient.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/platform/UserDefault.h"
#include "menus/MainMenu.h"
#include "modes/GameLayer.h"
#include "persistence/GlobalSettings.h"
#include "promo/LoopbackHttpServer.h"
#include "shell/MainScene.h"
#include "support/GameAssets.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// Makes a real PNG for the server to hand out. The raw buffer needs four bytes a pixel, so 30 by
// 15 takes 1800 bytes, each 0x80. Failure is reported with EXPECT because the function returns a
// value.
std::string pngOf(int width, int height) {
    engine::Image image;
    EXPECT_TRUE(image.initWithRawData(width, height, std::vector<std::uint8_t>(width * height * 4, 0x80)));
    const auto bytes = image.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

class MainScenePromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own data folder starts empty: no promotion was shown or downloaded yet.
        test_support::useGeneratedAssets();
        engine::Director::getInstance()->setFrameSize(engine::Size(540.f, 960.f));
        // A fixed seed gives the game behind the promotion the same start in each run.
        engine::Random::set(std::make_unique<engine::SeededRandom>(7u));
        (void)GlobalSettings::getInstance()->getIsNeedToShowTutorial();  // not a first start

        m_server.serve("/picture.png", pngOf(120, 160), "image/png");
        m_server.serve("/button.png", pngOf(30, 15), "image/png");
        // The picture addresses are put together when the request arrives, because the server has
        // not been started yet when this handler is registered. The offer uses the full click
        // area, which the tap test relies on, and one picture for both buttons.
        m_server.server().Get("/quadrim/", [this](const httplib::Request&, httplib::Response& response) {
            const std::string picture = m_server.url("/picture.png");
            const std::string button = m_server.url("/button.png");
            response.set_content(R"({"type":"URL","promo":"p1","img_url":")" + picture +
                                     R"(","animation_type":"FADEIN","link":"https://example.org/p1",)"
                                     R"("click_area":"FULL","img_button_confirm_url":")" +
                                     button + R"(","img_button_cancel_url":")" + button + R"("})",
                                 "application/json");
        });
        ASSERT_TRUE(m_server.start());
        host::HostBridge::getInstance().registerMethod(
            "openUrl", host::HostBridge::kOneText,
            [this](const std::vector<std::string>& t) { m_opened.push_back(t.at(0)); });
    }
    // The order matters: the director and its scene go first, so no layer is left to start a
    // request; then the HTTP client shuts down while the server can still answer; only then does
    // the server stop. The host handlers hold this fixture and are removed before it dies.
    void TearDown() override {
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        engine::Director::destroyInstance();
        engine::HttpClient::getInstance().shutdown();
        m_server.stop();
        engine::AudioEngine::setInstance(nullptr);
        engine::Random::set(nullptr);
        host::HostBridge::getInstance().clear();
        Config::getInstance().reset();
        engine::UserDefault::purgeSharedUserDefault();
    }

    // Returns null when the layer cannot be created, so callers must check before using m_main.
    // The two frames let the scene enter and take its first steps.
    MainScene* start() {
        engine::Scene* scene = engine::Scene::create();
        m_main = MainScene::create();
        if (m_main == nullptr)
            return nullptr;
        scene->addChild(m_main);
        engine::Director::getInstance()->runWithScene(scene);
        frames(2);
        return m_main;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // Frames (with the network's own pace) until the promotion is shown or gone.
    bool waitForShown() {
        // The limit is in real time because the download runs at its own pace, while each frame
        // advances the game by a fixed step. The short sleep in the loop gives the network time to
        // work.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < end) {
            // Fetched anew in each pass: a frame may remove the layer, and a pointer kept from
            // before would then dangle. A false result means either that the layer is gone or that
            // the eight seconds ran out.
            AppOfADayLayer* promo = m_main->getPromoLayer();
            if (promo == nullptr)
                return false;
            if (promo->getStatus() == PROMO_SHOWN)
                return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    promo_test::LoopbackHttpServer m_server;
    MainScene* m_main = nullptr;  // weak: the scene retains it
    std::vector<std::string> m_opened;
};

TEST_F(MainScenePromoTest, WithoutAPromotionServerNothingIsRequestedOrAdded) {
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(m_main->getPromoLayer(), nullptr);
    // Ten further frames would let a late request show itself. The server's count covers requests
    // that arrived, the client's pending count those still on their way.
    frames(10);
    EXPECT_EQ(m_server.hits("/quadrim/"), 0);
    EXPECT_EQ(engine::HttpClient::getInstance().pendingCount(), 0u);
}

TEST_F(MainScenePromoTest, APromotionShowsAfterStartAndTheKeysOnlyCancelIt) {
    for (const bool menuKey : {false, true}) {
        SCOPED_TRACE(menuKey ? "menu key" : "back key");
        // Must be set before start, since the offer is decided as the main layer comes up.
        Config::getInstance().set("PROMO_URL", m_server.url("/"));
        ASSERT_NE(start(), nullptr);
        ASSERT_NE(m_main->getPromoLayer(), nullptr);
        EXPECT_EQ(m_main->getPromoLayer()->getLocalZOrder(), 100);
        ASSERT_TRUE(waitForShown());
        if (menuKey)
            m_main->keyMenuClick();
        else
            m_main->keyBackClick();
        // No frame runs between the key and this check, so the layer has to be gone at once. The
        // same press must not also open the menu, and the game must be playable again.
        EXPECT_EQ(m_main->getPromoLayer(), nullptr);
        EXPECT_FALSE(m_main->getMenu()->isVisible());
        EXPECT_TRUE(m_main->getGameLayer()->getIsGameLayerEnabled());
        EXPECT_EQ(m_main->getStatus(), MainScene::STATUS_MAIN);
        // The next round is served the same "p1", so the stored last promotion is cleared and the
        // director destroyed to give it a fresh start.
        engine::UserDefault::getInstance().setStringForKey(AppOfADayLayer::kLastPromoKey, "");
        engine::Director::destroyInstance();
    }
    // Cancelling must not count as a tap on the offer, so no link was opened in either round.
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(MainScenePromoTest, ATapOnAFullAreaPromotionOpensItsLink) {
    Config::getInstance().set("PROMO_URL", m_server.url("/"));
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(waitForShown());
    AppOfADayLayer* promo = m_main->getPromoLayer();
    // The picture's position is in the layer's own coordinates, while the dispatcher expects world
    // coordinates.
    const engine::Vec2 middle = promo->convertToWorldSpace(promo->getImage()->getPosition());
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A begin and an end with the same touch id at the same point make a tap. The tap removes the
    // layer, so promo must not be used after the end.
    dispatcher->handleTouchesBegin({{0, middle}});
    dispatcher->handleTouchesEnd({{0, middle}});
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.org/p1"});
    EXPECT_EQ(m_main->getPromoLayer(), nullptr);
}

}  // namespace
