/*
 * Runs the promotion layer from request to closing against a loopback HTTP server and checks which
 * statuses it reports, what it downloads and saves, and how it reacts to touches and keys. A test
 * sets the JSON description the server will answer with, then start() creates the layer and pumps
 * frames until it is ready or has ended. After show(), frames() moves the animation on by fixed
 * steps, so its timing does not depend on the speed of the machine. The status callback clears
 * m_layer as soon as the layer closes or fails, and the tests read that null as proof that it
 * ended. The engine, HTTP client, configuration and host bridge are process-wide singletons, so
 * SetUp prepares them and TearDown puts them back for every test.
 */
#include "promo/AppOfADayLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Config.h"
#include "core/HostBridge.h"
#include "engine/base/RapidJson.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "promo/LoopbackHttpServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
// The height sets the picture scale the animation tests expect: 900 * 0.75 / 300 = 2.25 for the
// 300 high test picture.
const engine::Size kWindow{640.f, 900.f};

// Fills four bytes per pixel with one value and encodes them with the engine's own encoder, so
// only the size tells one test picture from another.
std::string pngOf(int width, int height) {
    engine::Image image;
    EXPECT_TRUE(image.initWithRawData(width, height, std::vector<std::uint8_t>(width * height * 4, 0xc0)));
    const auto bytes = image.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

using Description = std::map<std::string, std::string>;

// A promotion server on loopback, a fresh writable folder and key-value store, a running scene and
// a host whose URL opener only records. The owner's part is played by the test: statuses are
// recorded and the layer removed at PROMO_CLOSED and PROMO_FAILED, as the main scene does.
class AppOfADayLayerTest : public ::testing::Test {
protected:
    // The addresses in PROMO_URL and in the standard description are taken from the server only
    // after it has started, so both are set after start().
    void SetUp() override {
        engine::HttpClient::getInstance().setTimeoutSeconds(2.0);
        engine::FileUtils::getInstance().setWritablePath(m_folder.path());
        engine::UserDefault::purgeSharedUserDefault();
        // The handler runs on a server thread and reads m_body at each request, so a test can
        // change the description between two starts. The lock pairs with the one in
        // setDescription().
        m_server.server().Get("/quadrim/", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            response.set_content(m_body, "application/json");
        });
        m_server.serve("/picture.png", pngOf(200, 300), "image/png");
        m_server.serve("/confirm.png", pngOf(40, 20), "image/png");
        m_server.serve("/cancel.png", pngOf(40, 20), "image/png");
        m_server.serve("/other.png", pngOf(100, 100), "image/png");
        // The transfer succeeds and the content type claims a picture, so a failure with this
        // address can only come from reading the bytes as an image.
        m_server.serve("/text.png", "not a picture", "image/png");
        m_server.server().Get("/missing.png",
                              [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        ASSERT_TRUE(m_server.start());
        Config::getInstance().set("PROMO_URL", m_server.url("/"));
        setDescription(standard());

        auto& bridge = host::HostBridge::getInstance();
        bridge.registerMethod("openUrl", host::HostBridge::kOneText,
                              [this](const std::vector<std::string>& t) { m_opened.push_back(t.at(0)); });
        engine::Director::getInstance()->setFrameSize(kWindow);
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        engine::Director::getInstance()->mainLoop(0.f);
    }
    // The scene and its layer go first, while the client and the server they use still exist, then
    // the client, then the server. The bridge must be cleared because its openUrl function
    // captures this fixture, which is about to be destroyed.
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::HttpClient::getInstance().shutdown();
        m_server.stop();
        engine::HttpClient::getInstance().setTimeoutSeconds(10.0);
        host::HostBridge::getInstance().clear();
        Config::getInstance().reset();
        engine::UserDefault::purgeSharedUserDefault();
    }

    // A complete description: leaving out any one of these members makes the start fail. Tests
    // copy it and change only the member they are about.
    Description standard() const {
        return {{"type", "URL"},
                {"promo", "spring"},
                {"img_url", m_server.url("/picture.png")},
                {"animation_type", "FADEIN"},
                {"link", "https://example.org/spring"},
                {"click_area", "BUTTONS"},
                {"img_button_confirm_url", m_server.url("/confirm.png")},
                {"img_button_cancel_url", m_server.url("/cancel.png")}};
    }
    // Replaces the whole answer, which counts from the next request on. The JSON is built before
    // the lock is taken, so a server thread waits only for the assignment.
    void setDescription(const Description& description) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        for (const auto& [name, value] : description) {
            writer.Key(name.c_str());
            writer.String(value.c_str());
        }
        writer.EndObject();
        std::lock_guard lock(m_mutex);
        m_body = buffer.GetString();
    }

    // Creates the layer as the main scene does and runs frames until it is ready or has ended.
    AppOfADayLayer* start() {
        // Cleared at each start, so m_statuses.back() in a test that loops speaks of the current
        // round.
        m_statuses.clear();
        m_layer = AppOfADayLayer::createAppOfADay([this](APP_OF_A_DAY_STATUS status) {
            m_statuses.push_back(status);
            // A failure can be reported while createAppOfADay() is still running, before its
            // result reaches m_layer. With m_layer null it is only recorded here, and the check
            // after the call drops the ended layer.
            if ((status == PROMO_CLOSED || status == PROMO_FAILED) && m_layer != nullptr) {
                m_layer->removeFromParent();
                m_layer = nullptr;
            }
        });
        if (m_layer == nullptr || m_layer->hasEnded())
            return m_layer = nullptr;
        m_layer->setPosition(kWindow.width / 2.f, kWindow.height / 2.f);
        m_scene->addChild(m_layer, 100);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // m_layer is read again in each round because the callback may clear it inside mainLoop().
        // Frames of zero length let the responses be handled without using up animation time. The
        // deadline is real time and longer than the 2 second HTTP timeout from SetUp; when it
        // passes, the layer is returned in whatever status it has.
        while (m_layer != nullptr && m_layer->getStatus() != PROMO_READY &&
               std::chrono::steady_clock::now() < end) {
            engine::Director::getInstance()->mainLoop(0.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_layer;
    }
    // The small tolerance absorbs the rounding of repeated float additions, which could otherwise
    // add a frame: 0.5 seconds is meant to be 30 steps of 1/60, even if the sum after 30 falls
    // just short of 0.5.
    void frames(float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // Starts, shows and plays the show animation to its end.
    AppOfADayLayer* shown() {
        // Gives null both when the start failed and when two seconds of frames did not lead to
        // PROMO_SHOWN, so one assertion in the caller covers both.
        AppOfADayLayer* layer = start();
        if (layer == nullptr)
            return nullptr;
        layer->show();
        frames(2.f);
        return layer->getStatus() == PROMO_SHOWN ? layer : nullptr;
    }
    // Counts the three standard files only; requests for the description or for /other.png do not
    // change it.
    int pictureHits() {
        return m_server.hits("/picture.png") + m_server.hits("/confirm.png") + m_server.hits("/cancel.png");
    }
    bool onDisk(const char* name) const { return std::filesystem::exists(m_folder.file(name)); }
    // Begin and end carry the same touch id and position with no frame between them, so whatever
    // the tap causes has to happen inside these two calls.
    static void tap(engine::Vec2 at) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->handleTouchesBegin({{0, at}});
        dispatcher->handleTouchesEnd({{0, at}});
    }
    // A node's position is given in its parent's space, so the parent does the conversion; the
    // part must therefore have one.
    engine::Vec2 worldOf(engine::Node* part) const {
        return part->getParent()->convertToWorldSpace(part->getPosition());
    }

    test_support::TempFolder m_folder;
    test_support::LogCapture m_log;
    promo_test::LoopbackHttpServer m_server;
    // Guards m_body against the server threads. Both are declared after m_server and so destroyed
    // before it, which is why TearDown has to stop the server first.
    std::mutex m_mutex;
    std::string m_body;
    engine::Scene* m_scene = nullptr;
    AppOfADayLayer* m_layer = nullptr;  // weak: child of the scene until it ends
    std::vector<APP_OF_A_DAY_STATUS> m_statuses;
    std::vector<std::string> m_opened;
};

TEST_F(AppOfADayLayerTest, AFirstStartDownloadsEverythingOnceAndPreparesHidden) {
    AppOfADayLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    // Comparing the whole list also shows that nothing was reported before PROMO_READY and that it
    // came once.
    EXPECT_EQ(m_statuses, std::vector<APP_OF_A_DAY_STATUS>{PROMO_READY});
    EXPECT_EQ(m_server.hits("/picture.png"), 1);
    EXPECT_EQ(m_server.hits("/confirm.png"), 1);
    EXPECT_EQ(m_server.hits("/cancel.png"), 1);
    for (const char* name :
         {AppOfADayLayer::kImageFile, AppOfADayLayer::kConfirmButtonFile, AppOfADayLayer::kCancelButtonFile})
        EXPECT_TRUE(onDisk(name)) << name;
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey(AppOfADayLayer::kButtonsLoadedKey));
    EXPECT_FALSE(layer->getImage()->isVisible());
    EXPECT_FALSE(layer->getDimming()->isVisible());
    EXPECT_FALSE(layer->getConfirmButton()->isVisible());
    // Buttons are a 6.15th of the picture wide, near its bottom corners.
    EXPECT_NEAR(layer->getConfirmButton()->getBoundingBox().size.width, 200.f / 6.15f, 0.01f);
    // The picture is 200 wide, so 100 is its middle: confirm sits to the right of it and cancel to
    // the left.
    EXPECT_GT(layer->getConfirmButton()->getPositionX(), 100.f);
    EXPECT_LT(layer->getCancelButton()->getPositionX(), 100.f);
    // Nothing was written but the three fixed files and the key-value store.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
        // The key-value store is matched by prefix, so a companion file with a longer name is
        // accepted as well.
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == AppOfADayLayer::kImageFile || name == AppOfADayLayer::kConfirmButtonFile ||
                    name == AppOfADayLayer::kCancelButtonFile || name.rfind("UserDefault.xml", 0) == 0)
            << name;
    }
}

