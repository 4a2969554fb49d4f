#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class AudioClip;

// What one voice of the mixer is to do, as the game thread last decided it.
// The game sends a fresh one whenever something changed; the mixer takes it
// at the start of its next block and gets there without a click.
//
// Times are output frames. A sounding voice is at clip frame `anchorPos` on
// output frame `anchorFrame` and moves on one frame per frame from there; it
// is silent before `anchorFrame` (a start delay).
struct VoiceState {
    const AudioClip* clip = nullptr;
    float gainLeft = 0.0f;  // volume and pan together
    float gainRight = 0.0f;
    bool loop = false;
    bool sounding = false;
    // Set when the position is tied to the output clock (a seek onto the
    // beat grid): a state that reaches the mixer late skips ahead to stay in
    // phase. Otherwise a late start begins where it was asked to.
    bool timeLocked = false;
    std::uint64_t anchorFrame = 0;
    std::size_t anchorPos = 0;
};

}  // namespace engine
