#pragma once
// The engine's one source of randomness. Everything random in the game draws from
// `Random::get()`, so tests and `--seed` runs can swap in a deterministic source with `Random::set`.

#include <cstdint>
#include <memory>

namespace engine {

class Random {
public:
    virtual ~Random() = default;

    // A uniformly distributed 32-bit number.
    virtual std::uint32_t next() = 0;
    // A uniformly distributed number in [0, upperBound), without modulo bias; 0 when upperBound
    // is 0 or 1. The default draws from next() with rejection; backends with a native version
    // override it.
    virtual std::uint32_t uniform(std::uint32_t upperBound);

    // The current process-wide source (an ArcRandom until set() replaces it). Use it on the game
    // thread only; sources are not thread-safe.
    static Random& get();
    // Replaces the current source; null restores the default ArcRandom.
    static void set(std::unique_ptr<Random> source);
};

}  // namespace engine
