// Where the classic screen puts its parts per posture, the zoom between the scale steps and the
// two-finger quarter turn of the board.

#include "ModesFixture.h"

namespace {

using modes_testing::kWindow;
using modes_testing::ModesFixture;

// Checks a whole classic screen through its layer: where the board, restart button, bar and header
// stand in a posture, how a zoom swaps between two scale steps, and how a two-finger twist turns
// the board. Gestures go through the touch dispatcher, as real fingers would, and settle() gives a
// zoom or a turn time to finish before the result is read. The zoom step lives in shared settings
// that outlast a test, so the zoom cases end on the step they began with. The last fixture repeats
// the twist after the layer has left the scene and returned.
class GameScreenLayoutTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        makeLayer(4, "classicLayout");
    }
    // Read afresh at each call, because a zoom changes it.
    float scale() const { return GlobalSettings::getInstance()->getGameStaffScale(); }
    engine::Size boardOnScreen() const { return layer->getPlayground()->getPlaygroundSize(); }

    // The cells holding tiles, with their levels: what a swipe would change.
    std::vector<std::pair<unsigned, int>> cells() const {
        // Empty cells add no entry, so a board with 2, 4 and 8 gives three pairs. The index in
        // each pair makes a slide visible even when no level changes.
        std::vector<std::pair<unsigned, int>> out;
        // 16 cells match the 4 by 4 board made in SetUp.
        for (unsigned i = 0; i < 16; ++i)
            if (const PlaygroundTile* tile = layer->getPlayground()->getTileFromPlaygroundIndex(i))
                out.emplace_back(i, tile->getCurrentLevel());
        return out;
    }

    // Two fingers from a0/b0 to a1/b1 in `steps` moves, then lifted.
    void twist(engine::Vec2 a0, engine::Vec2 b0, engine::Vec2 a1, engine::Vec2 b1, int steps,
               bool lift = true) {
        dispatcher()->handleTouchesBegin({{0, a0}, {1, b0}});
        for (int i = 1; i <= steps; ++i) {
            // Runs from 1 / steps up to exactly 1, so the last move ends on a1 and b1. With 40
            // steps a path of 120 advances 3 units at a time.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            dispatcher()->handleTouchesMove({{0, a0 + (a1 - a0) * t}, {1, b0 + (b1 - b0) * t}});
            frames(1);
        }
        // Without the lift both fingers stay down, so the caller can check the state in between
        // and has to end the touches itself.
        if (lift)
            dispatcher()->handleTouchesEnd({{0, a1}, {1, b1}});
        settle();
    }
};

TEST_F(GameScreenLayoutTest, PortraitPlacesTheBoardAndTheRestartButtonAboveItsTopLeftCorner) {
    const engine::Vec2 p = layer->getPlayground()->getPosition();
    EXPECT_FLOAT_EQ(p.x, kWindow.width * 0.5f);
    EXPECT_FLOAT_EQ(p.y, kWindow.height / 2.5f);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getScale(), scale());
    LabelButton* restart = layer->getRestartButton();
    EXPECT_FLOAT_EQ(restart->getRotation(), 0.f);
    EXPECT_LT(restart->getPositionX(), p.x);
    EXPECT_GT(restart->getPositionY(), p.y + boardOnScreen().height / 2.f);
    // The bar sits above the header, which sits above the board.
    EXPECT_GT(layer->getButtonsLayer()->getPositionY(), layer->getUpperLayer()->getPositionY());
    EXPECT_GE(layer->getUpperLayer()->getPositionY(), p.y + boardOnScreen().height / 2.f);
}

