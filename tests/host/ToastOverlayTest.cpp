/*
 * Runs the toast overlay inside a real engine Director, stepping its main loop by hand so that
 * show and fade times pass in simulated frames. The overlay is installed as the Director's overlay
 * node, either by presenting a text or by asking for the instance, and later messages reuse that
 * node. The resource root and the window size have to be set before the overlay is made. The
 * checks cover the box's size and place, the fade, the restart on a new message and the shortening
 * of long texts.
 */
#include "host/ToastOverlay.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/nodes/Director.h"
#include "engine/platform/FileUtils.h"

namespace host {
namespace {

class ToastOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(std::string(QUADRIM_BUILD_DIR) + "/assets");
        // The expected numbers below follow from this size: centre x is 540 / 2 = 270, and the
        // lower half ends at 960 / 2 = 480.
        engine::Director::getInstance()->setFrameSize({540.f, 960.f});
    }
    // The Director owns the installed overlay, so destroying it lets the next test start with no
    // toast showing.
    void TearDown() override { engine::Director::destroyInstance(); }

    static void advance(float seconds) {
        // Runs whole frames until the sum reaches the requested time, so it can overshoot by up to
        // about one frame (0.017 s). The 0.1 s margins in the tests absorb that.
        for (float t = 0.f; t < seconds; t += 1.f / 60.f)
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
    }
};

TEST_F(ToastOverlayTest, PresentInstallsOneOverlayAndShowsTheText) {
    ToastOverlay::present("Game data was corrupted!");
    auto* overlay = dynamic_cast<ToastOverlay*>(engine::Director::getInstance()->getOverlayNode());
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->getLabel()->getString(), "Game data was corrupted!");
    // The fonts are generated with the build's assets; a build of this test alone may lack them.
    if (std::filesystem::exists(std::string(QUADRIM_BUILD_DIR) + "/assets/" + ToastOverlay::kDefaultFont)) {
        EXPECT_TRUE(overlay->getLabel()->hasFont());
        EXPECT_GT(overlay->getLabel()->getGlyphQuadCount(), 10u);
    }

    // The box wraps the text with padding, centred near the bottom of the window.
    const engine::Size size = overlay->getContentSize();
    EXPECT_GE(size.width, overlay->getLabel()->getContentSize().width + 2.f * ToastOverlay::kPadding);
    EXPECT_LE(size.width, 540.f);
    EXPECT_FLOAT_EQ(overlay->getPosition().x, 270.f);
    EXPECT_LT(overlay->getPosition().y, 480.f);
    EXPECT_EQ(overlay->getBox()->getContentSize(), size);

    ToastOverlay::present("second");
    EXPECT_EQ(engine::Director::getInstance()->getOverlayNode(), overlay);
    EXPECT_EQ(overlay->getLabel()->getString(), "second");
}

TEST_F(ToastOverlayTest, FadesOutAfterAFewSeconds) {
    ToastOverlay* overlay = ToastOverlay::getOrInstall();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isShowing());
    overlay->show("hello");

    advance(ToastOverlay::kShowSeconds - 0.1f);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->getOpacity(), 255);

    // The clock now stands at the show time plus half the fade, plus any frame overshoot, so the
    // opacity must be partly down.
    advance(ToastOverlay::kFadeSeconds / 2.f + 0.1f);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_LT(overlay->getOpacity(), 255);
    EXPECT_LT(overlay->getLabel()->getDisplayedOpacity(), 255);  // the text fades with the box

    advance(ToastOverlay::kFadeSeconds);
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(ToastOverlayTest, NewMessageRestartsTheClock) {
    ToastOverlay* overlay = ToastOverlay::getOrInstall();
    ASSERT_NE(overlay, nullptr);
    overlay->show("first");
    // The first toast is halfway through its fade here, so the second must restore full opacity as
    // well as restart the timer.
    advance(ToastOverlay::kShowSeconds + ToastOverlay::kFadeSeconds / 2.f);
    overlay->show("second");
    EXPECT_EQ(overlay->getOpacity(), 255);
    advance(ToastOverlay::kShowSeconds - 0.1f);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->getOpacity(), 255);
}

TEST_F(ToastOverlayTest, LongTextsAreCutAtACharacterBoundary) {
    EXPECT_EQ(ToastOverlay::shortened("short"), "short");
    const std::string exact(ToastOverlay::kMaxShownBytes, 'a');
    EXPECT_EQ(ToastOverlay::shortened(exact), exact);

    std::string euros;
    while (euros.size() <= 2 * ToastOverlay::kMaxShownBytes)
        euros += "\xE2\x82\xAC";  // three bytes each
    const std::string cut = ToastOverlay::shortened(euros);
    EXPECT_LE(cut.size(), ToastOverlay::kMaxShownBytes);
    ASSERT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ((cut.size() - 3) % 3, 0u);  // whole characters only
    EXPECT_EQ(euros.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0);

    ToastOverlay* overlay = ToastOverlay::getOrInstall();
    ASSERT_NE(overlay, nullptr);
    // One unbroken run of letters offers no space to wrap at, yet the box must still fit the 540
    // wide window.
    overlay->show(std::string(100000, 'x'));
    EXPECT_LE(overlay->getLabel()->getString().size(), ToastOverlay::kMaxShownBytes);
    EXPECT_LE(overlay->getContentSize().width, 540.f);
}

}  // namespace
}  // namespace host
