// The browser's FloatChars: its C++ library has no floating-point from_chars / to_chars, so these
// read with strtod (after refusing what from_chars would not take: leading blanks, '+', hex) and
// write the shortest text that reads back the same value, as std::to_chars chooses it. The page's C library
// uses the "C" locale only, so the decimal point is always '.'.

#include "engine/base/FloatChars.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

template <typename T>
std::from_chars_result parse(const char* first, const char* last, T& value) {
    const std::string text(first, last);
    const char* p = text.c_str();
    const char* digits = *p == '-' ? p + 1 : p;
    // What std::from_chars refuses: no blank, no sign but '-'.
    if (text.empty() || std::isspace(static_cast<unsigned char>(*p)) || *digits == '+' ||
        std::isspace(static_cast<unsigned char>(*digits)))
        return {first, std::errc::invalid_argument};
    // Nor hexadecimal: "0x1p3" is the number 0 followed by other text.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = *p == '-' ? -T(0) : T(0);
        return {first + (digits - p) + 1, std::errc()};
    }
    char* end = nullptr;
    errno = 0;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(p, &end))
                                                : static_cast<T>(std::strtod(p, &end));
    if (end == p)
        return {first, std::errc::invalid_argument};
    const char* stop = first + (end - p);
    // strtod also reports a tiny result it could still give (a subnormal number) as out of range.
    if (errno == ERANGE && (parsed == T(0) || std::isinf(parsed)))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

template <typename T>
T readBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// "1.50" -> "1.5", "2.000" -> "2"; a text without a decimal point stays as it is.
void dropTrailingZeros(std::string& text) {
    if (text.find('.') == std::string::npos)
        return;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
}

// The shortest text that reads back as `value`, fixed or scientific, fixed when as short: what
// std::to_chars writes without a format.
template <typename T>
std::string shortest(T value) {
    char scientific[64];
    const int most = sizeof(T) == sizeof(float) ? 9 : 17;
    int digits = 1;
    for (; digits <= most; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (readBack<T>(scientific) == value)
            break;
    }
    digits = std::min(digits, most);
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    // %e writes every requested digit: trailing zeros of the mantissa go ("1.50e+02" -> "1.5e+02").
    std::string sci = scientific;
    const auto e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    dropTrailingZeros(mantissa);
    sci = mantissa + sci.substr(e);
    const int exponent = std::atoi(scientific + e + 1);
    const int decimals = std::max(0, digits - 1 - exponent);
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    std::string fix = fixed;
    dropTrailingZeros(fix);
    return fix.size() <= sci.size() ? fix : sci;
}

template <typename T>
std::to_chars_result format(char* first, char* last, T value) {
    std::string text;
    if (std::isnan(value))
        text = std::signbit(value) ? "-nan" : "nan";
    else if (std::isinf(value))
        text = value < 0 ? "-inf" : "inf";
    else
        text = shortest(value);
    if (static_cast<std::ptrdiff_t>(text.size()) > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace

std::from_chars_result FloatChars::fromChars(const char* first, const char* last, double& value) {
    return parse(first, last, value);
}

std::from_chars_result FloatChars::fromChars(const char* first, const char* last, float& value) {
    return parse(first, last, value);
}

std::to_chars_result FloatChars::toChars(char* first, char* last, double value) {
    return format(first, last, value);
}

std::to_chars_result FloatChars::toChars(char* first, char* last, float value) {
    return format(first, last, value);
}

}  // namespace engine
