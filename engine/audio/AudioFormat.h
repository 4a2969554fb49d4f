#pragma once

#include <cstddef>

namespace engine {

// The one format the mixer speaks: float stereo at 48 kHz, interleaved
// left/right. Clips are brought to this rate when they load, so playback
// never resamples.
struct AudioFormat {
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Spectrum reads look at this many of the latest output samples and give
    // half as many magnitude bins; bin k covers k * kSampleRate / kSpectrumWindow Hz.
    static constexpr std::size_t kSpectrumWindow = 512;
    static constexpr std::size_t kSpectrumBins = kSpectrumWindow / 2;
};

}  // namespace engine
