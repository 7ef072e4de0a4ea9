/*
 * Checks how PlayerName::clean turns raw bytes into a player name: control characters and
 * ill-formed UTF-8 are dropped, outer spaces trimmed and the length capped. A table of cases feeds
 * one parameterized test that compares the result byte for byte. A separate test covers the cap on
 * multi-byte text and a fallback passed by the caller.
 */
#include "netplay/PlayerName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using netplay::PlayerName;

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits or underscores.
struct NameCase {
    const char* name;
    std::string input;
    std::string expected;
};

class PlayerNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PlayerNameTest, IsCleaned) {
    EXPECT_EQ(PlayerName::clean(GetParam().input), GetParam().expected);
}

// A hex escape swallows every hex digit after it, so the letter following one here is z, never a
// to f.
INSTANTIATE_TEST_SUITE_P(Names, PlayerNameTest,
                         testing::Values(NameCase{"Plain", "Ann", "Ann"},
                                         NameCase{"MultiByteKept", "Zoë 😀", "Zoë 😀"},
                                         NameCase{"NewlineAndEscapeRemoved", "An\nn\x1b[31m", "Ann[31m"},
                                         NameCase{"DeleteAndC1Removed", "A\x7f\xc2\x85z", "Az"},
                                         NameCase{"LineSeparatorRemoved", "a\xe2\x80\xa8z", "az"},
                                         NameCase{"IllFormedBytesDropped", "a\xff\xc3z\xed\xa0\x80", "az"},
                                         NameCase{"OverlongDropped", "a\xc0\xaf", "a"},
                                         NameCase{"SpacesTrimmed", "   Bo  ", "Bo"},
                                         NameCase{"EmptyBecomesFallback", "", "Player"},
                                         NameCase{"OnlyControlsBecomesFallback", "\t\r\n", "Player"},
                                         NameCase{"CutAtTheLimit", std::string(40, 'x'),
                                                  std::string(PlayerName::kMaxCodePoints, 'x')},
                                         // The cap counts code points: a multi-byte character is never split.
                                         NameCase{"CutInTheMiddleOfASequence", std::string(23, 'a') + "ée",
                                                  std::string(23, 'a') + "é"}),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST(PlayerNameCapTest, CountsCodePointsNotBytes) {
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "é";
    const std::string cleaned = PlayerName::clean(many);
    // Each é takes two bytes in UTF-8. With a cap of 24, the 30 characters (60 bytes) shrink to 24
    // characters, which is 48 bytes.
    EXPECT_EQ(cleaned.size(), 2 * PlayerName::kMaxCodePoints);
    EXPECT_EQ(PlayerName::clean("\x01", "Guest"), "Guest");
}

}  // namespace
