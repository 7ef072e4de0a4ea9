// BoardTwistGesture on a bare screen with a board: two-finger touch sequences played frame by
// frame, the direction per posture, the twists that must not turn the board, and the board's swipes
// held off while two fingers are down.

#include <utility>
#include <vector>

#include "ModesFixture.h"
#include "engine/base/Ref.h"
#include "modes/BoardTwistGesture.h"
#include "modes/RootGameLayer.h"

namespace {

using modes_testing::ModesFixture;
using Snapshot = std::vector<std::pair<unsigned, int>>;  // (cell, level) of every tile

class BoardTwistGestureTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        screen = engine::makeAutoreleased<RootGameLayer>();
        ASSERT_NE(screen, nullptr);
        screen->enabledGameLayer();
        board = Playground::createPlayground(4, 4);
        ASSERT_NE(board, nullptr);
        board->setPosition(modes_testing::kWindow.width / 2.f, modes_testing::kWindow.height / 2.5f);
        board->enableTilesControl();
        screen->addChild(board, 1);
        m_scene->addChild(screen);
        twist.attach(screen, board);
        twist.listen();
        settle();
        centre = board->getPosition();
        width = board->getPlaygroundSize().width;
        swipe = GlobalSettings::getInstance()->getPlaygroundSwipeSensValue();
        // Tiles a stray swipe would move.
        board->destroyAllTiles();
        board->addTile(0, static_cast<TileValue>(1));
        board->addTile(15, static_cast<TileValue>(2));
        board->addTile(6, static_cast<TileValue>(3));
        board->updateStats();
    }

    Snapshot cells() const {
        Snapshot out;
        for (unsigned i = 0; i < 16; ++i)
            if (const PlaygroundTile* tile = board->getTileFromPlaygroundIndex(i))
                out.emplace_back(i, tile->getCurrentLevel());
        return out;
    }

    // Fingers 0 and 1 go down at a0 and b0 and move by da and db in `steps` frames.
    void press(engine::Vec2 a0, engine::Vec2 b0) { dispatcher()->handleTouchesBegin({{0, a0}, {1, b0}}); }
    void move(engine::Vec2 a0, engine::Vec2 b0, engine::Vec2 da, engine::Vec2 db, float t) {
        dispatcher()->handleTouchesMove({{0, a0 + da * t}, {1, b0 + db * t}});
        frames(1);
    }
    void lift(engine::Vec2 a, engine::Vec2 b) {
        dispatcher()->handleTouchesEnd({{0, a}, {1, b}});
        settle();
    }
    void twistOnce(engine::Vec2 a0, engine::Vec2 b0, engine::Vec2 da, engine::Vec2 db, int steps = 30) {
        press(a0, b0);
        for (int i = 1; i <= steps; ++i)
            move(a0, b0, da, db, static_cast<float>(i) / static_cast<float>(steps));
        lift(a0 + da, b0 + db);
    }

    RootGameLayer* screen = nullptr;  // weak: the scene retains it
    Playground* board = nullptr;      // weak: the screen's child
    BoardTwistGesture twist;
    engine::Vec2 centre;
    float width = 0.f;
    float swipe = 0.f;
};

