// The set of code points a bitmap font carries: printable ASCII plus the characters of a UTF-8 file.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class GlyphSet final {
public:
    // Printable ASCII (space to tilde) only.
    GlyphSet();

    // Adds every code point of a UTF-8 text except control characters; false on malformed UTF-8.
    bool addUtf8(std::string_view text);

    const std::set<char32_t>& codePoints() const { return m_codePoints; }

    // Decodes one UTF-8 sequence starting at pos and advances pos; nullopt when malformed.
    static std::optional<char32_t> decodeOne(std::string_view text, size_t& pos);

private:
    std::set<char32_t> m_codePoints;
};

}  // namespace engine
