#pragma once

#include <array>
#include <cstddef>

#include "engine/audio/AudioFormat.h"

namespace engine {

// The latest output samples of one voice (or of the whole mix), both
// channels, kept while mixing so a spectrum read never has to re-render
// anything. Fixed size: pushing never allocates.
class SampleHistory {
public:
    static constexpr std::size_t kSize = AudioFormat::kSpectrumWindow;

    // `frames` frames of `channels`-channel interleaved samples times `gain`
    // (a mono block goes to both sides); only the last kSize matter.
    void PushBlock(const float* samples, std::size_t frames, int channels, float gain);
    // `frames` frames of silence.
    void PushSilence(std::size_t frames);
    void Clear();

    // Copies one channel (0 left, 1 right), oldest sample first, into `out`,
    // which holds kSize floats.
    void CopyChannel(int channel, float* out) const;

private:
    void PushRun(const float* samples, std::size_t frames, int channels, float gain);

    static_assert((kSize & (kSize - 1)) == 0, "the ring wraps with a mask");
    std::array<float, kSize> left_{};
    std::array<float, kSize> right_{};
    std::size_t next_ = 0;  // where the next sample goes: also the oldest one
};

}  // namespace engine
