/*
 * Stands in for a sound card by mixing on the calling thread. Each pump adds the real time to a
 * running total, turns that total into a target frame count and mixes the missing frames in
 * blocks. One buffer, block_, is reused for every block, and the ring and the tap each get it
 * before the next mix overwrites it.
 */
#include "engine/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A frame longer than this (a debugger stop, a suspended machine) is not
// caught up sample by sample: mixing an hour of sound in one frame would only
// stall the game further.
constexpr double kMaxPumpSeconds = 60.0;
}  // namespace

void HeadlessAudioDevice::Pump(AudioMixer& mixer, double realDelta) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (!(realDelta > 0.0) || !std::isfinite(realDelta))
        return;
    if (realDelta > kMaxPumpSeconds) {
        Log::Warning("audio output skips " + std::to_string(realDelta - kMaxPumpSeconds) +
                     " s of a long frame");
        // The cut seconds never enter elapsed_, so later pumps do not try to catch up on them.
        realDelta = kMaxPumpSeconds;
    }
    elapsed_ += realDelta;
    // Rounding the total, not each step, keeps small steps from being lost: 0.00001 s is 0.48
    // frames and rounds to 0, but two of them make 0.96 and give 1.
    const auto target =
        static_cast<std::uint64_t>(std::llround(elapsed_ * AudioFormat::kSampleRate));
    while (framesMixed_ < target) {
        // A gap of 2500 frames is mixed as 1024, 1024 and 452.
        const auto frames =
            static_cast<std::size_t>(std::min<std::uint64_t>(target - framesMixed_, kBlockFrames));
        mixer.Mix(block_.data(), frames);
        framesMixed_ += frames;
        Keep(block_.data(), frames);
        if (tap_ != nullptr)
            tap_->Take(block_.data(), frames);
    }
}

void HeadlessAudioDevice::KeepOutput(std::size_t frames) {
    ring_.assign(frames * AudioFormat::kChannels, 0.0f);
    ringFrames_ = frames;
    ringNext_ = 0;
    kept_ = 0;
}

void HeadlessAudioDevice::Keep(const float* block, std::size_t frames) {
    if (ringFrames_ == 0)
        return;
    for (std::size_t i = 0; i < frames; ++i) {
        ring_[ringNext_ * 2] = block[i * 2];
        ring_[ringNext_ * 2 + 1] = block[i * 2 + 1];
        ringNext_ = (ringNext_ + 1) % ringFrames_;
    }
    kept_ = std::min(ringFrames_, kept_ + frames);
}

std::vector<float> HeadlessAudioDevice::KeptOutput() const {
    std::vector<float> out;
    out.reserve(kept_ * AudioFormat::kChannels);
    // Adding ringFrames_ first keeps the unsigned difference from wrapping. With 4 slots, 2 kept
    // and slot 2 next, the oldest is slot 0. The max avoids a modulo by zero when there is no
    // ring.
    const std::size_t oldest =
        (ringNext_ + ringFrames_ - kept_) % std::max<std::size_t>(ringFrames_, 1);
    for (std::size_t i = 0; i < kept_; ++i) {
        const std::size_t slot = (oldest + i) % ringFrames_;
        out.push_back(ring_[slot * 2]);
        out.push_back(ring_[slot * 2 + 1]);
    }
    return out;
}

}  // namespace engine
