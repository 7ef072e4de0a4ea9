/*
 * Hands out successive values of the seeded engine, advancing its state.
 */
#include "engine/base/SeededRandom.h"

namespace engine {

std::uint32_t SeededRandom::next() {
    return static_cast<std::uint32_t>(m_engine());
}

}  // namespace engine