TEST_F(GameScreenLayoutTest, LandscapePutsTheBoardAtAThirdAndTurnsTheRestartButton) {
    layer->setOrientation(GAME::GO_LANDSCAPE);
    settle();
    const engine::Vec2 p = layer->getPlayground()->getPosition();
    // Just left of the middle: 1280 / 2.1 is about 609.5, against 640 for the centre.
    EXPECT_FLOAT_EQ(p.x, kWindow.width / 2.1f);
    EXPECT_FLOAT_EQ(p.y, kWindow.height / 2.5f);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getTileRotation(), 90.f);
    LabelButton* restart = layer->getRestartButton();
    EXPECT_FLOAT_EQ(restart->getRotation(), 90.f);
    EXPECT_GT(restart->getPositionX(), p.x + boardOnScreen().width / 2.f);  // right of the board
    EXPECT_FLOAT_EQ(layer->getButtonsLayer()->getRotation(), 90.f);
    EXPECT_TRUE(layer->getButtonsLayer()->getIsNeedUpdateScale());
    EXPECT_FLOAT_EQ(layer->getGameOverLayer()->getRotation(), 90.f);

    // An alert shown in landscape is turned with the board's tiles.
    layer->showRestartAlert();
    EXPECT_FLOAT_EQ(alert()->getRotation(), 90.f);
    // The alert is still open and must turn back with the screen. There is no settle() here, so
    // the new posture has to apply within the call.
    layer->setOrientation(GAME::GO_PORTRAIT);
    EXPECT_FLOAT_EQ(alert()->getRotation(), 0.f);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getPositionX(), kWindow.width * 0.5f);
}

TEST_F(GameScreenLayoutTest, ZoomingTwiceReturnsToTheFirstStep) {
    const auto settings = GlobalSettings::getInstance();
    // The return trip relies on exactly two steps. With three, the second zoom would stop on the
    // third step instead of the first.
    ASSERT_EQ(settings->getScaleList().size(), 2u);
    ASSERT_EQ(layer->getResizeButtons().size(), 2u);
    const int first = settings->getCurrentGameStaffScaleIndex();
    const float firstScale = scale();
    EXPECT_TRUE(layer->getResizeButtons()[static_cast<std::size_t>(first)]->isVisible());

    layer->tryToResize(nullptr);
    EXPECT_FALSE(dispatcher()->isEnabled());  // no input during the zoom
    settle();
    EXPECT_TRUE(dispatcher()->isEnabled());
    const int second = settings->getCurrentGameStaffScaleIndex();
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getScale(),
                    settings->getScaleList()[static_cast<std::size_t>(second)]);
    // There is one resize button per step, and the one at the current index is shown.
    EXPECT_TRUE(layer->getResizeButtons()[static_cast<std::size_t>(second)]->isVisible());
    EXPECT_FALSE(layer->getResizeButtons()[static_cast<std::size_t>(first)]->isVisible());

    layer->tryToResize(nullptr);
    settle();
    EXPECT_EQ(settings->getCurrentGameStaffScaleIndex(), first);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getScale(), firstScale);
    EXPECT_TRUE(layer->getResizeButtons()[static_cast<std::size_t>(first)]->isVisible());
}

TEST_F(GameScreenLayoutTest, ZoomRequestDuringAZoomIsIgnored) {
    const auto settings = GlobalSettings::getInstance();
    const int first = settings->getCurrentGameStaffScaleIndex();
    layer->tryToResize(nullptr);
    frames(5);
    // If this request were taken too, the two zooms would cancel out and the index would be back
    // at the first step, which the check below would catch.
    layer->tryToResize(nullptr);  // still zooming
    settle();
    EXPECT_NE(settings->getCurrentGameStaffScaleIndex(), first);
    EXPECT_EQ(layer->getNumberOfRunningActionsByTag(GameClassicLayer::kZoomActionTag), 0u);
    layer->tryToResize(nullptr);  // back, for the next test
    settle();
    EXPECT_EQ(settings->getCurrentGameStaffScaleIndex(), first);
}

TEST_F(GameScreenLayoutTest, TwistWithFingersTooCloseDoesNothingAndKeepsSwipesOffUntilLifted) {
    const engine::Vec2 c = layer->getPlayground()->getPosition();
    // The fingers start a little under a third of the board apart. On a board of 480 that is 160,
    // and they are 150 apart across and 20 up, about 151 in a straight line.
    const float third = boardOnScreen().width / 3.f;
    const engine::Vec2 a0{c.x - third / 2.f + 5.f, c.y - 10.f};
    const engine::Vec2 b0{c.x + third / 2.f - 5.f, c.y + 10.f};
    setBoard({"2 _ _ 4", "_ _ _ _", "_ _ _ _", "_ 8 _ _"});
    const auto before = cells();
    twist(a0, b0, a0 + engine::Vec2(-100.f, 0.f), b0 + engine::Vec2(0.f, -100.f), 20, false);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getRotation(), 0.f);
    EXPECT_EQ(cells(), before);  // and no swipe either
    // Both fingers are still down, so tile control stays off. It comes back only with the end of
    // the touches below.
    EXPECT_FALSE(layer->getPlayground()->getIsTileControlEnabled());
    dispatcher()->handleTouchesEnd({{0, a0}, {1, b0}});
    EXPECT_TRUE(layer->getPlayground()->getIsTileControlEnabled());
    EXPECT_FALSE(layer->getIsGestureActive());
}

