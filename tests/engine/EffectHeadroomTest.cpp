// Effects started together, mixed the way a mixer does (summed at their channel gains, saturated
// at full scale): with the headroom's gains no sample of the mix reaches full scale, and a single
// quiet effect keeps the volume the player chose.

#include "engine/audio/EffectHeadroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// A short click: a decaying tone whose first samples reach `peak` of full scale.
std::vector<int16_t> click(float peak) {
    std::vector<int16_t> samples(2000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double envelope = std::exp(-static_cast<double>(i) / 400.0);
        const double tone = i % 40 < 20 ? 1.0 : -1.0;  // a square wave: every crest at the peak
        samples[i] = static_cast<int16_t>(std::lround(peak * 32767.0 * envelope * tone));
    }
    return samples;
}

// The sum of the sources at `gain`, each started `offset` samples after the one before, with
// SDL_mixer's 0..128 volume steps; returns how many samples hit full scale.
int fullScaleSamples(const std::vector<std::vector<int16_t>>& sources, float gain, std::size_t offset) {
    const int volume = static_cast<int>(std::floor(gain * 128.f));
    std::vector<int> mix(4000 + offset * sources.size(), 0);
    for (std::size_t s = 0; s < sources.size(); ++s)
        for (std::size_t i = 0; i < sources[s].size(); ++i)
            mix[s * offset + i] += sources[s][i] * volume / 128;
    return static_cast<int>(
        std::count_if(mix.begin(), mix.end(), [](int v) { return v >= 32767 || v <= -32767; }));
}

TEST(EffectHeadroomTest, EffectsStartedTogetherNeverReachFullScale) {
    const struct {
        const char* name;
        std::vector<float> peaks;
        float volume;
        std::size_t offset;  // samples between the starts
    } cases[] = {
        {"one full-scale click", {1.f}, 1.f, 0},
        {"the same click twice at once", {1.f, 1.f}, 1.f, 0},
        {"two half-scale clicks", {0.5f, 0.5f}, 1.f, 0},
        {"a move under a click, a little later", {0.9f, 1.f}, 1.f, 30},
        {"every channel", std::vector<float>(16, 1.f), 1.f, 0},
        {"two clicks at a low volume", {1.f, 1.f}, 0.3f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<int16_t>> sources;
        std::vector<float> measured;
        for (const float peak : c.peaks) {
            sources.push_back(click(peak));
            measured.push_back(EffectHeadroom::peakOf(sources.back().data(), sources.back().size()));
            EXPECT_NEAR(measured.back(), peak, 1e-3f);
        }
        // Unbalanced, at the volume alone, the louder cases clip: that is what the gain prevents.
        const float gain = EffectHeadroom::gain(c.volume, measured);
        EXPECT_LE(gain, c.volume);
        EXPECT_GT(gain, 0.f);
        EXPECT_EQ(fullScaleSamples(sources, gain, c.offset), 0);
    }
    // The fault this guards: the same click twice at full volume.
    EXPECT_GT(fullScaleSamples({click(1.f), click(1.f)}, 1.f, 0), 0);
}

TEST(EffectHeadroomTest, QuietEffectsKeepTheChosenVolume) {
    const struct {
        std::vector<float> peaks;
        float volume;
        float gain;
    } cases[] = {
        {{0.4f}, 1.f, 1.f},
        {{0.4f, 0.4f}, 1.f, 1.f},
        {{}, 0.7f, 0.7f},
        {{1.f, 1.f}, 0.2f, 0.2f},
        {{1.f}, 2.f, EffectHeadroom::kCeiling},  // volumes above 1 are 1
        {{0.5f}, -1.f, 0.f},
        {{0.5f}, NAN, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_FLOAT_EQ(EffectHeadroom::gain(c.volume, c.peaks), c.gain);
    }
}

TEST(EffectHeadroomTest, PeakCountsBothSignsAndSilence) {
    const std::vector<int16_t> negative = {0, -32768, 100};
    const std::vector<int16_t> half = {16384, -100};
    EXPECT_FLOAT_EQ(EffectHeadroom::peakOf(negative.data(), negative.size()), 1.f);
    EXPECT_NEAR(EffectHeadroom::peakOf(half.data(), half.size()), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(EffectHeadroom::peakOf(nullptr, 0), 0.f);
}

}  // namespace
}  // namespace engine
