/*
 * Feeds script texts to the parser and checks the commands it produces, or the line and reason it
 * reports. Parsing works line by line: blanks are stripped, comment and blank lines yield nothing,
 * and each remaining line becomes one command that remembers its line number. Times given to wait
 * become frame counts here, while the waits on labels and real time keep their seconds. The first
 * line that can't be read makes the whole parse fail, with no commands returned.
 */
#include "engine/runtime/DriverScript.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Type = DriverCommand::Type;

// One text runs through the commands, with a comment, a blank line, leading blanks and a carriage
// return mixed in. The checks below go by index, in the order of the script.
TEST(DriverScriptTest, ParsesEveryCommandWithItsLine) {
    std::string error;
    int line = 0;
    const auto commands = DriverScript::parse(
        "# a comment\n"
        "wait 0.5\n"
        "\n"
        "  touch down 10 20.5\r\n"
        "touch up 10 20 3\n"
        "swipe up\n"
        "key menu\n"
        "posture 2\n"
        "background\n"
        "foreground\n"
        "screenshot out/my shot.png\n"
        "dump scene.json\n"
        "frames 3\n"
        "wait 0.01\n"
        "tap  Game Statistics \n",
        error, line);
    ASSERT_TRUE(commands) << error;
    // Fifteen lines less the comment and the blank one.
    ASSERT_EQ(commands->size(), 13u);
    const auto& c = *commands;
    EXPECT_EQ(c[0].type, Type::Wait);
    // Half a second at 60 frames a second.
    EXPECT_EQ(c[0].frames, 30);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].type, Type::Touch);
    EXPECT_EQ(c[1].touchPhase, InputEvent::Type::TouchBegan);
    EXPECT_EQ(c[1].location, Vec2(10.f, 20.5f));
    // The touch id may be left out and is then 0; the next command gives 3.
    EXPECT_EQ(c[1].touchId, 0);
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].touchPhase, InputEvent::Type::TouchEnded);
    EXPECT_EQ(c[2].touchId, 3);
    EXPECT_EQ(c[3].direction, SwipeDirection::Up);
    EXPECT_EQ(c[4].key, InputKey::Menu);
    EXPECT_EQ(c[5].posture, 2);
    EXPECT_EQ(c[6].type, Type::Background);
    EXPECT_EQ(c[7].type, Type::Foreground);
    // The file name is the rest of the line, so a blank inside it is kept.
    EXPECT_EQ(c[8].path, "out/my shot.png");
    EXPECT_EQ(c[9].type, Type::Dump);
    EXPECT_EQ(c[10].frames, 3);
    EXPECT_EQ(c[11].frames, 1);  // 0.6 frames rounds to one
    EXPECT_EQ(c[12].type, Type::Tap);
    // Blanks around the text are dropped, the one between its words stays.
    EXPECT_EQ(c[12].text, "Game Statistics");
}

// The three commands share the fields for time and text. untilShown tells the first two apart, and
// forTheTime marks the one that waits for no label.
TEST(DriverScriptTest, WaitUntilAndWhileTakeARealTimeLimitAndALabelText) {
    std::string error;
    int line = 0;
    const auto commands = DriverScript::parse(
        "wait-until 2.5  Waiting for players (2 of 2) \n"
        "wait-while 10 2\n"
        "wait-real 0.5\n",
        error, line);
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 3u);
    const auto& c = *commands;
    EXPECT_EQ(c[0].type, Type::WaitUntil);
    EXPECT_TRUE(c[0].untilShown);
    EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
    // Two blanks follow the limit and one ends the line; neither belongs to the text, while the
    // brackets and inner blanks do.
    EXPECT_EQ(c[0].text, "Waiting for players (2 of 2)");
    EXPECT_FALSE(c[1].untilShown);
    EXPECT_DOUBLE_EQ(c[1].seconds, 10.0);
    // The text may repeat the limit's digits: it is what follows the limit.
    EXPECT_EQ(c[1].text, "2");
    EXPECT_TRUE(c[2].forTheTime);
    EXPECT_DOUBLE_EQ(c[2].seconds, 0.5);
    EXPECT_EQ(c[2].text, "");
}

