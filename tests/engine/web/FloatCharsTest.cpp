// The browser's FloatChars (engine/web) against the C++ library's own from_chars and to_chars,
// which the desktop build uses: built here on the desktop, where both exist, so every text the
// page reads or writes is checked to come out as the desktop's.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/FloatChars.h"

namespace {

template <typename T>
void expectReadsLikeTheLibrary(const std::string& text) {
    SCOPED_TRACE("\"" + text + "\"");
    T ours = T(-7);
    T theirs = T(-7);
    const char* first = text.data();
    const char* last = first + text.size();
    const auto got = engine::FloatChars::fromChars(first, last, ours);
    const auto want = std::from_chars(first, last, theirs);
    EXPECT_EQ(got.ec, want.ec);
    EXPECT_EQ(got.ptr - first, want.ptr - first);
    if (std::isnan(theirs))
        EXPECT_TRUE(std::isnan(ours));
    else
        EXPECT_EQ(ours, theirs);  // unchanged alike where nothing was read
}

template <typename T>
void expectWritesLikeTheLibrary(T value) {
    char ours[64];
    char theirs[64];
    const auto got = engine::FloatChars::toChars(ours, ours + sizeof ours, value);
    const auto want = std::to_chars(theirs, theirs + sizeof theirs, value);
    ASSERT_EQ(got.ec, std::errc());
    ASSERT_EQ(want.ec, std::errc());
    EXPECT_EQ(std::string(ours, got.ptr), std::string(theirs, want.ptr));
}

TEST(BrowserFloatChars, ReadsEveryTextAsTheLibraryDoes) {
    const std::vector<std::string> texts = {
        "0",
        "1.5",
        "-0.25",
        "1e3",
        "1E-3",
        "123456.789",
        ".5",
        "5.",
        "-0",
        "inf",
        "-inf",
        "nan",
        "infinity",
        // what from_chars refuses, or stops early at
        "",
        "-",
        ".",
        "+1",
        " 1",
        "-+1",
        "- 1",
        "1.5abc",
        "1,5",
        "0x10",
        "-0x1p3",
        "e5",
        "1e",
        "1e+",
        // beyond the type's range
        "1e999",
        "-1e999",
        "1e-400",
        // tiny, but still a number of the type (subnormal)
        "5e-324",
        "2.5e-310",
    };
    for (const std::string& text : texts) {
        expectReadsLikeTheLibrary<double>(text);
        expectReadsLikeTheLibrary<float>(text);
    }
    expectReadsLikeTheLibrary<float>("1e39");
    expectReadsLikeTheLibrary<float>("1e-40");
}

TEST(BrowserFloatChars, WritesTheShortestTextThatReadsBack) {
    const std::vector<double> doubles = {0.0,         -0.0,
                                         1.0,         100.0,
                                         120.0,       0.1,
                                         1.0 / 3.0,   2.0 / 3.0,
                                         1e21,        1e-7,
                                         0.001,       1e-5,
                                         1.5,         -2.75,
                                         123456789.0, 1e22,
                                         5e-324,      1.7976931348623157e308,
                                         299792.458,  0.30000000000000004};
    for (double value : doubles) {
        SCOPED_TRACE(value);
        expectWritesLikeTheLibrary(value);
    }
    const std::vector<float> floats = {0.f, 0.1f, 1.f / 3.f, 100.f, 3.4028235e38f, 1e-45f, 16.5f, 0.75f};
    for (float value : floats) {
        SCOPED_TRACE(value);
        expectWritesLikeTheLibrary(value);
    }
    // Whatever it writes reads back as the same number.
    for (double value : doubles) {
        char text[64];
        const auto written = engine::FloatChars::toChars(text, text + sizeof text, value);
        double back = 0.0;
        engine::FloatChars::fromChars(text, written.ptr, back);
        EXPECT_EQ(back, value);
    }
}

TEST(BrowserFloatChars, RefusesABufferTooShort) {
    char text[3];
    EXPECT_EQ(engine::FloatChars::toChars(text, text + sizeof text, 0.125).ec, std::errc::value_too_large);
}

}  // namespace
