// The browser's ArcRandom: the page's C library has no arc4random; getentropy draws from the
// browser's crypto.getRandomValues instead.

#include "engine/base/ArcRandom.h"

#include <unistd.h>

namespace engine {

std::uint32_t ArcRandom::next() {
    std::uint32_t value = 0;
    getentropy(&value, sizeof value);
    return value;
}

std::uint32_t ArcRandom::uniform(std::uint32_t upperBound) {
    if (upperBound < 2)
        return 0;
    // Values below 2^32 mod upperBound would make the low results likelier: drawn again.
    const std::uint32_t floor = (0u - upperBound) % upperBound;
    for (;;) {
        const std::uint32_t value = next();
        if (value >= floor)
            return value % upperBound;
    }
}

}  // namespace engine
