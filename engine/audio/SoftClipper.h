#pragma once

#include <cmath>
#include <cstddef>

namespace engine {

// The last stage of the mix: below the knee the sound passes untouched,
// above it peaks bend smoothly towards full scale instead of being cut flat
// at the output's clamp. Eight loud voices together stay clean this way.
struct SoftClipper {
    static constexpr float kKnee = 0.8f;
    static constexpr float kRoom = 1.0f - kKnee;

    static float Apply(float x) {
        // A NaN from a broken voice becomes silence, not a full-scale click.
        if (!(x == x))
            return 0.0f;
        const float magnitude = std::fabs(x);
        if (magnitude <= kKnee)
            return x;
        const float bent = kKnee + kRoom * std::tanh((magnitude - kKnee) / kRoom);
        return x < 0.0f ? -bent : bent;
    }

    static void ApplyInPlace(float* samples, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = Apply(samples[i]);
    }
};

}  // namespace engine
