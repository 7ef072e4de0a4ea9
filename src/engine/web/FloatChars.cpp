// The browser's FloatChars: its C++ library has no floating-point from_chars / to_chars, so these
// read with strtod (after refusing what from_chars would not take: leading blanks, '+', hex) and
// write the shortest %g text that reads back the same value. The page's C library uses the "C"
// locale only, so the decimal point is always '.'.

#include "engine/base/FloatChars.h"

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
    // What std::from_chars refuses: no blank, no sign but '-', no hexadecimal.
    if (text.empty() || std::isspace(static_cast<unsigned char>(*p)) || *digits == '+' ||
        std::isspace(static_cast<unsigned char>(*digits)) ||
        (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(p, &end))
                                                : static_cast<T>(std::strtod(p, &end));
    if (end == p)
        return {first, std::errc::invalid_argument};
    const char* stop = first + (end - p);
    if (errno == ERANGE)
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

template <typename T>
std::to_chars_result format(char* first, char* last, T value) {
    char buffer[64];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(buffer, sizeof buffer, "%s", value < 0 ? "-inf" : "inf");
    } else {
        const int most = sizeof(T) == sizeof(float) ? 9 : 17;
        for (int precision = 1; precision <= most; ++precision) {
            length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
            const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buffer, nullptr))
                                                      : static_cast<T>(std::strtod(buffer, nullptr));
            if (back == value)
                break;
        }
    }
    if (length < 0 || length > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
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
