#pragma once

#include <vector>

namespace engine {

// Converts interleaved samples from one rate to another by straight-line
// interpolation between neighbouring frames. Clips go through it once, when
// they load; it is plenty for game sounds and costs nothing at play time.
class LinearResampler {
public:
    static std::vector<float> Resample(const std::vector<float>& samples, int channels,
                                       int fromRate, int toRate);

    // How many frames `frames` at `fromRate` become at `toRate` (at least 1).
    static std::size_t OutputFrames(std::size_t frames, int fromRate, int toRate);
};

}  // namespace engine
