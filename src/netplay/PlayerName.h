#pragma once
// Player names are display text only: what a client sends is made safe before anyone sees it.

#include <cstddef>
#include <string>
#include <string_view>

namespace netplay {

class PlayerName final {
public:
    static constexpr std::size_t kMaxCodePoints = 24;

    // Well-formed UTF-8 is kept (ill-formed bytes are dropped), control characters (C0, DEL, C1)
    // are removed, surrounding spaces trimmed and the result cut to kMaxCodePoints code points.
    // Never empty: a name with nothing left becomes `fallback`.
    static std::string clean(std::string_view name, std::string_view fallback = "Player");
};

}  // namespace netplay