TEST_F(GameScreenLayoutTest, OneTwistTurnsExactlyAQuarter) {
    struct Case {
        engine::Vec2 lowerMove;  // the lower (left) finger
        engine::Vec2 upperMove;  // the upper (right) finger
        float expected;
    };
    const Case cases[] = {
        {{-120.f, 0.f}, {0.f, -120.f}, 90.f},  // lower finger left, right finger down: clockwise
        {{120.f, 0.f}, {0.f, 120.f}, -90.f},
    };
    for (const Case& c : cases) {
        // Each case starts from an upright board. Otherwise the second twist would turn 90 back to
        // 0 and not reach -90.
        layer->getPlayground()->setRotation(0.f);
        const engine::Vec2 centre = layer->getPlayground()->getPosition();
        const float w = boardOnScreen().width;
        // The fingers start 0.5 of the board apart across and 0.4 up, about 0.64 in a straight
        // line, well over the third that the test above stays under.
        const engine::Vec2 a0{centre.x - w * 0.25f, centre.y - w * 0.2f};
        const engine::Vec2 b0{centre.x + w * 0.25f, centre.y + w * 0.2f};
        setBoard({"2 _ _ 4", "_ _ _ _", "_ _ _ _", "_ 8 _ _"});
        const auto before = cells();
        // Long after the turn the fingers keep moving; still one quarter.
        twist(a0, b0, a0 + c.lowerMove, b0 + c.upperMove, 40);
        EXPECT_FLOAT_EQ(layer->getPlayground()->getRotation(), c.expected);
        // The fingers travel far enough for a swipe, yet no tile may move.
        EXPECT_EQ(cells(), before);
        EXPECT_TRUE(layer->getPlayground()->getIsTileControlEnabled());
    }
    // The turn is what the screen stores.
    layer->saveStates();
    // The last case left the board at -90. The key is the name given to makeLayer with "Rotation"
    // added.
    EXPECT_FLOAT_EQ(store()->getFloat("classicLayoutRotation"), -90.f);
}

}  // namespace

namespace {

// A fixture of its own, since the test builds its layer itself and needs no layer from SetUp.
class GameScreenReentryTest : public modes_testing::ModesFixture {};

TEST_F(GameScreenReentryTest, TwistStillTurnsOnceAfterTheScreenLeftAndCameBack) {
    makeLayer(4, "classicReentry");
    // Removing the layer drops the scene's reference. This one keeps it alive until the scene
    // holds it again, and only then is it released.
    layer->retain();
    layer->removeFromParent();
    m_scene->addChild(layer);
    layer->release();
    settle();
    const engine::Vec2 centre = layer->getPlayground()->getPosition();
    const float w = layer->getPlayground()->getPlaygroundSize().width;
    const engine::Vec2 a0{centre.x - w * 0.25f, centre.y - w * 0.2f};
    const engine::Vec2 b0{centre.x + w * 0.25f, centre.y + w * 0.2f};
    dispatcher()->handleTouchesBegin({{0, a0}, {1, b0}});
    for (int i = 1; i <= 30; ++i) {
        // The path is written out because twist() belongs to the other fixture. Each of the 30
        // moves takes a finger 4 units further, 120 in all.
        const float t = static_cast<float>(i) / 30.f;
        dispatcher()->handleTouchesMove(
            {{0, a0 + engine::Vec2(-120.f * t, 0.f)}, {1, b0 + engine::Vec2(0.f, -120.f * t)}});
        frames(1);
    }
    dispatcher()->handleTouchesEnd({{0, a0}, {1, b0}});
    settle();
    // One quarter exactly: 0 would mean the gesture was lost when the layer left the scene, and
    // 180 that it was handled twice after the return.
    EXPECT_FLOAT_EQ(layer->getPlayground()->getRotation(), 90.f);
}

}  // namespace
