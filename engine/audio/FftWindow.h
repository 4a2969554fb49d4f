#pragma once

namespace engine {

// The window a spectrum read applies to its samples before the transform.
// Rectangular keeps every sample as it is (sharpest peaks, most leakage);
// Blackman-Harris leaks least and suits "which band is loud" visuals.
enum class FftWindow {
    Rectangular,
    Triangle,
    Hamming,
    Hanning,
    Blackman,
    BlackmanHarris,
};

}  // namespace engine
