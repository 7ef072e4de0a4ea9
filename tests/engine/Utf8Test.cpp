/*
 * Runs engine::decodeUtf8 over a table of byte strings, each row as its own test. The test calls
 * the decoder until the position reaches the end, collecting a code point for each success and a
 * marker for each rejection, then compares the whole list with the row's.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    // Decoded code points, with 0xFFFFFFFF standing for each byte the decoder rejects.
    std::vector<char32_t> expected;
};

// GoogleTest finds this by argument lookup and shows the name in messages instead of a dump of the
// struct.
void PrintTo(const Utf8Case& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Lies above 0x10FFFF, the highest code point, so it cannot be mistaken for a decoded one.
constexpr char32_t kRejected = 0xFFFFFFFF;

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesWellFormedAndRejectsEachBadByte) {
    const Utf8Case& testCase = GetParam();
    std::vector<char32_t> decoded;
    std::size_t pos = 0;
    while (pos < testCase.bytes.size()) {
        const std::size_t before = pos;
        char32_t codePoint = 0;
        const bool ok = engine::decodeUtf8(testCase.bytes, pos, codePoint);
        // Fatal on purpose: with a position that stands still this loop would never end.
        ASSERT_GT(pos, before) << "the decoder must always make progress";
        if (!ok) {
            // For E2 82 41, E2 is rejected at 0 and 82 at 1, and the A at 2 is still decoded.
            EXPECT_EQ(pos, before + 1) << "a rejected sequence skips exactly one byte";
        }
        decoded.push_back(ok ? codePoint : kRejected);
    }
    EXPECT_EQ(decoded, testCase.expected);
}

// Some literals are split before "A" because a hex escape takes every hex digit that follows:
// "\x80A" would be a single escape.
const Utf8Case kCases[] = {
    {"Ascii", "A\x7F", {U'A', 0x7F}},
    {"TwoThreeFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
    {"Boundaries",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     {0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}},
    {"OverlongTwoByte", "\xC0\xAF", {kRejected, kRejected}},
    {"OverlongThreeByte", "\xE0\x9F\xBF", {kRejected, kRejected, kRejected}},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF", {kRejected, kRejected, kRejected, kRejected}},
    {"Surrogate", "\xED\xA0\x80", {kRejected, kRejected, kRejected}},
    {"AboveMaximum", "\xF4\x90\x80\x80", {kRejected, kRejected, kRejected, kRejected}},
    {"InvalidLead",
     "\xF5\xFF"
     "A",
     {kRejected, kRejected, U'A'}},
    {"StrayContinuation",
     "\x80"
     "A",
     {kRejected, U'A'}},
    {"BadThirdByteResynchronises",
     "\xE2\x82"
     "A",
     {kRejected, kRejected, U'A'}},
    {"CutOffAtEnd", "A\xF0\x9F\x98", {U'A', kRejected, kRejected, kRejected}},
    {"CutOffBeforeAscii",
     "\xE2"
     "A",
     {kRejected, U'A'}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Test, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
