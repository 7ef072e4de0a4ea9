/*
 * Turns bytes into base64 text and back through one 24-bit block per group: three bytes in, four
 * characters out, and the reverse. Both directions share one alphabet order, sextet being the
 * inverse of the kAlphabet lookup. Decoding gives up at the first bad character and returns
 * nothing, not a partial result.
 */
#include "engine/base/Base64.h"

#include <cstdint>

namespace engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}  // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
        std::uint32_t block = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (count > 1)
            block |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        if (count > 2)
            block |= static_cast<std::uint8_t>(bytes[i + 2]);
        // A lone byte 0x4D gives block 0x4D0000, whose top two sextets are 19 and 16, so the
        // output is "TQ==".
        out += kAlphabet[(block >> 18) & 63];
        out += kAlphabet[(block >> 12) & 63];
        out += count > 1 ? kAlphabet[(block >> 6) & 63] : '=';
        out += count > 2 ? kAlphabet[block & 63] : '=';
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        std::uint32_t block = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=' && last && j >= 2) {
                ++padding;
                // Padding still shifts in six zero bits, so the real bytes stay at the same
                // positions as in a full group.
                block <<= 6;
                continue;
            }
            const int value = sextet(c);
            // Rejects data after padding too, such as "TQ=x".
            if (value < 0 || padding > 0)
                return std::nullopt;
            block = (block << 6) | static_cast<std::uint32_t>(value);
        }
        out += static_cast<char>((block >> 16) & 0xFF);
        // Each '=' drops one byte: "TQ==" yields only 0x4D.
        if (padding < 2)
            out += static_cast<char>((block >> 8) & 0xFF);
        if (padding < 1)
            out += static_cast<char>(block & 0xFF);
    }
    return out;
}

}  // namespace engine
