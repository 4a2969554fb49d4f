#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/VoiceState.h"

namespace engine {

class AudioClip;

// One sound as the game thread sees it: which clip, how loud and where, and
// where in the clip it is at any output frame. The mixer, on its own
// thread, plays what State() describes; this side never waits for it, it
// knows where the sound is from the output clock alone.
//
// Times are output frames (the mixer's clock), so a start delay keeps
// counting while game time is frozen. A voice sounds while it is playing and
// not suspended. Whenever it stops sounding (paused, or suspended because its
// source was disabled) it keeps its clip position and whatever was left of a
// start delay; when it sounds again it goes on from exactly there.
class AudioVoice {
public:
    enum class State { Stopped, Playing, Paused };

    // Changing the clip stops the voice: the old position means nothing in a
    // new clip.
    void SetClip(const AudioClip* clip);
    const AudioClip* Clip() const { return clip_; }
    void SetVolume(float volume) { volume_ = volume; }
    float Volume() const { return volume_; }
    // -1 left, 0 centre, 1 right. The centre plays at full level on both
    // sides; towards one side the other side falls off.
    void SetPan(float pan) { pan_ = pan; }
    float Pan() const { return pan_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }

    // Plays from the clip's start once the output reaches now + delayFrames.
    void Start(std::uint64_t now, std::uint64_t delayFrames);
    void Stop();
    void Pause(std::uint64_t now);
    void Resume(std::uint64_t now);
    void SetSuspended(bool suspended, std::uint64_t now);

    State GetState(std::uint64_t now) const;
    bool Suspended() const { return suspended_; }
    bool Sounding(std::uint64_t now) const {
        return GetState(now) == State::Playing && !suspended_;
    }
    // Clip frame that plays at output frame `now`.
    std::size_t Position(std::uint64_t now) const;
    // Moves playback to `frame` as of output frame `now`, tied to the clock:
    // the sound is at `frame` at `now` however late the mixer hears of it.
    void SetPosition(std::size_t frame, std::uint64_t now);

    // What the mixer is to play.
    VoiceState MixState(std::uint64_t now) const;

    // The `count` samples of `channel` this voice put out up to output frame
    // `now` (the oldest first, after its volume, before its pan), worked out
    // from the clip: what the mixer made of them is on the other thread.
    void RenderRecent(std::uint64_t now, int channel, float* out, std::size_t count) const;

private:
    // Where a sounding voice is `now`; false once a once-only clip is over.
    bool SoundingPosition(std::uint64_t now, std::size_t& position) const;
    void Hold(std::uint64_t now);
    void Release(std::uint64_t now);
    float SampleAt(std::size_t frame, int channel) const;

    const AudioClip* clip_ = nullptr;
    float volume_ = 1.0f;
    float pan_ = 0.0f;
    bool loop_ = false;
    State state_ = State::Stopped;
    bool suspended_ = true;  // until its source is first enabled
    bool timeLocked_ = false;
    // While sounding: at output frame anchorFrame_ the clip is at anchorPos_.
    std::uint64_t anchorFrame_ = 0;
    std::size_t anchorPos_ = 0;
    // While not sounding: where it stands, and what is left of a delay.
    std::size_t heldPos_ = 0;
    std::uint64_t heldDelay_ = 0;
};

}  // namespace engine
