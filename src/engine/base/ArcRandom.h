#pragma once
// The default random source: the C library's arc4random, seeded by the system.

#include "engine/base/Random.h"

namespace engine {

class ArcRandom final : public Random {
public:
    std::uint32_t next() override;
    std::uint32_t uniform(std::uint32_t upperBound) override;
};

}  // namespace engine
