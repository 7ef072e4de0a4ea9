#include "engine/base/Random.h"

#include "engine/base/ArcRandom.h"
#include "engine/base/Context.h"

namespace engine {

namespace {
// The context's random source: its own default until a program or test sets one.
struct RandomSlot {
    std::unique_ptr<Random> source = std::make_unique<ArcRandom>();
};

std::unique_ptr<Random>& currentSource() {
    return Context::current().get<RandomSlot>([] { return std::make_unique<RandomSlot>(); }).source;
}
}  // namespace

std::uint32_t Random::uniform(std::uint32_t upperBound) {
    if (upperBound < 2)
        return 0;
    // Values below `threshold` would make the low results more likely; 2^32 mod upperBound of
    // them are skipped.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-upperBound) % upperBound;
    for (;;) {
        const std::uint32_t value = next();
        if (value >= threshold)
            return value % upperBound;
    }
}

Random& Random::get() {
    return *currentSource();
}

void Random::set(std::unique_ptr<Random> source) {
    currentSource() = source ? std::move(source) : std::make_unique<ArcRandom>();
}

}  // namespace engine
