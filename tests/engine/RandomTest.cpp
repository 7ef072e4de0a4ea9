#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "engine/base/ScriptedRandom.h"
#include "engine/base/SeededRandom.h"

namespace engine {
namespace {

// Restores the default source after each test, whatever the test installed.
class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::set(nullptr); }
};

TEST_F(RandomTest, DefaultSourceStaysInBounds) {
    for (std::uint32_t bound : {1u, 2u, 3u, 16u, 25u, 0x80000001u}) {
        for (int i = 0; i < 200; ++i)
            EXPECT_LT(Random::get().uniform(bound), bound);
    }
    EXPECT_EQ(Random::get().uniform(0), 0u);
}

TEST_F(RandomTest, SeededSourceRepeatsForTheSameSeed) {
    SeededRandom a(42), b(42), c(43);
    bool anyDifferent = false;
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        anyDifferent |= x != c.next();
    }
    EXPECT_TRUE(anyDifferent);
}

// A generator that returns small numbers first exposes modulo bias: with bound 3 and raw values
// near 2^32 the last partial block must be rejected rather than folded onto 0.
class RejectionProbe final : public Random {
public:
    std::uint32_t next() override { return m_values[m_index++ % m_values.size()]; }
    std::array<std::uint32_t, 3> m_values{0u, 1u, 5u};
    std::size_t m_index = 0;
};

TEST_F(RandomTest, UniformRejectsTheBiasedTail) {
    RejectionProbe probe;
    // 2^32 mod 3 == 1, so the raw value 0 is the one biased value and must be skipped.
    EXPECT_EQ(probe.uniform(3), 1u);  // 0 rejected, then 1 % 3
    EXPECT_EQ(probe.uniform(3), 2u);  // 5 % 3
    EXPECT_EQ(probe.m_index, 3u);
}

TEST_F(RandomTest, SeededUniformCoversEveryCell) {
    SeededRandom random(7);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(random.uniform(16));
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_LT(*seen.rbegin(), 16u);
}

TEST_F(RandomTest, ScriptedSourceReplaysAndWraps) {
    Random::set(std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{5, 17, 2}));
    Random& random = Random::get();
    EXPECT_EQ(random.uniform(16), 5u);
    EXPECT_EQ(random.uniform(16), 1u);  // 17 % 16
    EXPECT_EQ(random.next(), 2u);
    EXPECT_EQ(random.next(), 5u);  // wraps to the start
    EXPECT_EQ(dynamic_cast<ScriptedRandom&>(random).drawCount(), 4u);

    ScriptedRandom empty({});
    EXPECT_EQ(empty.next(), 0u);
    EXPECT_EQ(empty.uniform(10), 0u);
}

TEST_F(RandomTest, SetNullRestoresADefaultSource) {
    Random::set(std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{1}));
    Random::set(nullptr);
    EXPECT_EQ(dynamic_cast<ScriptedRandom*>(&Random::get()), nullptr);
}

}  // namespace
}  // namespace engine