TEST(DriverScriptTest, ReportsTheFirstBadLine) {
    const struct {
        const char* text;
        int line;
        const char* reasonPart;
    } cases[] = {
        {"wait 1\njump 3\n", 2, "unknown command 'jump'"},
        {"wait\n", 1, "expected 'wait SECONDS'"},
        {"wait -1\n", 1, ">= 0"},
        {"wait nan\n", 1, "not a number"},
        {"wait 1e9\n", 1, "at most one hour"},
        {"frames 1.5\n", 1, "whole number"},
        {"touch press 1 2\n", 1, "down, move or up"},
        {"touch down 1\n", 1, "expected 'touch"},
        {"touch down x 2\n", 1, "numeric"},
        {"touch down 1 2 -4\n", 1, "touch id"},
        {"# ok\n\nswipe sideways\n", 3, "swipe direction"},
        {"key space\n", 1, "unknown key 'space'"},
        {"posture 4\n", 1, "posture must be"},
        {"background now\n", 1, "expected 'background'"},
        {"screenshot   \n", 1, "needs a file name"},
        {"tap\n", 1, "tap needs the text"},
        {"wait-until 5\n", 1, "expected 'wait-until SECONDS TEXT'"},
        {"wait-while soon Start\n", 1, "not a number of seconds"},
        {"wait-until 0 Start\n", 1, "above 0"},
        {"wait-until 7200 Start\n", 1, "at most an hour"},
        {"wait-real 1 Start\n", 1, "expected 'wait-real SECONDS'"},
        // Bytes a terminal would act on come back escaped.
        {"\x1b[2Jwait 1\n", 1, "unknown command '\\x1b[2Jwait'"},
        {"\xff\xfe\x01\n", 1, "unknown command '\\xff\\xfe\\x01'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        int line = 0;
        // A good line before the bad one doesn't earn a partial result: nothing is returned.
        EXPECT_FALSE(DriverScript::parse(c.text, error, line));
        EXPECT_EQ(line, c.line);
        // Position 0 makes rfind a test for the prefix.
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

// Keys for focus and shortcuts, and gamepad buttons, which become the keys they stand for.
TEST(DriverScriptTest, KeysAndPadButtonsForEveryControl) {
    // Rows that start with "pad" expect the same keys as rows that start with "key": "pad a" and
    // "key enter" both give Enter.
    const struct {
        const char* line;
        InputKey key;
    } cases[] = {
        {"key enter", InputKey::Enter}, {"key spacebar", InputKey::Space},
        {"key tab", InputKey::Tab},     {"key backtab", InputKey::BackTab},
        {"key undo", InputKey::Undo},   {"key w", InputKey::W},
        {"key u", InputKey::U},         {"pad a", InputKey::Enter},
        {"pad b", InputKey::Back},      {"pad start", InputKey::Menu},
        {"pad x", InputKey::Undo},      {"pad left", InputKey::Left},
        {"pad rb", InputKey::Tab},      {"pad lb", InputKey::BackTab},
        {"key 0", InputKey::Digit0},    {"key 9", InputKey::Digit9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        int line = 0;
        const auto commands = DriverScript::parse(std::string(c.line) + "\n", error, line);
        ASSERT_TRUE(commands) << error;
        ASSERT_EQ(commands->size(), 1u);
        // Pad buttons are translated while parsing, so a command from "pad" can't be told from one
        // made by "key".
        EXPECT_EQ((*commands)[0].type, DriverCommand::Type::Key);
        EXPECT_EQ((*commands)[0].key, c.key);
        // The name the driver prints for the key reads back as the same key.
        InputKey back = InputKey::Back;
        // back starts as Back, so for any other key a call that returned true without writing it
        // would be caught on the next line.
        EXPECT_TRUE(inputKeyFromName(inputKeyName(c.key), back));
        EXPECT_EQ(back, c.key);
    }
    // "y" is a known button with no key behind it and gets its own reason, apart from the unknown
    // "z".
    const struct {
        const char* text;
        const char* reasonPart;
    } bad[] = {{"pad y\n", "does nothing"},
               {"pad z\n", "unknown pad button 'z'"},
               {"pad\n", "expected 'pad"},
               {"key aa\n", "unknown key 'aa'"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        std::string error;
        int line = 0;
        EXPECT_FALSE(DriverScript::parse(c.text, error, line));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

// Every kind of white space separates words and makes a line blank, wherever it stands.
TEST(DriverScriptTest, AnyWhiteSpaceSeparatesAndBlanks) {
    // A carriage return, vertical tab or form feed is a blank like any other and does not end a
    // line: "swipe\rleft" is one command, not two.
    const struct {
        const char* name;
        std::string text;
        // Commands expected from the text, 0 where the line is blank.
        std::size_t commands;
    } cases[] = {
        {"VerticalTab", "\v\n", 0},
        {"FormFeed", "\f\n", 0},
        {"CarriageReturnsOnly", "\r\r\n", 0},
        {"InnerCarriageReturn", "swipe\rleft\n", 1},
        {"MixedBlanks", " \t\v swipe \f left \r\n\f\n", 1},
        {"TrailingBlanksOfAName", "screenshot a.png\v\f\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        int line = 0;
        const auto commands = DriverScript::parse(c.text, error, line);
        ASSERT_TRUE(commands) << error;
        ASSERT_EQ(commands->size(), c.commands);
        // Tests the count first, because the blank rows have no element 0 to look at.
        if (c.commands == 1 && (*commands)[0].type == DriverCommand::Type::Swipe) {
            EXPECT_EQ((*commands)[0].direction, SwipeDirection::Left);
        }
        if (c.commands == 1 && (*commands)[0].type == DriverCommand::Type::Screenshot) {
            EXPECT_EQ((*commands)[0].path, "a.png");
        }
    }
}

}  // namespace
}  // namespace engine
