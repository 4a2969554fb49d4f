/*
 * Turns a WAV file or ready-made samples into a clip at the mixer's rate, or gives null after
 * logging an error. LoadWav reads the bytes, decodes them, checks the length, resamples if needed
 * and hands the result to Create, through which both paths reach the private constructor. A
 * failing step ends the load, and the size checks come before the work whose memory they limit.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/audio/LinearResampler.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Game clips are short loops and effects; a bigger file is a mistake, and
// reading it whole would take the memory of everything else.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;
// Counted in frames, so mono and stereo share the limit: 48000 * 60 * 20 = 57,600,000.
constexpr std::size_t kMaxFrames = std::size_t{AudioFormat::kSampleRate} * 60 * 20;

void Refuse(const std::string& file, const std::string& why) {
    Log::Error("audio clip \"" + file + "\": " + why);
}

bool ReadWholeFile(const std::string& file, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        Refuse(file, "cannot be read (" + ec.message() + ")");
        return false;
    }
    if (size > kMaxFileBytes) {
        Refuse(file, "file is too large (" + std::to_string(size) + " bytes)");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()))) {
        Refuse(file, "cannot be read");
        return false;
    }
    return true;
}

}  // namespace

// The division needs a nonzero channel count, which Create checks first. frames_ is declared
// before samples_, so it is computed while the parameter still holds its data; swapping the two
// declarations would count an emptied vector.
AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      frames_(samples.size() / static_cast<std::size_t>(channels)),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels,
                                             std::vector<float> samples) {
    if (channels != 1 && channels != 2) {
        Log::Error("audio clip \"" + name + "\": " + std::to_string(channels) +
                   " channels; only mono and stereo play");
        return nullptr;
    }
    if (samples.empty() || samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("audio clip \"" + name + "\": " + std::to_string(samples.size()) +
                   " samples do not make whole frames");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(file, bytes))
        return nullptr;
    std::string error;
    std::optional<WavDecoder::Sound> sound = WavDecoder::Decode(bytes, error);
    if (!sound) {
        Refuse(file, error);
        return nullptr;
    }
    // The length is judged after conversion but before resampling, because a low rate grows: 21
    // minutes at 8 kHz is 10,080,000 frames in the file but about 60,480,000 at 48 kHz, over the
    // limit.
    const std::size_t frames = sound->samples.size() / static_cast<std::size_t>(sound->channels);
    if (LinearResampler::OutputFrames(frames, sound->sampleRate, AudioFormat::kSampleRate) >
        kMaxFrames) {
        Refuse(file, "longer than 20 minutes");
        return nullptr;
    }
    if (sound->silencedSamples > 0)
        Log::Warning("audio clip \"" + file + "\": " + std::to_string(sound->silencedSamples) +
                     " samples that were not numbers were silenced");
    if (sound->sampleRate != AudioFormat::kSampleRate) {
        sound->samples = LinearResampler::Resample(sound->samples, sound->channels,
                                                   sound->sampleRate, AudioFormat::kSampleRate);
        Log::Info("audio clip \"" + file + "\": resampled from " +
                  std::to_string(sound->sampleRate) + " Hz to " +
                  std::to_string(AudioFormat::kSampleRate) + " Hz");
    }
    // The clip is named after the file without folder or extension, so "Audio/Get.wav" becomes
    // "Get". Create can still refuse, for instance when the file held no samples, and its error
    // line then shows this short name rather than the path.
    return Create(std::filesystem::path(file).stem().string(), sound->channels,
                  std::move(sound->samples));
}

void AudioClip::RegisterAssetType() {
    // A failed load stays null through the cast.
    Resources::RegisterLoader<AudioClip>({".wav"}, [](const std::string& file, std::string_view) {
        return std::static_pointer_cast<Asset>(LoadWav(file));
    });
}

}  // namespace engine
