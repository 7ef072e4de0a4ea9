#pragma once
// How loud the sound effects playing at once may be so that their sum never reaches full scale:
// a mixer adds the channels and saturates, and two loud effects started together would clip.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class EffectHeadroom final {
public:
    // The loudest the mixed effects may get, as a share of full scale (about -1 dBFS).
    static constexpr float kCeiling = 0.89f;

    // The gain for every effect playing now: `volume` (0..1), lowered just enough that the sum of
    // their peaks (each 0..1 of full scale) at that gain stays at the ceiling.
    static float gain(float volume, const std::vector<float>& playingPeaks);
    // The peak of signed 16-bit samples as a share of full scale, 0..1.
    static float peakOf(const int16_t* samples, std::size_t count);
};

}  // namespace engine
