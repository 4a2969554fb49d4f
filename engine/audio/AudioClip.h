#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/core/Resources.h"

namespace engine {

// A sound ready to play: float samples at the mixer's rate, mono or stereo
// interleaved. Clips never change after they are made, so any number of
// sources can play one at once.
class AudioClip : public Asset {
public:
    // Makes a clip from samples already at the mixer's rate (generated tones,
    // tests). Null, with an error line, when the channel count is not 1 or 2
    // or the samples do not fill whole frames.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels,
                                             std::vector<float> samples);

    // Reads a WAV file (16-bit PCM or 32-bit float, mono or stereo, any rate).
    // Another rate is converted to the mixer's once, here. Null, with an error
    // line naming the file and the fault, when the file cannot be used.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& file);

    // Teaches Resources to load clips from ".wav" files, so that
    // Resources::Load<AudioClip>("Audio/Get") reads <root>/Audio/Get.wav.
    // Creating an AudioSystem does this; code that loads clips without one
    // calls it itself. Calling it again is harmless.
    static void RegisterAssetType();

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return AudioFormat::kSampleRate; }
    std::size_t Frames() const { return frames_; }
    double Length() const { return static_cast<double>(frames_) / AudioFormat::kSampleRate; }
    // Interleaved samples, Frames() * Channels() of them.
    const std::vector<float>& Samples() const { return samples_; }

private:
    AudioClip(std::string name, int channels, std::vector<float> samples);

    std::string name_;
    int channels_;
    std::size_t frames_;
    std::vector<float> samples_;
};

}  // namespace engine