TEST_F(BoardTwistGestureTest, TurnsOnceWhenBothFingersPassASwipeAndNotAgainUntilLifted) {
    const engine::Vec2 a0 = centre + engine::Vec2(-width * 0.25f, -width * 0.2f);  // lower, left
    const engine::Vec2 b0 = centre + engine::Vec2(width * 0.25f, width * 0.2f);    // upper, right
    const engine::Vec2 da{-swipe * 2.f, 0.f};                                      // lower slides left
    const engine::Vec2 db{0.f, -swipe * 2.f};                                      // right slides down
    const Snapshot before = cells();
    press(a0, b0);
    EXPECT_FALSE(twist.isGestureActive());
    const int steps = 40;
    int turnedAt = -1;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move(a0, b0, da, db, t);
        EXPECT_TRUE(twist.isGestureActive()) << i;
        EXPECT_FALSE(board->getIsTileControlEnabled()) << i;  // no swipe while two fingers are down
        const bool past = (da * t).length() > swipe && (db * t).length() > swipe;
        EXPECT_EQ(twist.isBoardTurned(), past) << i;
        if (twist.isBoardTurned() && turnedAt < 0)
            turnedAt = i;
    }
    EXPECT_GT(turnedAt, steps / 2);  // only once each finger went past a swipe's length
    settle();
    EXPECT_FLOAT_EQ(board->getRotation(), 90.f);  // one quarter, however long the fingers kept moving
    EXPECT_EQ(cells(), before);

    lift(a0 + da, b0 + db);
    EXPECT_FALSE(twist.isGestureActive());
    EXPECT_FALSE(twist.isBoardTurned());
    EXPECT_TRUE(board->getIsTileControlEnabled());

    twistOnce(a0, b0, da, db);  // a new gesture turns again
    EXPECT_FLOAT_EQ(board->getRotation(), 180.f);
}

TEST_F(BoardTwistGestureTest, DirectionFollowsTheFingersAndThePosture) {
    struct Case {
        const char* label;
        GAME::GameOrientation orientation;
        engine::Vec2 lowerMove;  // in units of the swipe length
        engine::Vec2 rightMove;
        float expected;
    };
    const Case cases[] = {
        {"upright, lower finger left", GAME::GO_PORTRAIT, {-1.6f, 0.f}, {0.f, 0.f}, 90.f},
        {"upright, right finger down", GAME::GO_PORTRAIT, {0.f, 0.f}, {0.f, -1.6f}, 90.f},
        {"upright, lower finger right", GAME::GO_PORTRAIT, {1.6f, 0.f}, {0.f, 0.f}, -90.f},
        {"upright, right finger up", GAME::GO_PORTRAIT, {0.f, 0.f}, {0.f, 1.6f}, -90.f},
        {"upside down mirrors it", GAME::GO_PORTRAIT_FLIPPED, {-1.6f, 0.f}, {0.f, -1.6f}, -90.f},
        {"lying turned mirrors it", GAME::GO_LANDSCAPE_FLIPPED, {-1.6f, 0.f}, {0.f, -1.6f}, -90.f},
        {"lying", GAME::GO_LANDSCAPE, {-1.6f, 0.f}, {0.f, -1.6f}, 90.f},
    };
    ASSERT_GT(width * 0.3f, swipe * 1.6f);  // every finger stays on the board
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        board->setRotation(0.f);
        screen->setOrientation(c.orientation);
        const engine::Vec2 a0 = centre + engine::Vec2(-width * 0.2f, -width * 0.25f);
        const engine::Vec2 b0 = centre + engine::Vec2(width * 0.2f, width * 0.25f);
        // Each finger must move: the other one drifts a little more than a swipe across the way
        // that counts for it (the lower finger right, the right finger down); the larger move wins.
        const engine::Vec2 driftA = c.lowerMove.x == 0.f ? engine::Vec2(1.2f, 0.f) : engine::Vec2();
        const engine::Vec2 driftB = c.rightMove.y == 0.f ? engine::Vec2(0.f, -1.2f) : engine::Vec2();
        twistOnce(a0, b0, (c.lowerMove + driftA) * swipe, (c.rightMove + driftB) * swipe);
        EXPECT_FLOAT_EQ(board->getRotation(), c.expected);
    }
}

