/*
 * Resamples by walking the output frames, mapping each back to a fractional input position and
 * blending the two input frames around it, channel by channel.
 */
#include "engine/audio/LinearResampler.h"

#include <cmath>
#include <cstddef>

namespace engine {

std::size_t LinearResampler::OutputFrames(std::size_t frames, int fromRate, int toRate) {
    // Computed in double so the division keeps its fraction: 100 frames from 22050 to 48000 are
    // 217.69, rounded to 218.
    const double exact = static_cast<double>(frames) * toRate / fromRate;
    const auto rounded = static_cast<std::size_t>(std::llround(exact));
    return rounded > 0 ? rounded : 1;
}

std::vector<float> LinearResampler::Resample(const std::vector<float>& samples, int channels,
                                             int fromRate, int toRate) {
    const auto stride = static_cast<std::size_t>(channels);
    // channels must not be zero. Samples beyond the last whole frame are ignored.
    const std::size_t inFrames = samples.size() / stride;
    if (inFrames == 0 || fromRate <= 0 || toRate <= 0)
        return {};
    const std::size_t outFrames = OutputFrames(inFrames, fromRate, toRate);
    std::vector<float> out(outFrames * stride);
    const double step = static_cast<double>(fromRate) / toRate;
    for (std::size_t i = 0; i < outFrames; ++i) {
        // Going from 24000 to 48000 the step is 0.5, so output frame 3 sits at 1.5, halfway
        // between input frames 1 and 2.
        const double at = static_cast<double>(i) * step;
        const auto left = static_cast<std::size_t>(at);
        // Past the last input frame the sound holds its final value.
        const std::size_t a = left < inFrames ? left : inFrames - 1;
        // At the last frame both neighbours are the same, so t has no effect there and nothing is
        // read past the end.
        const std::size_t b = a + 1 < inFrames ? a + 1 : a;
        const auto t = static_cast<float>(at - static_cast<double>(left));
        for (std::size_t c = 0; c < stride; ++c) {
            const float x = samples[a * stride + c];
            const float y = samples[b * stride + c];
            out[i * stride + c] = x + (y - x) * t;
        }
    }
    return out;
}

}  // namespace engine
