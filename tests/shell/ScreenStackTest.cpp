// The stack of screens over the single-player screen: which layer the keys and moves reach, and
// that a screen's back and menu keys run only while it is on top.

#include "shell/ScreenStack.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "modes/RootGameLayer.h"

namespace {

// A screen that writes down the moves it receives.
class MoveLog final : public RootGameLayer {
public:
    void moveUp() override { moves += "U"; }
    void moveDown() override { moves += "D"; }
    void moveLeft() override { moves += "L"; }
    void moveRight() override { moves += "R"; }
    std::string moves;
};

engine::RefPtr<MoveLog> makeLayer() {
    return engine::RefPtr<MoveLog>(engine::makeAutoreleased<MoveLog>());
}

TEST(ScreenStackTest, KeysAndMovesReachTheTopScreenElseTheOneUnderneath) {
    const auto game = makeLayer();
    const auto challenge = makeLayer();
    const auto tutorial = makeLayer();
    ASSERT_TRUE(game && challenge && tutorial);
    ScreenStack stack;
    std::string keys;

    // Nothing added: the moves go to the screen underneath, and the keys are not the stack's.
    stack.move(&RootGameLayer::moveUp, game.get());
    stack.move(&RootGameLayer::moveLeft, nullptr);  // no screen at all: nothing happens
    EXPECT_FALSE(stack.pressBack());
    EXPECT_FALSE(stack.pressMenu());
    EXPECT_EQ(game->moves, "U");

    stack.push({ScreenStack::Kind::CHALLENGE, challenge.get(), [&keys] { keys += "challenge-back "; },
                [&keys] { keys += "challenge-menu "; }});
    stack.push({ScreenStack::Kind::TUTORIAL, tutorial.get(), [&keys] { keys += "tutorial-back "; }, nullptr});
    EXPECT_EQ(stack.activeLayer(game.get()), tutorial.get());
    stack.move(&RootGameLayer::moveDown, game.get());
    EXPECT_TRUE(stack.pressBack());
    // A screen without a menu key takes the key and does nothing with it.
    EXPECT_TRUE(stack.pressMenu());

    ASSERT_TRUE(stack.remove(tutorial.get()));
    EXPECT_FALSE(stack.remove(tutorial.get()));
    stack.move(&RootGameLayer::moveRight, game.get());
    EXPECT_TRUE(stack.pressMenu());

    EXPECT_EQ(tutorial->moves, "D");
    EXPECT_EQ(challenge->moves, "R");
    EXPECT_EQ(game->moves, "U");
    EXPECT_EQ(keys, "tutorial-back challenge-menu ");
}

TEST(ScreenStackTest, APushReplacesTheScreenOfItsKindWhereverItStood) {
    const auto first = makeLayer();
    const auto tutorial = makeLayer();
    const auto second = makeLayer();
    ASSERT_TRUE(first && tutorial && second);
    ScreenStack stack;
    stack.push({ScreenStack::Kind::CHALLENGE, first.get(), nullptr, nullptr});
    stack.push({ScreenStack::Kind::TUTORIAL, tutorial.get(), nullptr, nullptr});
    stack.push({ScreenStack::Kind::CHALLENGE, second.get(), nullptr, nullptr});

    ASSERT_EQ(stack.screens().size(), 2u);
    EXPECT_EQ(stack.find(ScreenStack::Kind::CHALLENGE), second.get());
    EXPECT_TRUE(stack.isTop(ScreenStack::Kind::CHALLENGE));
    EXPECT_FALSE(stack.remove(first.get()));
    EXPECT_EQ(stack.find(ScreenStack::Kind::TOURNAMENT), nullptr);
}

}  // namespace
