#include "netplay/PlayerName.h"

#include <cstdint>

namespace netplay {

namespace {

// The length of the well-formed UTF-8 sequence at the front of `text` and its code point, or 0
// when the front byte starts none (overlong forms, surrogates and values past U+10FFFF included).
std::size_t sequenceAt(std::string_view text, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80) {
        codePoint = first;
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if ((first & 0xe0) == 0xc0) {
        length = 2;
        codePoint = first & 0x1fu;
        minimum = 0x80;
    } else if ((first & 0xf0) == 0xe0) {
        length = 3;
        codePoint = first & 0x0fu;
        minimum = 0x800;
    } else if ((first & 0xf8) == 0xf0) {
        length = 4;
        codePoint = first & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3fu);
    }
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7f || (codePoint >= 0x80 && codePoint <= 0x9f) ||
           codePoint == 0x2028 || codePoint == 0x2029;
}

}  // namespace

std::string PlayerName::clean(std::string_view name, std::string_view fallback) {
    std::string result;
    std::size_t codePoints = 0;
    std::size_t at = 0;
    while (at < name.size() && codePoints < kMaxCodePoints) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceAt(name.substr(at), codePoint);
        if (length == 0) {
            ++at;  // an ill-formed byte: dropped, the scan goes on at the next one
            continue;
        }
        if (!isControl(codePoint) && !(codePoint == ' ' && result.empty())) {
            result.append(name.substr(at, length));
            ++codePoints;
        }
        at += length;
    }
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result.empty() ? std::string(fallback) : result;
}

}  // namespace netplay