TEST_F(AppOfADayLayerTest, ASecondStartWithTheSamePromotionDownloadsNoPicture) {
    ASSERT_NE(shown(), nullptr);
    // Closing reports PROMO_CLOSED, and the callback then removes the layer and clears m_layer, so
    // the next start begins with an empty scene.
    m_layer->close();
    const int before = pictureHits();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(pictureHits(), before);
    // The description is requested at each start; only the pictures are reused.
    EXPECT_EQ(m_server.hits("/quadrim/"), 2);

    // A new promotion fetches its picture again but keeps the buttons.
    Description next = standard();
    next["promo"] = "summer";
    next["img_url"] = m_server.url("/other.png");
    setDescription(next);
    m_layer->removeFromParent();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(m_server.hits("/other.png"), 1);
    // /other.png is not part of this count, so an unchanged value means that neither button was
    // fetched again.
    EXPECT_EQ(pictureHits(), before);
    // The new picture is 100 wide and the old one 200, so this shows that the saved file was
    // replaced and not merely downloaded.
    EXPECT_EQ(m_layer->getImage()->getContentSize().width, 100.f);
}

TEST_F(AppOfADayLayerTest, EveryMissingMemberFailsWithoutDownloadingAPicture) {
    for (const auto& [member, value] : standard()) {
        SCOPED_TRACE(member);
        Description description = standard();
        description.erase(member);
        setDescription(description);
        EXPECT_EQ(start(), nullptr);
        EXPECT_EQ(m_statuses.back(), PROMO_FAILED);
    }
    // Hits add up over the rounds, so this one check covers each of the missing members.
    EXPECT_EQ(pictureHits(), 0);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
}

