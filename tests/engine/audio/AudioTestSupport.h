#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/testing/TestEngine.h"

namespace engine::audiotest {

// --- Samples -------------------------------------------------------------

std::vector<float> Constant(std::size_t frames, float value);
// A sine of `hz`, mono.
std::vector<float> Tone(double hz, std::size_t frames, float amplitude = 1.0f);
// Sample i holds (i + 1) / 2^17: exact in float, so an output sample tells
// which clip frame produced it (RampFrame).
std::vector<float> Ramp(std::size_t frames);
std::int64_t RampFrame(float sample);

// --- WAV bytes -----------------------------------------------------------

std::string U16(std::uint16_t value);
std::string U32(std::uint32_t value);

struct WavChunk {
    std::string id;
    std::string body;
    std::optional<std::uint32_t> declaredSize;  // a size field that lies
};
// "RIFF" + size + "WAVE" + the chunks, each padded to an even length.
std::string Riff(const std::vector<WavChunk>& chunks);
std::string FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                    std::uint16_t bits);
std::string ExtensibleFmtBody(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits);
std::string Pcm16Body(const std::vector<std::int16_t>& samples);
std::string Float32Body(const std::vector<float>& samples);
// fmt then data, nothing else.
std::string PlainWav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                     std::uint16_t bits, const std::string& data);

// A fresh folder under the system's temporary one, removed with everything
// in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Writes `bytes` to Path()/name (making folders) and returns the file.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// --- A running engine with sound -----------------------------------------

// The harness with an audio system on a headless device that keeps the last
// few seconds of output, so tests can look at the very samples mixed.
class AudioTest : public ::testing::Test {
protected:
    static constexpr std::size_t kKeptFrames = 48000 * 4;

    AudioTest();

    HeadlessAudioDevice& Device();
    const HeadlessAudioDevice& Device() const;
    // A source with `clip` on a new object. Setting up runs before the
    // source is enabled, as loading an authored object would.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool playOnEnable = false,
                            const std::string& name = "source");
    std::shared_ptr<AudioClip> MonoClip(std::vector<float> samples,
                                        const std::string& name = "clip");

    // One sample of the kept output by its output frame number.
    float OutputAt(std::uint64_t frame, int channel = 0) const;
    // Output frame of the first kept frame at or after `from` whose left
    // sample is not zero; nullopt when all are silent.
    std::optional<std::uint64_t> FirstSoundAfter(std::uint64_t from) const;
    // True when every kept sample in [from, to) is zero, both channels.
    bool SilentBetween(std::uint64_t from, std::uint64_t to) const;
    std::uint64_t Now() { return audio_.Mixer().OutputFrame(); }

    TestEngine engine_;
    AudioSystem& audio_ = engine_.GetEngine().AddModule<AudioSystem>();
};

}  // namespace engine::audiotest
