/*
 * Each Mix() call applies the waiting commands to the voices, sums the active ones, clips the sum,
 * records it in the history, publishes a copy and then advances the clock. The game thread takes
 * slots from a free list and reaches the voices only through Submit.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include "engine/audio/SoftClipper.h"

namespace engine {

AudioMixer::AudioMixer() {
    freeSlots_.reserve(kMaxVoices);
    // Handed out lowest first, so a scene's voices sum in the order they came.
    for (std::size_t i = kMaxVoices; i > 0; --i)
        freeSlots_.push_back(static_cast<std::uint32_t>(i - 1));
}

std::size_t AudioMixer::Mix(float* interleavedStereo, std::size_t frames) {
    const std::uint64_t blockStart = outputFrame_.load(std::memory_order_relaxed);
    std::size_t taken = 0;
    VoiceCommandQueue::Command command;
    while (queue_.Pop(command)) {
        // A slot out of range is dropped but still counted as taken.
        if (command.slot < kMaxVoices)
            voices_[command.slot].Apply(command.state, blockStart);
        ++taken;
    }
    const std::size_t samples = frames * AudioFormat::kChannels;
    std::fill(interleavedStereo, interleavedStereo + samples, 0.0f);
    // Slot order, so the float sum is the same from one run to the next.
    for (MixVoice& voice : voices_)
        if (voice.Active())
            voice.MixInto(interleavedStereo, frames, blockStart);
    SoftClipper::ApplyInPlace(interleavedStereo, samples);
    history_.PushBlock(interleavedStereo, frames, AudioFormat::kChannels, 1.0f);
    Publish();
    // Stored last with release order, so a thread that reads the new count also sees the history
    // published for it.
    outputFrame_.store(blockStart + frames, std::memory_order_release);
    return taken;
}

void AudioMixer::Publish() {
    shared_[back_] = history_;
    // The flag sits above the indexes 0 to 2. The first publish stores 1 | 4 = 5 in the middle and
    // gets 0 back as the next buffer to fill.
    back_ = static_cast<std::uint8_t>(
        middle_.exchange(static_cast<std::uint8_t>(back_ | kFresh), std::memory_order_acq_rel) &
        ~kFresh);
}

// The result stays unchanged until the next call here, since the player never writes to the front
// buffer.
const SampleHistory& AudioMixer::History() {
    if (middle_.load(std::memory_order_acquire) & kFresh)
        front_ = static_cast<std::uint8_t>(middle_.exchange(front_, std::memory_order_acq_rel) &
                                           ~kFresh);
    return shared_[front_];
}

std::optional<std::uint32_t> AudioMixer::AddVoice() {
    if (freeSlots_.empty())
        return std::nullopt;
    const std::uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
}

void AudioMixer::RemoveVoice(std::uint32_t slot) {
    // Giving a slot back twice must not list it twice, or two callers would later be handed the
    // same voice.
    if (slot >= kMaxVoices ||
        std::find(freeSlots_.begin(), freeSlots_.end(), slot) != freeSlots_.end())
        return;
    freeSlots_.push_back(slot);
}

bool AudioMixer::Submit(std::uint32_t slot, const VoiceState& state) {
    return queue_.Push(VoiceCommandQueue::Command{slot, state});
}

}  // namespace engine
