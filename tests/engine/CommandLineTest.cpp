#include "engine/runtime/CommandLine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CommandLineTest, AcceptsEveryOptionInBothSpellings) {
    std::string error;
    auto options = CommandLine::parse(
        {"--headless", "--script", "a b.txt", "--window=320x480", "--seed", "42", "--data-dir=/tmp/q"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->scriptPath, "a b.txt");
    EXPECT_EQ(options->windowSize, Size(320, 480));
    EXPECT_EQ(options->seed, 42u);
    EXPECT_EQ(options->dataDir, "/tmp/q");

    options = CommandLine::parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
    EXPECT_FALSE(options->windowSize);
    EXPECT_FALSE(options->seed);
    EXPECT_TRUE(CommandLine::parse({"--help"}, error)->help);
    EXPECT_TRUE(CommandLine::parse({"--version", "--headless"}, error)->version);  // no script needed
}

TEST(CommandLineTest, RejectsBadInputWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* reasonPart;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"game.txt"}, "unknown option 'game.txt'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed wants"},
        {{"--seed", "4294967296"}, "--seed wants"},
        {{"--seed", "12abc"}, "--seed wants"},
        {{"--window", "540"}, "--window wants"},
        {{"--window", "0x960"}, "--window wants"},
        {{"--window", "99999x10"}, "--window wants"},
        {{"--window", "540x960x2"}, "--window wants"},
        {{"--data-dir="}, "non-empty"},
        {{"--headless=yes"}, "takes no value"},
        {{"--headless"}, "--headless needs --script"},
        {{"--script", "s.txt"}, "needs --headless"},
        {{"--style", "4"}, "--style wants a whole number 0..3"},
        {{"--style", "-1"}, "--style wants"},
        {{"--posture=night"}, "--posture wants"},
        {{"--config", "NOVALUE"}, "--config wants NAME=VALUE"},
        {{"--config", "=x"}, "--config wants NAME=VALUE"},
    };
    for (const auto& c : cases) {
        std::string error;
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        EXPECT_FALSE(CommandLine::parse(c.args, error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

TEST(CommandLineTest, ApplicationOptionsKeepTheirValuesAndOrder) {
    std::string error;
    auto options = CommandLine::parse(
        {"--style", "1", "--posture=3", "--config", "STORE_URL=https://a/b=c", "--config=SAVE_SALT="}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->style, 1);
    EXPECT_EQ(options->posture, 3);
    const std::vector<std::pair<std::string, std::string>> expected = {{"STORE_URL", "https://a/b=c"},
                                                                       {"SAVE_SALT", ""}};
    EXPECT_EQ(options->config, expected);
    options = CommandLine::parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->style);
    EXPECT_FALSE(options->posture);
    EXPECT_TRUE(options->config.empty());
}

TEST(CommandLineTest, UsageNamesEveryOption) {
    const std::string usage = CommandLine::usage("quadrim");
    for (const char* option : {"--help", "--version", "--headless", "--script", "--window", "--seed",
                               "--data-dir", "--style", "--posture", "--config"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace engine
