/*
 * Converts a Value's stored variant to whichever type the caller asks for. Text goes through the
 * file-local parsers, which yield nothing unless the whole string converts, and integers are
 * clamped to the target range instead of wrapping. The private integerValue() and doubleValue()
 * hold the number rules, and the public number readers add the caller's default. Every switch
 * trusts getType(), the variant's index cast to Type, so the enum and the variant's alternatives
 * must stay in the same order or std::get would throw.
 */
#include "engine/platform/Value.h"

#include "engine/base/FloatChars.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace engine {

namespace {

// The result is a view into the argument's characters, so the caller must keep that string alive
// while using it.
std::string_view trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> parseNumber(const std::string& raw) {
    std::string_view text = trim(raw);
    if (text.empty())
        return std::nullopt;
    // front() needs the emptiness check above. A lone "+" leaves no characters here and so has no
    // number to give.
    if (text.front() == '+')
        text.remove_prefix(1);
    double result = 0.0;
    auto [end, error] = FloatChars::fromChars(text.data(), text.data() + text.size(), result);
    // Stopping early counts as failure: "12px" ends at 'p' and yields nothing, not 12.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return result;
}

// Accepts decimal integers only: "2.5" stops at the dot and a number beyond 64 bits reports an
// error, so both yield nothing and integerValue() goes on to parseNumber().
std::optional<std::int64_t> parseInteger(const std::string& raw) {
    std::string_view text = trim(raw);
    // std::from_chars accepts a leading minus but not a plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t result = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return result;
}

// Truncates toward zero, clamping to the range of T; NaN has no integer value.
template <typename T>
std::optional<T> doubleToInteger(double value) {
    if (std::isnan(value))
        return std::nullopt;
    // The test must be >=, because the largest int64 is not exact as a double and rounds up to
    // 2^63. With >, a value of exactly 2^63 would reach the cast below, which is undefined for
    // values out of range.
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

template <typename T>
T clampInteger(std::int64_t value) {
    if (value > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    if (value < std::numeric_limits<T>::min())
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

}  // namespace

bool Value::asBool(bool defaultValue) const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data);
        case Type::Integer:
            return std::get<std::int64_t>(m_data) != 0;
        case Type::Double:
            return std::get<double>(m_data) != 0.0;
        case Type::String: {
            const std::string_view text = trim(std::get<std::string>(m_data));
            if (text == "true" || text == "yes")
                return true;
            if (text == "false" || text == "no")
                return false;
            // Numeric text follows the number rule, so "0.0" is false and "2" is true.
            if (auto number = parseNumber(std::get<std::string>(m_data)))
                return *number != 0.0;
            return defaultValue;
        }
        default:
            return defaultValue;
    }
}

std::optional<std::int64_t> Value::integerValue() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(m_data);
        case Type::Double:
            return doubleToInteger<std::int64_t>(std::get<double>(m_data));
        case Type::String: {
            const std::string& text = std::get<std::string>(m_data);
            // Integers are tried first because a double holds only 53 significant bits:
            // "9007199254740993" would come back ending in 992. The double step then handles
            // "2.5", giving 2, and clamps text too large for 64 bits.
            if (auto integer = parseInteger(text))
                return integer;
            if (auto number = parseNumber(text))
                return doubleToInteger<std::int64_t>(*number);
            if (const std::string_view word = trim(text); word == "true" || word == "false") {
                return word == "true" ? 1 : 0;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::optional<double> Value::doubleValue() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? 1.0 : 0.0;
        case Type::Integer:
            // Beyond 2^53 in magnitude the result may be rounded to the nearest double.
            return static_cast<double>(std::get<std::int64_t>(m_data));
        case Type::Double:
            return std::get<double>(m_data);
        case Type::String: {
            const std::string& text = std::get<std::string>(m_data);
            if (auto number = parseNumber(text))
                return number;
            if (const std::string_view word = trim(text); word == "true" || word == "false") {
                return word == "true" ? 1.0 : 0.0;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::int64_t Value::asInt64(std::int64_t defaultValue) const {
    return integerValue().value_or(defaultValue);
}

int Value::asInt(int defaultValue) const {
    if (getType() == Type::Double) {
        return doubleToInteger<int>(std::get<double>(m_data)).value_or(defaultValue);
    }
    // The other types pass through 64 bits first, so the text "3000000000" becomes 2147483647
    // rather than wrapping.
    if (auto integer = integerValue())
        return clampInteger<int>(*integer);
    return defaultValue;
}

double Value::asDouble(double defaultValue) const {
    return doubleValue().value_or(defaultValue);
}

float Value::asFloat(float defaultValue) const {
    return static_cast<float>(asDouble(static_cast<double>(defaultValue)));
}

std::string Value::asString(const std::string& defaultValue) const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(m_data));
        case Type::Double: {
            char buffer[64];
            auto [end, error] = FloatChars::toChars(buffer, buffer + sizeof buffer, std::get<double>(m_data));
            // The text is bounded by end, not by a terminating zero; a failed conversion gives the
            // default.
            return error == std::errc() ? std::string(buffer, end) : defaultValue;
        }
        case Type::String:
            return std::get<std::string>(m_data);
        default:
            return defaultValue;
    }
}

const ValueVector& Value::asValueVector() const {
    // Static, so the returned reference stays valid after the call. A reference to a stored vector
    // lasts only while this Value keeps it.
    static const ValueVector empty;
    const auto* vector = std::get_if<ValueVector>(&m_data);
    return vector ? *vector : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    const auto* map = std::get_if<ValueMap>(&m_data);
    return map ? *map : empty;
}

}  // namespace engine
