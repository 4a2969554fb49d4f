#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/SampleHistory.h"

namespace engine {

class AudioClip;

// One sound in the mixer: which clip, where in it, on which output frame it
// (re)starts, and what it sent to the output lately. Times are output frames
// (the mixer's clock), so a delay keeps counting while game time is frozen.
//
// A voice sounds while it is playing and not suspended. Whenever it stops
// sounding (paused, or suspended because its source was disabled) it keeps
// its clip position and whatever was left of a start delay; when it sounds
// again it goes on from exactly there.
class AudioVoice {
public:
    enum class State { Stopped, Playing, Paused };

    // Changing the clip stops the voice: the old position means nothing in a
    // new clip.
    void SetClip(const AudioClip* clip);
    const AudioClip* Clip() const { return clip_; }
    void SetVolume(float volume) { volume_ = volume; }
    float Volume() const { return volume_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }

    // Plays from the clip's start once the output reaches now + delayFrames.
    void Start(std::uint64_t now, std::uint64_t delayFrames);
    void Stop();
    void Pause(std::uint64_t now);
    void Resume(std::uint64_t now);
    void SetSuspended(bool suspended, std::uint64_t now);

    State GetState() const { return state_; }
    bool Suspended() const { return suspended_; }
    bool Sounding() const { return state_ == State::Playing && !suspended_; }
    // Clip frame that plays next.
    std::size_t Position() const { return position_; }
    void SetPosition(std::size_t frame) { position_ = frame; }

    // Adds this voice's next `frames` frames into the interleaved stereo
    // block `out`, whose first frame is output frame `blockStart`.
    void MixInto(float* out, std::size_t frames, std::uint64_t blockStart);
    const SampleHistory& History() const { return history_; }

private:
    void ChangeSounding(bool wasSounding, std::uint64_t now);
    std::size_t Render(float* out, std::size_t frames);

    const AudioClip* clip_ = nullptr;
    float volume_ = 1.0f;
    bool loop_ = false;
    State state_ = State::Stopped;
    bool suspended_ = true;  // until its source is first enabled
    std::size_t position_ = 0;
    std::uint64_t startFrame_ = 0;  // output frame where sounding (re)starts
    std::uint64_t heldDelay_ = 0;   // start delay left over while not sounding
    SampleHistory history_;
};

}  // namespace engine
