/*
 * Computes one gain shared by the playing effects from their peaks, and measures such a peak from
 * samples.
 */
#include "engine/audio/EffectHeadroom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

float EffectHeadroom::gain(float volume, const std::vector<float>& playingPeaks) {
    // A non-finite volume mutes, while a non-finite peak below counts as full scale; both err on
    // the quiet side.
    const float wanted = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
    float sum = 0.f;
    for (const float peak : playingPeaks)
        sum += std::clamp(std::isfinite(peak) ? peak : 1.f, 0.f, 1.f);
    // Two peaks of 1 at volume 1 sum to 2 and give 0.445. A sum of 0 returns here, so the division
    // never sees it.
    if (sum * wanted <= kCeiling)
        return wanted;
    return kCeiling / sum;
}

float EffectHeadroom::peakOf(const int16_t* samples, std::size_t count) {
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    // -32768 counts as full scale, as 32767 does.
    return std::min(1.f, static_cast<float>(peak) / 32767.f);
}

}  // namespace engine
