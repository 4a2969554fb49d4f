#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include "engine/audio/AudioVoice.h"

namespace engine {

namespace {
// Room for the voices of a busy scene, so registering them does not
// reallocate while the game runs.
constexpr std::size_t kReservedVoices = 128;
}  // namespace

AudioMixer::AudioMixer() {
    voices_.reserve(kReservedVoices);
}

void AudioMixer::Mix(float* interleavedStereo, std::size_t frames) {
    std::fill(interleavedStereo, interleavedStereo + frames * AudioFormat::kChannels, 0.0f);
    for (AudioVoice* voice : voices_)
        voice->MixInto(interleavedStereo, frames, outputFrame_);
    history_.PushBlock(interleavedStereo, frames, AudioFormat::kChannels, 1.0f);
    outputFrame_ += frames;
}

void AudioMixer::AddVoice(AudioVoice* voice) {
    if (voice == nullptr || std::find(voices_.begin(), voices_.end(), voice) != voices_.end())
        return;
    voices_.push_back(voice);
}

void AudioMixer::RemoveVoice(AudioVoice* voice) {
    // Order is kept so the sum is the same float sum from one block to the next.
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace engine
