/*
 * Decodes one sequence per call: the lead byte fixes the length and the range allowed for the
 * second byte, then each continuation byte adds six bits.
 */
#include "engine/base/Utf8.h"

namespace engine {

bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // Narrowing the second byte's range per lead byte rules out overlong forms, surrogates and
    // anything above U+10FFFF without decoding first.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        ++pos;
        return false;
    }
    // The length test must come first, since byte(1) would otherwise read past the end of cut-off
    // text.
    if (text.size() - pos < length || byte(1) < low || byte(1) > high) {
        ++pos;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // The second byte already passed its narrower range above.
        if (i > 1 && (byte(i) < 0x80 || byte(i) > 0xBF)) {
            ++pos;
            return false;
        }
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    codePoint = value;
    pos += length;
    return true;
}

}  // namespace engine
