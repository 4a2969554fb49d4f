#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/MixVoice.h"
#include "engine/audio/SampleHistory.h"
#include "engine/audio/VoiceCommandQueue.h"

namespace engine {

// Sums every voice into float stereo at 48 kHz and keeps the output clock:
// the number of frames mixed so far.
//
// Two sides. The player of the output (the sound card's callback thread, or
// the frame loop for the headless device) calls Mix(): it takes the voice
// states waiting in a lock-free queue, mixes one block and moves the clock
// on; it never locks, allocates or waits. The game thread hands out voice
// slots, submits new states through the queue and reads the clock and the
// latest output. Nothing else is shared between the two.
class AudioMixer {
public:
    static constexpr std::size_t kMaxVoices = 256;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- the player's side --------------------------------------------------

    // Takes the waiting states, then mixes the next `frames` frames into
    // `interleavedStereo` (2 * frames floats, overwritten) through the soft
    // clipper, and moves the output clock on by that much. Gives how many
    // states it took.
    std::size_t Mix(float* interleavedStereo, std::size_t frames);

    // --- either side ----------------------------------------------------------

    // The output clock: frames mixed so far.
    std::uint64_t OutputFrame() const { return outputFrame_.load(std::memory_order_acquire); }
    double OutputTime() const {
        return static_cast<double>(OutputFrame()) / AudioFormat::kSampleRate;
    }

    // --- the game thread's side -----------------------------------------------

    // A free voice slot, or nothing when all are taken.
    std::optional<std::uint32_t> AddVoice();
    // Gives a slot back; send it a silent state first so it fades out.
    void RemoveVoice(std::uint32_t slot);
    std::size_t VoiceCount() const { return kMaxVoices - freeSlots_.size(); }
    // Queues a new state for a slot; false when the queue is full.
    bool Submit(std::uint32_t slot, const VoiceState& state);
    std::size_t StatesWaiting() const { return queue_.Waiting(); }

    // The latest 512 frames of output that the player has published.
    const SampleHistory& History();

private:
    void Publish();

    VoiceCommandQueue queue_;
    // The player's side.
    std::array<MixVoice, kMaxVoices> voices_{};
    SampleHistory history_;
    std::atomic<std::uint64_t> outputFrame_{0};
    // The output history handed over through a triple buffer: the player
    // fills `back_`, swaps it with the middle one; the reader swaps the middle
    // one with `front_` when it is fresh. Neither ever waits for the other.
    static constexpr std::uint8_t kFresh = 4;
    std::array<SampleHistory, 3> shared_{};
    std::atomic<std::uint8_t> middle_{0};
    std::uint8_t back_ = 1;   // player
    std::uint8_t front_ = 2;  // reader
    // The game thread's side.
    std::vector<std::uint32_t> freeSlots_;
};

}  // namespace engine
