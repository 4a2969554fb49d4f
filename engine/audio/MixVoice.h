#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/VoiceState.h"

namespace engine {

class AudioClip;

// One voice as the audio thread plays it. It follows the states the game
// sends (VoiceState) and makes every edge soft: a start in the middle of a
// clip fades in, a stop, pause or mute fades out, a jump to another place or
// clip cross-fades, and a change of volume or pan glides, each over
// kRampFrames (5 ms). A state that keeps the voice where it already is (a
// beat restart of a voice already on the beat) changes nothing.
//
// Audio thread only (or the game thread when no other thread plays).
class MixVoice {
public:
    static constexpr std::size_t kRampFrames = 240;
    // A voice this close to where a new state puts it is already there.
    static constexpr std::size_t kSamePlaceFrames = 2;

    // Takes a new state at the start of the block beginning at output frame
    // `blockStart`.
    void Apply(const VoiceState& state, std::uint64_t blockStart);
    // Adds this voice into `out` (interleaved stereo), `frames` frames from
    // output frame `blockStart`.
    void MixInto(float* out, std::size_t frames, std::uint64_t blockStart);
    bool Active() const { return main_.active || tail_.active; }

private:
    struct Head {
        const AudioClip* clip = nullptr;
        std::size_t position = 0;
        std::uint64_t startFrame = 0;  // output frame where it begins to sound
        bool loop = false;
        bool active = false;
        float left = 0.0f;  // current gains
        float right = 0.0f;
        float targetLeft = 0.0f;
        float targetRight = 0.0f;
        float stepLeft = 0.0f;
        float stepRight = 0.0f;
        std::size_t rampLeft = 0;  // frames of glide still to go
        bool fadingOut = false;    // ends when the glide reaches silence

        void GlideTo(float newLeft, float newRight);
        void Render(float* out, std::size_t frames, std::uint64_t blockStart);
        std::size_t RenderRun(float* out, std::size_t frames);
    };

    void FadeOutMain(std::uint64_t blockStart);
    bool AlreadyThere(const VoiceState& state, std::uint64_t start, std::size_t position) const;

    Head main_;
    Head tail_;  // the previous sound, fading out under the new one
};

}  // namespace engine
