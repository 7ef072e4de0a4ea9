/*
 * Collects the code points a font must carry, starting from printable ASCII and growing with each
 * text given to addUtf8, which steps through it with decodeOne. The set drops repeats.
 */
#include "engine/fonts/GlyphSet.h"

namespace engine {

GlyphSet::GlyphSet() {
    for (char32_t c = 0x20; c <= 0x7e; ++c) {
        m_codePoints.insert(c);
    }
}

std::optional<char32_t> GlyphSet::decodeOne(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        cp = lead;
    } else if ((lead & 0xe0) == 0xc0) {
        extra = 1;
        cp = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2;
        cp = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is malformed: with extra = 2 at pos 5, the text
    // must hold at least 8 bytes.
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xc0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMinByLength[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinByLength[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) {
        return std::nullopt;
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

bool GlyphSet::addUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const auto cp = decodeOne(text, pos);
        if (!cp) {
            // Characters added before the malformed sequence stay in the set.
            return false;
        }
        if (*cp >= 0x20 && *cp != 0x7f && !(*cp >= 0x80 && *cp < 0xa0)) {
            m_codePoints.insert(*cp);
        }
    }
    return true;
}

}  // namespace engine
