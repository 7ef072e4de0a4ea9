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

// Three screens and an empty stack.
class ScreenStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (engine::RefPtr<MoveLog>* layer : {&m_first, &m_second, &m_third}) {
            *layer = engine::RefPtr<MoveLog>(engine::makeAutoreleased<MoveLog>());
            ASSERT_TRUE(*layer);
        }
    }

    engine::RefPtr<MoveLog> m_first, m_second, m_third;
    ScreenStack m_stack;
};

TEST_F(ScreenStackTest, KeysAndMovesReachTheTopScreenElseTheOneUnderneath) {
    MoveLog* game = m_first.get();
    MoveLog* challenge = m_second.get();
    MoveLog* tutorial = m_third.get();
    ScreenStack& stack = m_stack;
    std::string keys;

    // Nothing added: the moves go to the screen underneath, and the keys are not the stack's.
    stack.move(&RootGameLayer::moveUp, game);
    stack.move(&RootGameLayer::moveLeft, nullptr);  // no screen at all: nothing happens
    EXPECT_FALSE(stack.pressBack());
    EXPECT_FALSE(stack.pressMenu());
    EXPECT_EQ(game->moves, "U");

    stack.push({ScreenStack::Kind::CHALLENGE, challenge, [&keys] { keys += "challenge-back "; },
                [&keys] { keys += "challenge-menu "; }});
    stack.push({ScreenStack::Kind::TUTORIAL, tutorial, [&keys] { keys += "tutorial-back "; }, nullptr});
    EXPECT_EQ(stack.activeLayer(game), tutorial);
    stack.move(&RootGameLayer::moveDown, game);
    EXPECT_TRUE(stack.pressBack());
    // A screen without a menu key takes the key and does nothing with it.
    EXPECT_TRUE(stack.pressMenu());

    ASSERT_TRUE(stack.remove(tutorial));
    EXPECT_FALSE(stack.remove(tutorial));
    stack.move(&RootGameLayer::moveRight, game);
    EXPECT_TRUE(stack.pressMenu());

    EXPECT_EQ(tutorial->moves, "D");
    EXPECT_EQ(challenge->moves, "R");
    EXPECT_EQ(game->moves, "U");
    EXPECT_EQ(keys, "tutorial-back challenge-menu ");
}

TEST_F(ScreenStackTest, APushReplacesTheScreenOfItsKindWhereverItStood) {
    MoveLog* first = m_first.get();
    MoveLog* tutorial = m_second.get();
    MoveLog* second = m_third.get();
    ScreenStack& stack = m_stack;
    stack.push({ScreenStack::Kind::CHALLENGE, first, nullptr, nullptr});
    stack.push({ScreenStack::Kind::TUTORIAL, tutorial, nullptr, nullptr});
    stack.push({ScreenStack::Kind::CHALLENGE, second, nullptr, nullptr});

    ASSERT_EQ(stack.screens().size(), 2u);
    EXPECT_EQ(stack.find(ScreenStack::Kind::CHALLENGE), second);
    EXPECT_TRUE(stack.isTop(ScreenStack::Kind::CHALLENGE));
    EXPECT_FALSE(stack.remove(first));
    EXPECT_EQ(stack.find(ScreenStack::Kind::TOURNAMENT), nullptr);
}

}  // namespace
