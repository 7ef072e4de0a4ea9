/*
 * Replays a fixed list cyclically and counts draws.
 */
#include "engine/base/ScriptedRandom.h"

namespace engine {

std::uint32_t ScriptedRandom::next() {
    ++m_drawCount;
    if (m_script.empty())
        return 0;
    const std::uint32_t value = m_script[m_position];
    m_position = (m_position + 1) % m_script.size();
    return value;
}

std::uint32_t ScriptedRandom::uniform(std::uint32_t upperBound) {
    // Drawn before the bound is tested, so an upperBound below 2 still uses up a number.
    const std::uint32_t value = next();
    return upperBound < 2 ? 0 : value % upperBound;
}

}  // namespace engine
