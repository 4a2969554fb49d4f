/*
 * Keeps the latest output in two rings, one per channel, that share a single write position,
 * next_. A block is scaled by its gain and split into left and right as it goes in, while silence
 * is written as zeros. The slot at next_ holds the oldest sample, so CopyChannel straightens a
 * ring by starting there. Nothing locks, so pushes and copies on one object must not overlap.
 */
#include "engine/audio/SampleHistory.h"

#include <algorithm>

namespace engine {

namespace {

// Fixed groups of eight and non-aliasing pointers let the compiler use
// vector code for these at the release build's -O2.
constexpr std::size_t kGroup = 8;

// Whole groups go first and the second loop takes the rest: 20 frames are two groups of eight and
// four singles. `in` must not overlap either ring, as __restrict promises.
void CopyMono(float* __restrict left, float* __restrict right, const float* __restrict in,
              std::size_t frames, float gain) {
    std::size_t i = 0;
    for (; i + kGroup <= frames; i += kGroup)
        for (std::size_t j = 0; j < kGroup; ++j)
            left[i + j] = right[i + j] = in[i + j] * gain;
    for (; i < frames; ++i)
        left[i] = right[i] = in[i] * gain;
}

void SplitStereo(float* __restrict left, float* __restrict right, const float* __restrict in,
                 std::size_t frames, float gain) {
    std::size_t i = 0;
    for (; i + kGroup <= frames; i += kGroup) {
        for (std::size_t j = 0; j < kGroup; ++j) {
            left[i + j] = in[2 * (i + j)] * gain;
            right[i + j] = in[2 * (i + j) + 1] * gain;
        }
    }
    for (; i < frames; ++i) {
        left[i] = in[2 * i] * gain;
        right[i] = in[2 * i + 1] * gain;
    }
}

}  // namespace

void SampleHistory::PushBlock(const float* samples, std::size_t frames, int channels, float gain) {
    const auto stride = static_cast<std::size_t>(channels);
    // Older frames would be overwritten within this same call, so they are skipped; this also
    // limits the write to a single wrap.
    if (frames > kSize) {
        samples += (frames - kSize) * stride;
        frames = kSize;
    }
    // At most two straight runs: up to the ring's end, then from its start.
    const std::size_t first = std::min(frames, kSize - next_);
    // PushRun moves next_, which the second call relies on. With a ring of 512, next_ at 500 and
    // 20 frames, 12 go to the end, the mask turns 512 into 0, and 8 more leave next_ at 8.
    PushRun(samples, first, channels, gain);
    PushRun(samples + first * stride, frames - first, channels, gain);
}

void SampleHistory::PushRun(const float* samples, std::size_t frames, int channels, float gain) {
    if (channels == 1)
        CopyMono(left_.data() + next_, right_.data() + next_, samples, frames, gain);
    else
        SplitStereo(left_.data() + next_, right_.data() + next_, samples, frames, gain);
    next_ = (next_ + frames) & (kSize - 1);
}

void SampleHistory::PushSilence(std::size_t frames) {
    // An all-zero ring reads the same from any start, so Clear may reset next_ as well.
    if (frames >= kSize) {
        Clear();
        return;
    }
    const std::size_t first = std::min(frames, kSize - next_);
    std::fill_n(left_.begin() + static_cast<std::ptrdiff_t>(next_), first, 0.0f);
    std::fill_n(right_.begin() + static_cast<std::ptrdiff_t>(next_), first, 0.0f);
    std::fill_n(left_.begin(), frames - first, 0.0f);
    std::fill_n(right_.begin(), frames - first, 0.0f);
    next_ = (next_ + frames) & (kSize - 1);
}

void SampleHistory::Clear() {
    left_.fill(0.0f);
    right_.fill(0.0f);
    next_ = 0;
}

void SampleHistory::CopyChannel(int channel, float* out) const {
    const auto& ring = channel == 0 ? left_ : right_;
    const auto oldest = ring.begin() + static_cast<std::ptrdiff_t>(next_);
    // With next_ at 8, slots 8 to the end come out first, then slots 0 to 7.
    float* tail = std::copy(oldest, ring.end(), out);
    std::copy(ring.begin(), oldest, tail);
}

}  // namespace engine
