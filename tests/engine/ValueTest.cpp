/*
 * Checks how a Value of one type reads as another. A table of rows goes through asInt, asDouble
 * and asBool with fixed defaults, so each row shows either a conversion or the fallback; plain
 * tests cover text, containers and equality.
 */
#include "engine/platform/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// The expected results depend on the defaults passed in the test below, so the two have to be
// changed together.
struct NumberCase {
    const char* name;
    Value value;
    int asInt;        // read with default -7
    double asDouble;  // read with default -7.5
    bool asBool;      // read with default true
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class ValueNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ValueNumberTest, ConvertsOrFallsBackToTheDefault) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(c.value.asInt(-7), c.asInt);
    // NaN is unequal even to itself, so an ordinary comparison would fail when the result is
    // right.
    if (std::isnan(c.asDouble)) {
        EXPECT_TRUE(std::isnan(c.value.asDouble(-7.5)));
    } else {
        EXPECT_DOUBLE_EQ(c.value.asDouble(-7.5), c.asDouble);
    }
    // With a default of true, a false can only come from the value itself, as in the rows zero,
    // falseBool and wordNo.
    EXPECT_EQ(c.value.asBool(true), c.asBool);
}

// Doubles are cut towards zero, so -2.75 gives -2 and not -3. Numbers beyond int are clamped: 1 <<
// 40 is 1099511627776, which reads as the largest int but stays exact as a double. NaN has no
// nearest int and gives the default. Blanks around a number are accepted, other trailing text is
// not.
INSTANTIATE_TEST_SUITE_P(
    Conversions, ValueNumberTest,
    ::testing::Values(
        NumberCase{"null", Value(), -7, -7.5, true}, NumberCase{"intValue", Value(12), 12, 12.0, true},
        NumberCase{"zero", Value(0), 0, 0.0, false}, NumberCase{"falseBool", Value(false), 0, 0.0, false},
        NumberCase{"doubleTruncates", Value(-2.75), -2, -2.75, true},
        NumberCase{"numericString", Value("12"), 12, 12.0, true},
        NumberCase{"blanksAroundNumber", Value(" 42\n"), 42, 42.0, true},
        NumberCase{"plusSign", Value("+5"), 5, 5.0, true},
        NumberCase{"fractionString", Value("2.5"), 2, 2.5, true},
        NumberCase{"trailingJunk", Value("12abc"), -7, -7.5, true},
        NumberCase{"emptyString", Value(""), -7, -7.5, true},
        NumberCase{"wordTrue", Value("true"), 1, 1.0, true},
        NumberCase{"wordNo", Value("no"), -7, -7.5, false},
        NumberCase{"hugeIntClamps", Value(std::int64_t{1} << 40), std::numeric_limits<int>::max(),
                   1099511627776.0, true},
        NumberCase{"hugeDoubleClamps", Value(1e300), std::numeric_limits<int>::max(), 1e300, true},
        NumberCase{"nanHasNoInt", Value(std::nan("")), -7, std::nan(""), true},
        NumberCase{"vector", Value(ValueVector{Value(1)}), -7, -7.5, true},
        NumberCase{"map", Value(ValueMap{{"a", Value(1)}}), -7, -7.5, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueTest, StringsOfOtherTypes) {
    EXPECT_EQ(Value(12).asString(), "12");
    EXPECT_EQ(Value(2.5).asString(), "2.5");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value("x").asString("d"), "x");
    // Null and containers have no text form, so both give the default.
    EXPECT_EQ(Value().asString("d"), "d");
    EXPECT_EQ(Value(ValueVector{}).asString("d"), "d");
}

TEST(ValueTest, ContainerReadersGiveEmptyForOtherTypes) {
    const Value number(3);
    // Asking for the wrong container gives an empty one, so callers can loop over the result
    // without checking the type first.
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());

    Value nested(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    ASSERT_NE(nested.getValueMap(), nullptr);
    const ValueVector& list = nested.asValueMap().at("list").asValueVector();
    // Fatal, because the next line indexes the second element.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].asString(), "two");
    // Equality goes down through the nested containers: the right side is built separately and
    // shares nothing with the left.
    EXPECT_EQ(nested, Value(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}}));
}

}  // namespace
}  // namespace engine
