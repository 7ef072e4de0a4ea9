// GameScreenZoom on its own: a tap on the zoom button played frame by frame, input held off for
// the zoom's duration, requests during a zoom, and the button that shows for each scale step.

#include <utility>
#include <vector>

#include "ModesFixture.h"
#include "modes/GameScreenZoom.h"

namespace {

using modes_testing::ModesFixture;

class GameScreenZoomTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        settings = GlobalSettings::getInstance();
        ASSERT_EQ(settings->getScaleList().size(), 2u);  // the fixture's window has two steps
        firstStep = settings->getCurrentGameStaffScaleIndex();
        screen = engine::Layer::create();
        m_scene->addChild(screen);
        zoom.attach(
            screen, [this](float duration, float scale) { animations.emplace_back(duration, scale); },
            [this] { ++settled; });
        zoom.createButtons(settings->getGameStaffScale(), [this](engine::Ref*) { zoom.zoom(); });
        const engine::Director* director = engine::Director::getInstance();
        zoom.placeButtons(GAME::GO_PORTRAIT, {director->getVisibleOrigin(), director->getVisibleSize()});
    }
    void TearDown() override {
        // The step is global: leave it where the other tests expect it.
        while (settings->getCurrentGameStaffScaleIndex() != firstStep)
            settings->getNextGameStaffScale();
        ModesFixture::TearDown();
    }

    SpriteButton* shown() const {
        SpriteButton* out = nullptr;
        for (const auto& button : zoom.getButtons())
            if (button->isVisible()) {
                EXPECT_EQ(out, nullptr) << "two zoom buttons show";
                out = button.get();
            }
        return out;
    }
    // A finger down and up on the button, as a player taps it.
    void tap(const SpriteButton* button) {
        const engine::Vec2 at = button->getPosition();
        dispatcher()->handleTouchesBegin({{0, at}});
        frames(1);
        dispatcher()->handleTouchesEnd({{0, at}});
    }

    std::shared_ptr<GlobalSettings> settings;
    int firstStep = 0;
    engine::Layer* screen = nullptr;  // weak: the scene retains it
    GameScreenZoom zoom;
    std::vector<std::pair<float, float>> animations;  // (duration, scale) per zoom started
    int settled = 0;
};

TEST_F(GameScreenZoomTest, TapZoomsToTheNextStepWithInputOffUntilItEnds) {
    const std::vector<float>& steps = settings->getScaleList();
    ASSERT_EQ(zoom.getButtons().size(), 2u);
    SpriteButton* zoomIn = zoom.getButtons()[0].get();
    SpriteButton* zoomOut = zoom.getButtons()[1].get();
    EXPECT_EQ(zoomIn->getLocalZOrder(), GameScreenZoom::kFirstButtonZOrder);
    EXPECT_EQ(zoomOut->getLocalZOrder(), GameScreenZoom::kFirstButtonZOrder + 1);
    SpriteButton* before = shown();
    ASSERT_EQ(before, zoom.getButtons()[static_cast<std::size_t>(firstStep)].get());
    // Bottom-right corner, upright.
    EXPECT_GT(before->getPositionX(), modes_testing::kWindow.width / 2.f);
    EXPECT_LT(before->getPositionY(), modes_testing::kWindow.height / 4.f);

    tap(before);
    const int nextStep = (firstStep + 1) % 2;
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_FLOAT_EQ(animations[0].first, GameScreenZoom::kDuration);
    EXPECT_FLOAT_EQ(animations[0].second, steps[static_cast<std::size_t>(nextStep)]);
    EXPECT_EQ(settings->getCurrentGameStaffScaleIndex(), nextStep);
    EXPECT_EQ(shown(), zoom.getButtons()[static_cast<std::size_t>(nextStep)].get());

    // Frame by frame: input stays off and nothing settles before the zoom's time is up.
    int frame = 0;
    while (settled == 0 && frame < 60) {
        EXPECT_TRUE(zoom.isZooming()) << frame;
        EXPECT_FALSE(dispatcher()->isEnabled()) << frame;
        EXPECT_EQ(screen->getNumberOfRunningActionsByTag(GameScreenZoom::kActionTag), 1u);
        frames(1);
        ++frame;
    }
    EXPECT_GE(static_cast<float>(frame) * modes_testing::kFrame, GameScreenZoom::kDuration);
    EXPECT_LE(static_cast<float>(frame - 1) * modes_testing::kFrame, GameScreenZoom::kDuration);
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_FALSE(zoom.isZooming());

    // The other button takes the screen back to the first step.
    tap(shown());
    frames(20);
    EXPECT_EQ(animations.size(), 2u);
    EXPECT_EQ(settled, 2);
    EXPECT_EQ(settings->getCurrentGameStaffScaleIndex(), firstStep);
    EXPECT_EQ(shown(), before);
}

TEST_F(GameScreenZoomTest, RequestsDuringAZoomAndTouchesOnDisabledButtonsAreIgnored) {
    tap(shown());
    frames(3);
    EXPECT_FALSE(zoom.zoom());  // still zooming
    tap(shown());               // input is off: the tap goes nowhere
    frames(20);
    EXPECT_EQ(animations.size(), 1u);
    EXPECT_EQ(settled, 1);

    // A covered screen's buttons take no tap.
    zoom.setButtonsEnabled(false);
    tap(shown());
    frames(20);
    EXPECT_EQ(animations.size(), 1u);
    zoom.setButtonsEnabled(true);
    tap(shown());
    frames(20);
    EXPECT_EQ(animations.size(), 2u);
}

TEST_F(GameScreenZoomTest, InputThatWasOffBeforeTheZoomStaysOff) {
    dispatcher()->setEnabled(false);  // a screen slide holds input
    EXPECT_TRUE(zoom.zoom());
    frames(20);
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(dispatcher()->isEnabled());
    dispatcher()->setEnabled(true);
    EXPECT_TRUE(zoom.zoom());  // back to the first step
    frames(20);
    EXPECT_TRUE(dispatcher()->isEnabled());
}

TEST_F(GameScreenZoomTest, ButtonsMoveToTheBottomLeftCornerLyingAndStayForOtherValues) {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Rect visible{director->getVisibleOrigin(), director->getVisibleSize()};
    SpriteButton* button = shown();
    ASSERT_NE(button, nullptr);
    const engine::Size size = button->getContentSize();
    struct Case {
        int orientation;
        float x;
    };
    const Case cases[] = {
        {GAME::GO_LANDSCAPE, size.width / 1.25f},
        {GAME::GO_PORTRAIT_FLIPPED, visible.origin.x + visible.size.width - size.width / 1.25f},
        {GAME::GO_LANDSCAPE_FLIPPED, size.width / 1.25f},
        {GAME::GO_NONE, size.width / 1.25f},  // no posture: left where it was
    };
    for (const Case& c : cases) {
        zoom.placeButtons(c.orientation, visible);
        EXPECT_FLOAT_EQ(button->getPositionX(), c.x) << c.orientation;
        EXPECT_FLOAT_EQ(button->getPositionY(), visible.origin.y + size.height / 1.25f) << c.orientation;
    }
}

TEST_F(GameScreenZoomTest, ForgottenButtonsStayOnTheScreenButLeaveTheList) {
    const std::size_t children = screen->getChildrenCount();
    zoom.forgetButtons();
    EXPECT_TRUE(zoom.getButtons().empty());
    EXPECT_EQ(screen->getChildrenCount(), children);
    zoom.placeButtons(GAME::GO_PORTRAIT, {});  // nothing to place
}

}  // namespace
