#pragma once
// A deterministic random source for tests and `--seed` runs: the same seed gives the same numbers
// on every platform (std::mt19937 is fully specified by the standard).

#include <random>

#include "engine/base/Random.h"

namespace engine {

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint32_t seed) : m_engine(seed) {}

    std::uint32_t next() override;

private:
    std::mt19937 m_engine;
};

}  // namespace engine
