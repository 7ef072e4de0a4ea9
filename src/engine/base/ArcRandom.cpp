/*
 * Draws from arc4random; uniform returns 0 for bounds 0 and 1 without a draw.
 */
#include "engine/base/ArcRandom.h"

#include <stdlib.h>

namespace engine {

std::uint32_t ArcRandom::next() {
    return arc4random();
}

std::uint32_t ArcRandom::uniform(std::uint32_t upperBound) {
    return upperBound < 2 ? 0 : arc4random_uniform(upperBound);
}

}  // namespace engine
