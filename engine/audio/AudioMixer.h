#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/SampleHistory.h"

namespace engine {

class AudioVoice;

// Sums every voice into float stereo at 48 kHz and keeps the output clock:
// the number of frames mixed so far. Mixing one block allocates nothing.
//
// Whoever owns the output calls Mix(). The headless device calls it from the
// frame loop with just enough frames to keep up with real time. The desktop
// device (SDL2) will not call it from its audio callback: the game thread
// mixes ahead, in the audio phase, into a lock-free single-producer ring
// buffer a few blocks deep, and the callback thread only drains that ring.
// The mixer, the voices and the sources therefore stay on the game thread,
// and the output clock counts what was produced for the device.
class AudioMixer {
public:
    AudioMixer();

    // Mixes the next `frames` frames into `interleavedStereo` (2 * frames
    // floats, overwritten) and moves the output clock on by that much.
    void Mix(float* interleavedStereo, std::size_t frames);

    // The output clock. A voice started "now" starts on OutputFrame(): the
    // first frame of the next block, the same sample for every start made
    // before that block is mixed.
    std::uint64_t OutputFrame() const { return outputFrame_; }
    double OutputTime() const {
        return static_cast<double>(outputFrame_) / AudioFormat::kSampleRate;
    }

    // The latest output, for spectrum reads of the whole mix.
    const SampleHistory& History() const { return history_; }

    // Voices are owned elsewhere (by their sources) and must be removed
    // before they go.
    void AddVoice(AudioVoice* voice);
    void RemoveVoice(AudioVoice* voice);
    std::size_t VoiceCount() const { return voices_.size(); }

private:
    std::vector<AudioVoice*> voices_;
    SampleHistory history_;
    std::uint64_t outputFrame_ = 0;
};

}  // namespace engine
