/*
 * Tells where a sound is by arithmetic on the output clock, with no word back from the mixer.
 * While the voice sounds, the pair anchorFrame_ and anchorPos_ is valid; while it is paused or
 * suspended, heldPos_ and heldDelay_ are. Hold turns the first pair into the second and Release
 * turns it back, so each change between sounding and silent has to pass through one of them.
 * Nothing ticks: a once-only clip that has run out is noticed when a method is next asked about a
 * given frame.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

void AudioVoice::SetClip(const AudioClip* clip) {
    if (clip == clip_)
        return;
    Stop();
    clip_ = clip;
}

// Fills both pairs, so it also works on a suspended voice: the held values wait, and the delay
// starts counting when Release runs.
void AudioVoice::Start(std::uint64_t now, std::uint64_t delayFrames) {
    state_ = State::Playing;
    timeLocked_ = false;
    heldPos_ = 0;
    heldDelay_ = delayFrames;
    anchorPos_ = 0;
    anchorFrame_ = now + delayFrames;
}

void AudioVoice::Stop() {
    state_ = State::Stopped;
    heldPos_ = 0;
    heldDelay_ = 0;
    anchorPos_ = 0;
}

void AudioVoice::Pause(std::uint64_t now) {
    if (GetState(now) != State::Playing) {
        if (state_ == State::Playing)
            Stop();  // a once-only clip that has ended
        return;
    }
    // A suspended voice was already held, and its anchor is out of date; holding again would count
    // the silent time as played.
    if (!suspended_)
        Hold(now);
    state_ = State::Paused;
}

void AudioVoice::Resume(std::uint64_t now) {
    if (state_ != State::Paused)
        return;
    state_ = State::Playing;
    // If still suspended, only the state changes here; SetSuspended(false) does the release later.
    if (!suspended_)
        Release(now);
}

void AudioVoice::SetSuspended(bool suspended, std::uint64_t now) {
    if (suspended == suspended_)
        return;
    // Paused and stopped voices have their held values in place already, so only the flag changes
    // for them.
    if (state_ == State::Playing) {
        if (suspended)
            Hold(now);
        else
            Release(now);
    }
    suspended_ = suspended;
}

// Sounding to silent: the position and what is left of a delay stay.
void AudioVoice::Hold(std::uint64_t now) {
    if (now < anchorFrame_) {
        heldDelay_ = anchorFrame_ - now;
        heldPos_ = anchorPos_;
        return;
    }
    std::size_t position = 0;
    if (!SoundingPosition(now, position)) {
        Stop();
        return;
    }
    heldDelay_ = 0;
    heldPos_ = position;
}

// Silent to sounding: on from where it stood.
void AudioVoice::Release(std::uint64_t now) {
    // A voice held 600 frames before its start and released at frame 5000 gets the anchor 5600, so
    // the rest of the delay is still waited out.
    anchorFrame_ = now + heldDelay_;
    anchorPos_ = heldPos_;
    timeLocked_ = false;
}

bool AudioVoice::SoundingPosition(std::uint64_t now, std::size_t& position) const {
    if (clip_ == nullptr || clip_->Frames() == 0)
        return false;
    if (now <= anchorFrame_) {
        position = anchorPos_;
        return true;
    }
    const std::uint64_t length = clip_->Frames();
    const std::uint64_t at = anchorPos_ + (now - anchorFrame_);
    if (at < length) {
        position = static_cast<std::size_t>(at);
        return true;
    }
    if (!loop_)
        return false;
    // For a clip of 100 frames anchored at position 30 on frame 1000, frame 1250 gives 280, which
    // wraps to 80. Without looping, the same frame means the clip is over.
    position = static_cast<std::size_t>(at % length);
    return true;
}

AudioVoice::State AudioVoice::GetState(std::uint64_t now) const {
    if (state_ != State::Playing || suspended_)
        return state_;
    std::size_t position = 0;
    return SoundingPosition(now, position) ? State::Playing : State::Stopped;
}

std::size_t AudioVoice::Position(std::uint64_t now) const {
    if (state_ != State::Playing || suspended_)
        return heldPos_;
    std::size_t position = 0;
    // A once-only clip that has ended is back at its start for the next play.
    return SoundingPosition(now, position) ? position : 0;
}

void AudioVoice::SetPosition(std::size_t frame, std::uint64_t now) {
    // Stored in every state, so a paused or suspended voice goes on from the new place when it is
    // released.
    heldPos_ = frame;
    if (state_ != State::Playing || suspended_)
        return;
    if (now < anchorFrame_) {
        anchorPos_ = frame;  // still waiting out its delay: it will start there
        return;
    }
    anchorFrame_ = now;
    anchorPos_ = frame;
    timeLocked_ = true;
}

VoiceState AudioVoice::MixState(std::uint64_t now) const {
    VoiceState state;
    state.clip = clip_;
    state.loop = loop_;
    const float pan = std::clamp(pan_, -1.0f, 1.0f);
    // Only the side turned away from gets quieter: volume 0.8 with pan 0.5 gives 0.4 on the left
    // and 0.8 on the right.
    state.gainLeft = volume_ * std::min(1.0f, 1.0f - pan);
    state.gainRight = volume_ * std::min(1.0f, 1.0f + pan);
    // Also true during a start delay; the mixer gets an anchor in the future and waits for it.
    state.sounding = Sounding(now) && clip_ != nullptr;
    state.timeLocked = timeLocked_;
    state.anchorFrame = anchorFrame_;
    state.anchorPos = anchorPos_;
    return state;
}

// The clip must be set and frame must lie inside it. A mono clip gives its one sample for either
// channel.
float AudioVoice::SampleAt(std::size_t frame, int channel) const {
    const int channels = clip_->Channels();
    const std::size_t at = frame * static_cast<std::size_t>(channels) +
                           static_cast<std::size_t>(channels == 1 ? 0 : channel);
    return clip_->Samples()[at] * volume_;
}

void AudioVoice::RenderRecent(std::uint64_t now, int channel, float* out, std::size_t count) const {
    std::fill(out, out + count, 0.0f);
    if (!Sounding(now) || clip_ == nullptr || clip_->Frames() == 0)
        return;
    const std::uint64_t length = clip_->Frames();
    // Only the sound since the latest anchor is known here; before it, and
    // before a start, the voice counts as silent.
    for (std::size_t i = 0; i < count; ++i) {
        // Runs from count down to 1, so the last sample is frame now - 1. With count 512 and now
        // 300, the first 212 samples lie before frame 0 and stay zero.
        const std::uint64_t back = count - i;
        if (now < back || now - back < anchorFrame_)
            continue;
        const std::uint64_t at = anchorPos_ + (now - back - anchorFrame_);
        if (at >= length && !loop_)
            continue;
        out[i] = SampleAt(static_cast<std::size_t>(at % length), channel);
    }
}

}  // namespace engine
