#pragma once
// Standard base64 (RFC 4648, with '=' padding) for keeping arbitrary bytes inside text formats.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Base64 final {
public:
    static std::string encode(std::string_view bytes);
    // Nothing when the text is not base64: a length that is not a multiple of 4, characters
    // outside the alphabet (whitespace included), or '=' anywhere but the last two places.
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace engine