// Each failure ends in PROMO_FAILED with nothing on screen and no link opened.
TEST_F(AppOfADayLayerTest, FailuresAtEachStepEndTheLayer) {
    const struct {
        const char* name;
        const char* member;
        std::string value;
    } cases[] = {
        {"another type", "type", "APP"},
        {"picture missing", "img_url", m_server.url("/missing.png")},
        {"picture not a picture", "img_url", m_server.url("/text.png")},
        {"confirm button missing", "img_button_confirm_url", m_server.url("/missing.png")},
        {"cancel button missing", "img_button_cancel_url", m_server.url("/missing.png")},
        {"picture on another scheme", "img_url", "file:///etc/hostname"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A flag left set by an earlier case would let the button cases reuse saved files and
        // never ask for the missing address.
        engine::UserDefault::getInstance().setBoolForKey(AppOfADayLayer::kButtonsLoadedKey, false);
        Description description = standard();
        description[c.member] = c.value;
        setDescription(description);
        EXPECT_EQ(start(), nullptr);
        ASSERT_FALSE(m_statuses.empty());
        EXPECT_EQ(m_statuses.back(), PROMO_FAILED);
        EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    }
    EXPECT_TRUE(m_opened.empty());
    // Both button cases keep the good picture address, so zero hits means that a failed button
    // ends the start before the picture is requested.
    EXPECT_EQ(m_server.hits("/picture.png"), 0);
}

TEST_F(AppOfADayLayerTest, WithoutAServerAddressNothingIsRequested) {
    Config::getInstance().set("PROMO_URL", "");
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(m_statuses, std::vector<APP_OF_A_DAY_STATUS>{PROMO_FAILED});
    EXPECT_EQ(m_server.hits("/quadrim/"), 0);
    EXPECT_EQ(engine::HttpClient::getInstance().pendingCount(), 0u);
}

// The checks fall at 0.2, 0.55 and 1.55 seconds after show(): first the dimming is complete, then
// the picture is opaque while the buttons are still transparent, and last the buttons are opaque
// and the status changes. The promotion's name is in the store by then.
TEST_F(AppOfADayLayerTest, TheFadeInEndsShownAfterOneAndAHalfSeconds) {
    AppOfADayLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    layer->show();
    const float scale = kWindow.height * 0.75f / 300.f;
    frames(0.2f);
    EXPECT_EQ(layer->getDimming()->getOpacity(), AppOfADayLayer::kDimmingOpacity);
    frames(0.35f);
    EXPECT_EQ(layer->getImage()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(layer->getImage()->getScale(), scale);
    EXPECT_EQ(layer->getConfirmButton()->getOpacity(), 0);
    EXPECT_EQ(layer->getStatus(), PROMO_READY);
    frames(1.f);
    EXPECT_EQ(layer->getStatus(), PROMO_SHOWN);
    EXPECT_EQ(layer->getConfirmButton()->getOpacity(), 255);
    EXPECT_EQ(layer->getCancelButton()->getOpacity(), 255);
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey(AppOfADayLayer::kLastPromoKey), "spring");
}

TEST_F(AppOfADayLayerTest, ThePopEndsAtItsScaleAndShowsTheButtonsLater) {
    Description description = standard();
    description["animation_type"] = "POP";
    setDescription(description);
    AppOfADayLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    layer->show();
    const float scale = kWindow.height * 0.75f / 300.f;
    // Read before any frame has run, so show() itself must set the starting scale: half of 2.25,
    // which is 1.125.
    EXPECT_FLOAT_EQ(layer->getImage()->getScale(), scale * 0.5f);
    frames(0.5f);
    // Unlike the fade, the pop reports PROMO_SHOWN while the buttons are still hidden; they are
    // checked again at 1.45 seconds.
    EXPECT_EQ(layer->getStatus(), PROMO_SHOWN);
    EXPECT_FLOAT_EQ(layer->getImage()->getScale(), scale);
    EXPECT_EQ(layer->getImage()->getOpacity(), 255);
    EXPECT_FALSE(layer->getConfirmButton()->isVisible());
    frames(0.95f);
    EXPECT_TRUE(layer->getConfirmButton()->isVisible());
    EXPECT_EQ(layer->getConfirmButton()->getOpacity(), 255);
    EXPECT_EQ(layer->getCancelButton()->getOpacity(), 255);
}

TEST_F(AppOfADayLayerTest, TouchesConfirmOrCancelByWhereTheyLand) {
    enum Where { ConfirmButton, CancelButton, PictureMiddle, Outside };
    // With FULL the picture itself confirms, yet the cancel button lying on it must still cancel;
    // the last case holds that order.
    const struct {
        const char* name;
        const char* clickArea;
        Where where;
        bool opens;
        bool closes;
    } cases[] = {
        {"confirm button", "BUTTONS", ConfirmButton, true, true},
        {"cancel button", "BUTTONS", CancelButton, false, true},
        {"picture, buttons only", "BUTTONS", PictureMiddle, false, false},
        {"outside", "BUTTONS", Outside, false, true},
        {"picture, full area", "FULL", PictureMiddle, true, true},
        {"cancel button, full area", "FULL", CancelButton, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_opened.clear();
        // Overwrites the name stored when the previous round was shown, which would otherwise
        // equal the promotion this round offers.
        engine::UserDefault::getInstance().setStringForKey(AppOfADayLayer::kLastPromoKey, "");
        Description description = standard();
        description["click_area"] = c.clickArea;
        setDescription(description);
        AppOfADayLayer* layer = shown();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->isFullArea(), std::string(c.clickArea) == "FULL");
        // At scale 2.25 the picture is 675 high, so a point 60 away from its position still lies
        // on it and clear of the buttons near the bottom corners. The point (5, 5) is in a corner
        // of the window, beside the picture.
        const engine::Vec2 at = c.where == ConfirmButton  ? worldOf(layer->getConfirmButton())
                                : c.where == CancelButton ? worldOf(layer->getCancelButton())
                                : c.where == PictureMiddle
                                    ? worldOf(layer->getImage()) + engine::Vec2(0.f, 60.f)
                                    : engine::Vec2(5.f, 5.f);
        tap(at);
        EXPECT_EQ(m_opened, c.opens ? std::vector<std::string>{"https://example.org/spring"}
                                    : std::vector<std::string>{});
        // Once the tap has closed the promotion, the local layer pointer must not be used any
        // more; m_layer, cleared by the callback, tells whether it is still there.
        EXPECT_EQ(m_layer == nullptr, c.closes);
        if (c.closes) {
            EXPECT_EQ(m_statuses.back(), PROMO_CLOSED);
        }
        // A tap on the picture with BUTTONS leaves the promotion open, so it is removed by hand
        // before the next round adds its own.
        if (m_layer != nullptr) {
            m_layer->removeFromParent();
            m_layer = nullptr;
        }
    }
}

TEST_F(AppOfADayLayerTest, APressedButtonGrowsAndARestoredOneShrinks) {
    AppOfADayLayer* layer = shown();
    ASSERT_NE(layer, nullptr);
    const float resting = layer->getCancelButton()->getScale();
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->handleTouchesBegin({{0, worldOf(layer->getCancelButton())}});
    EXPECT_FLOAT_EQ(layer->getCancelButton()->getScale(), resting * 1.1f);
    // Both button pictures are 40 by 20 and so rest at the same scale, which lets the cancel
    // button's value serve for the confirm button too.
    EXPECT_FLOAT_EQ(layer->getConfirmButton()->getScale(), resting);
    // The touch starts on the cancel button and ends outside the picture, which still closes the
    // promotion.
    dispatcher->handleTouchesEnd({{0, engine::Vec2(5.f, 5.f)}});
    EXPECT_EQ(m_layer, nullptr);
}

TEST_F(AppOfADayLayerTest, BackAndMenuKeysCloseOnlyAShownPromotion) {
    for (const engine::KeyCode key : {engine::KeyCode::BACK, engine::KeyCode::MENU}) {
        SCOPED_TRACE(static_cast<int>(key));
        engine::UserDefault::getInstance().setStringForKey(AppOfADayLayer::kLastPromoKey, "");
        ASSERT_NE(start(), nullptr);
        engine::Director::getInstance()->getEventDispatcher()->dispatchKeyEvent(key, false);
        EXPECT_EQ(m_layer->getStatus(), PROMO_READY);  // not shown yet: the key is not the promotion's
        m_layer->show();
        frames(2.f);
        ASSERT_EQ(m_layer->getStatus(), PROMO_SHOWN);
        engine::Director::getInstance()->getEventDispatcher()->dispatchKeyEvent(key, false);
        EXPECT_EQ(m_layer, nullptr);
        EXPECT_EQ(m_statuses.back(), PROMO_CLOSED);
    }
    EXPECT_TRUE(m_opened.empty());
}

// Such a link does not stop the promotion from being prepared and shown; it is refused at
// confirm(), which closes the layer all the same. m_opened is not cleared between rounds, so the
// check at the end covers each link.
TEST_F(AppOfADayLayerTest, ALinkOnAnotherSchemeIsNeverOpened) {
    for (const std::string link : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", ""}) {
        SCOPED_TRACE(link);
        engine::UserDefault::getInstance().setStringForKey(AppOfADayLayer::kLastPromoKey, "");
        Description description = standard();
        description["link"] = link;
        setDescription(description);
        AppOfADayLayer* layer = shown();
        ASSERT_NE(layer, nullptr);
        layer->confirm();
        EXPECT_EQ(m_layer, nullptr);
    }
    EXPECT_TRUE(m_opened.empty());
}

}  // namespace