TEST_F(BoardTwistGestureTest, TwistsThatMustNotTurnTheBoard) {
    struct Case {
        const char* label;
        engine::Vec2 a0;  // from the board's centre, in board widths
        engine::Vec2 b0;
        engine::Vec2 da;  // in swipe lengths
        engine::Vec2 db;
    };
    const Case cases[] = {
        {"fingers closer than a third of the board",
         {-0.14f, -0.05f},
         {0.14f, 0.05f},
         {-2.f, 0.f},
         {0.f, -2.f}},
        {"fingers further apart than the board",
         {-0.45f, -0.4f},
         {0.45f, 0.4f},
         {1.5f, 1.5f},
         {-1.5f, -1.5f}},
        {"a finger slides off the board", {-0.3f, -0.2f}, {0.3f, 0.2f}, {-6.f, 0.f}, {0.f, -1.5f}},
        {"a finger moves less than a swipe", {-0.25f, -0.2f}, {0.25f, 0.2f}, {-2.f, 0.f}, {0.f, -0.8f}},
    };
    const Snapshot before = cells();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const engine::Vec2 a0 = centre + c.a0 * width;
        const engine::Vec2 b0 = centre + c.b0 * width;
        press(a0, b0);
        for (int i = 1; i <= 30; ++i)
            move(a0, b0, c.da * swipe, c.db * swipe, static_cast<float>(i) / 30.f);
        // The fingers still hold the board: no swipe is read meanwhile.
        EXPECT_TRUE(twist.isGestureActive());
        EXPECT_FALSE(board->getIsTileControlEnabled());
        lift(a0 + c.da * swipe, b0 + c.db * swipe);
        EXPECT_FLOAT_EQ(board->getRotation(), 0.f);
        EXPECT_TRUE(board->getIsTileControlEnabled());
        EXPECT_EQ(cells(), before);
    }
}

TEST_F(BoardTwistGestureTest, CoveredOrHiddenScreenIgnoresTheFingers) {
    const engine::Vec2 a0 = centre + engine::Vec2(-width * 0.25f, -width * 0.2f);
    const engine::Vec2 b0 = centre + engine::Vec2(width * 0.25f, width * 0.2f);
    const engine::Vec2 da{-swipe * 2.f, 0.f};
    const engine::Vec2 db{0.f, -swipe * 2.f};

    screen->disableGameLayer();  // an alert covers it
    twistOnce(a0, b0, da, db);
    EXPECT_FLOAT_EQ(board->getRotation(), 0.f);
    EXPECT_FALSE(twist.isGestureActive());
    screen->enabledGameLayer();

    // Covered in the middle of a twist: the fingers lift onto a covered board, whose swipes stay off.
    press(a0, b0);
    move(a0, b0, da, db, 0.1f);
    ASSERT_TRUE(twist.isGestureActive());
    board->disableTilesControl();
    screen->disableGameLayer();
    lift(a0 + da * 0.1f, b0 + db * 0.1f);
    EXPECT_FALSE(twist.isGestureActive());
    EXPECT_FALSE(board->getIsTileControlEnabled());
    screen->enabledGameLayer();
    board->enableTilesControl();

    screen->setVisible(false);
    twistOnce(a0, b0, da, db);
    EXPECT_FLOAT_EQ(board->getRotation(), 0.f);
    screen->setVisible(true);
}

TEST_F(BoardTwistGestureTest, ListensAgainAfterTheScreenLeftTheSceneAndCameBack) {
    ASSERT_TRUE(twist.isListening());
    screen->retain();
    screen->removeFromParent();
    twist.screenExited();
    EXPECT_FALSE(twist.isListening());
    m_scene->addChild(screen);
    screen->release();
    twist.screenEntered();
    EXPECT_TRUE(twist.isListening());
    settle();
    twistOnce(centre + engine::Vec2(-width * 0.25f, -width * 0.2f),
              centre + engine::Vec2(width * 0.25f, width * 0.2f), {-swipe * 2.f, 0.f}, {0.f, -swipe * 2.f});
    EXPECT_FLOAT_EQ(board->getRotation(), 90.f);

    // Without listen() nothing comes back.
    BoardTwistGesture idle;
    idle.attach(screen, board);
    idle.screenEntered();
    EXPECT_FALSE(idle.isListening());
}

}  // namespace
