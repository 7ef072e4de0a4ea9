#include "persistence/StoredText.h"

#include "engine/base/FloatChars.h"

#include <charconv>
#include <climits>
#include <locale>
#include <sstream>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string StoredText::fromInt(int value) {
    return std::to_string(value);
}

std::string StoredText::fromFloat(float value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());  // a decimal point whatever the user's locale
    stream << value;
    return stream.str();
}

int StoredText::leadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping after each digit keeps the next multiplication well inside long long, however
        // many digits follow: "99999999999" ends as 2147483647 and "-99999999999" as -2147483648.
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // saturate; the sign decides the bound below
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float StoredText::leadingFloat(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+') {
        ++i;
        if (i < text.size() && text[i] == '-')
            return 0.f;  // "+-1" is no number
    }
    float value = 0.f;
    const auto result = engine::FloatChars::fromChars(text.data() + i, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return 0.f;
    return value;
}
