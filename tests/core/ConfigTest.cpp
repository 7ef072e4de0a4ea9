/*
 * Checks which values Config takes, how environment variables override its defaults, and that
 * secret values stay out of descriptions and the log. Config is one shared instance, so a value
 * set in one test would still be there in the next. Each test therefore calls reset() before it
 * reads, and sets its environment variables before that call, because reset() is what picks them
 * up.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/Config.h"
#include "support/LogCapture.h"

namespace {

class ConfigTest : public ::testing::Test {
protected:
    // The variables go first: a reset while they are still set would load the overrides again and
    // carry them into the next test.
    void TearDown() override {
        ::unsetenv("QUADRIM_SAVE_SALT");
        ::unsetenv("QUADRIM_STORE_URL");
        Config::getInstance().reset();
    }
};

TEST_F(ConfigTest, DefaultsOverridesAndRefusedValues) {
    Config& config = Config::getInstance();
    config.reset();
    EXPECT_EQ(config.getSaveSalt().size(), 4u);
    EXPECT_NE(config.getSaveSalt(), config.getUserDefSalt());
    EXPECT_EQ(config.getStoreUrl().rfind("https://", 0), 0u);

    struct Case {
        const char* name;
        const char* value;
        bool accepted;
    };
    // The cases share one instance without a reset between them, so the refused "abc" must leave
    // the "abcd" accepted just before it.
    for (const Case c :
         {Case{"SAVE_SALT", "abcd", true}, Case{"SAVE_SALT", "abc", false}, Case{"SAVE_SALT", "ab d", false},
          Case{"FILE_DECODE_KEY", "wxyz", true}, Case{"SOCIAL_URL", "https://example.org/q", true},
          Case{"SOCIAL_URL", "javascript:alert(1)", false}, Case{"NO_SUCH_NAME", "x", false}}) {
        const std::string before = config.get(c.name);
        EXPECT_EQ(config.set(c.name, c.value), c.accepted) << c.name << "=" << c.value;
        EXPECT_EQ(config.get(c.name), c.accepted ? std::string(c.value) : before) << c.name;
    }
}

TEST_F(ConfigTest, EnvironmentOverridesAndSecretsAreNeverDescribed) {
    ::setenv("QUADRIM_SAVE_SALT", "Zz9!", 1);
    ::setenv("QUADRIM_STORE_URL", "ftp://bad", 1);
    Config& config = Config::getInstance();
    config.reset();
    EXPECT_EQ(config.getSaveSalt(), "Zz9!");
    EXPECT_EQ(config.getStoreUrl().rfind("https://", 0), 0u);  // refused: the default stays
    EXPECT_EQ(config.describe("SAVE_SALT"), "SAVE_SALT=<hidden>");
    EXPECT_TRUE(config.isSecret("USERDEF_SALT"));
    EXPECT_EQ(config.describe("STORE_URL"), "STORE_URL=" + config.getStoreUrl());
    for (const std::string& name : config.getNames())
        if (config.isSecret(name)) {
            EXPECT_EQ(config.describe(name).find(config.get(name)), std::string::npos) << name;
        }
}

TEST_F(ConfigTest, RefusedEnvironmentValueIsLoggedWithoutTheValue) {
    Config& config = Config::getInstance();
    ::setenv("QUADRIM_SAVE_SALT", "ab\ncd", 1);
    ::setenv("QUADRIM_STORE_URL", "https://example.org/q", 1);
    // Capture starts before reset(), which writes the line. The accepted store URL must add none.
    test_support::LogCapture log;
    config.reset();
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"W/config: ignoring QUADRIM_SAVE_SALT: not an accepted value"});
}

}  // namespace
