#include "engine/audio/AudioVoice.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// The inner loops run in fixed groups of eight with non-aliasing pointers so
// the compiler turns them into vector code even at the release build's -O2.
constexpr std::size_t kGroup = 8;

void AddScaled(float* __restrict out, const float* __restrict in, std::size_t count, float gain) {
    std::size_t i = 0;
    for (; i + kGroup <= count; i += kGroup)
        for (std::size_t j = 0; j < kGroup; ++j)
            out[i + j] += in[i + j] * gain;
    for (; i < count; ++i)
        out[i] += in[i] * gain;
}

// Mono plays the same on both sides.
void AddScaledToBothSides(float* __restrict out, const float* __restrict in, std::size_t frames,
                          float gain) {
    std::size_t i = 0;
    for (; i + kGroup <= frames; i += kGroup) {
        for (std::size_t j = 0; j < kGroup; ++j) {
            out[2 * (i + j)] += in[i + j] * gain;
            out[2 * (i + j) + 1] += in[i + j] * gain;
        }
    }
    for (; i < frames; ++i) {
        out[2 * i] += in[i] * gain;
        out[2 * i + 1] += in[i] * gain;
    }
}

}  // namespace

void AudioVoice::SetClip(const AudioClip* clip) {
    if (clip == clip_)
        return;
    Stop();
    clip_ = clip;
}

void AudioVoice::Start(std::uint64_t now, std::uint64_t delayFrames) {
    position_ = 0;
    history_.Clear();
    heldDelay_ = delayFrames;
    startFrame_ = now + delayFrames;
    state_ = State::Playing;
}

void AudioVoice::Stop() {
    state_ = State::Stopped;
    position_ = 0;
    heldDelay_ = 0;
}

void AudioVoice::Pause(std::uint64_t now) {
    if (state_ != State::Playing)
        return;
    const bool was = Sounding();
    state_ = State::Paused;
    ChangeSounding(was, now);
}

void AudioVoice::Resume(std::uint64_t now) {
    if (state_ != State::Paused)
        return;
    const bool was = Sounding();
    state_ = State::Playing;
    ChangeSounding(was, now);
}

void AudioVoice::SetSuspended(bool suspended, std::uint64_t now) {
    const bool was = Sounding();
    suspended_ = suspended;
    ChangeSounding(was, now);
}

// The start delay is counted on the output clock only while the voice sounds:
// a voice paused during its delay still waits the rest of it afterwards.
void AudioVoice::ChangeSounding(bool wasSounding, std::uint64_t now) {
    const bool is = Sounding();
    if (wasSounding && !is)
        heldDelay_ = startFrame_ > now ? startFrame_ - now : 0;
    if (!wasSounding && is)
        startFrame_ = now + heldDelay_;
}

void AudioVoice::MixInto(float* out, std::size_t frames, std::uint64_t blockStart) {
    if (!Sounding() || clip_ == nullptr || clip_->Frames() == 0)
        return;
    std::size_t done = 0;
    if (startFrame_ > blockStart) {
        done = static_cast<std::size_t>(std::min<std::uint64_t>(startFrame_ - blockStart, frames));
        history_.PushSilence(done);
    }
    while (done < frames && state_ == State::Playing) {
        done += Render(out + done * 2, frames - done);
        if (position_ < clip_->Frames())
            continue;
        if (loop_)
            position_ = 0;
        else
            Stop();  // a once-only clip ends: the next Play starts it anew
    }
    if (done < frames)
        history_.PushSilence(frames - done);
}

// Renders up to `frames` frames, stopping early at the clip's end.
std::size_t AudioVoice::Render(float* out, std::size_t frames) {
    const std::size_t count =
        std::min(frames, clip_->Frames() - std::min(position_, clip_->Frames()));
    const int channels = clip_->Channels();
    const float* src = clip_->Samples().data() + position_ * static_cast<std::size_t>(channels);
    if (channels == 1)
        AddScaledToBothSides(out, src, count, volume_);
    else
        AddScaled(out, src, count * 2, volume_);
    history_.PushBlock(src, count, channels, volume_);
    position_ += count;
    return count;
}

}  // namespace engine
