/*
 * Builds the sounds, WAV bytes and temporary files that the audio tests feed in, and reads back
 * what the headless device mixed. Ramp and RampFrame are a pair: one writes the frame number into
 * the samples, the other recovers it from the output. The WAV helpers build on each other, from
 * little-endian integers through chunk bodies to a whole file. The fixture has the device keep its
 * recent output, and its read functions address that output by absolute frame number, so they work
 * only for frames that are mixed and still kept.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>

#include <unistd.h>

namespace engine::audiotest {

namespace fs = std::filesystem;

// This is 2 to the power -17, so ramp samples are exact floats and stay within 1 for clips of up
// to 131072 frames.
constexpr float kRampStep = 1.0f / 131072.0f;

std::vector<float> Constant(std::size_t frames, float value) {
    return std::vector<float>(frames, value);
}

// The phase starts at 0. The tone joins itself without a click when looped if hz * frames / 48000
// is a whole number.
std::vector<float> Tone(double hz, std::size_t frames, float amplitude) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz *
                                                         static_cast<double>(i) / 48000.0));
    return out;
}

// Frame 0 gets one step and not zero, so the first sample can be told from silence.
std::vector<float> Ramp(std::size_t frames) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(i + 1) * kRampStep;
    return out;
}

// Inverts Ramp for a sample at full level: two steps give frame 1, and silence gives -1. Rounding
// absorbs small errors from mixing, but a faded or scaled sample decodes to a wrong frame.
std::int64_t RampFrame(float sample) {
    return std::llround(sample / kRampStep) - 1;
}

// Low byte first, as WAV files need: 0x1234 becomes the bytes 34 12. Zero bytes are kept, because
// the string is built from a list of characters.
std::string U16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string U32(std::uint32_t value) {
    return U16(static_cast<std::uint16_t>(value & 0xFFFF)) +
           U16(static_cast<std::uint16_t>(value >> 16));
}

std::string Riff(const std::vector<WavChunk>& chunks) {
    std::string body = "WAVE";
    for (const WavChunk& chunk : chunks) {
        body += chunk.id;
        // A declared size replaces the true one, so tests can write chunks whose header disagrees
        // with their body.
        body += U32(chunk.declaredSize.value_or(static_cast<std::uint32_t>(chunk.body.size())));
        body += chunk.body;
        // Chunks start at even offsets. A 3-byte body declares 3 but takes up 4, and the extra
        // byte counts only in the outer RIFF size.
        if (chunk.body.size() % 2 != 0)
            body += '\0';
    }
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                    std::uint16_t bits) {
    // Bytes per frame over all channels: 2 channels of 16 bits give 4, and at 48000 Hz that makes
    // 192000 bytes a second.
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * blockAlign) + U16(blockAlign) +
           U16(bits);
}

std::string ExtensibleFmtBody(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate,
                              std::uint16_t bits) {
    // cbSize 22, valid bits, channel mask, then the GUID whose first two
    // bytes are the plain format tag.
    std::string guidTail = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
    guidTail.resize(14);
    return FmtBody(0xFFFE, channels, rate, bits) + U16(22) + U16(bits) +
           U32(channels == 1 ? 4u : 3u) + U16(subFormat) + guidTail;
}

std::string Pcm16Body(const std::vector<std::int16_t>& samples) {
    std::string out;
    for (std::int16_t s : samples)
        out += U16(static_cast<std::uint16_t>(s));
    return out;
}

std::string Float32Body(const std::vector<float>& samples) {
    std::string out;
    for (float s : samples) {
        std::uint32_t bits = 0;
        // Copies the bit pattern; a cast would convert the value, turning 0.5 into 0.
        std::memcpy(&bits, &s, sizeof bits);
        out += U32(bits);
    }
    return out;
}

std::string PlainWav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                     std::uint16_t bits, const std::string& data) {
    // The empty third field means that each chunk declares its true size.
    return Riff({{"fmt ", FmtBody(tag, channels, rate, bits), {}}, {"data", data, {}}});
}

TempDir::TempDir() {
    // Seeded once per process, so successive folders get different numbers; the process id keeps
    // test programs running side by side apart.
    static std::mt19937_64 rng{std::random_device{}()};
    path_ = fs::temp_directory_path() /
            ("kav-audio-test-" + std::to_string(::getpid()) + "-" + std::to_string(rng()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    // Binary mode keeps every byte as given, and an existing file of that name is replaced. The
    // stream closes on return, before the caller opens the path.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

AudioTest::AudioTest() {
    // Has to happen before the first step, or the first blocks would not be there to read.
    Device().KeepOutput(kKeptFrames);
}

HeadlessAudioDevice& AudioTest::Device() {
    // Casting a reference throws if the system runs on another device, so a wrong setup fails at
    // once.
    return dynamic_cast<HeadlessAudioDevice&>(audio_.Device());
}

const HeadlessAudioDevice& AudioTest::Device() const {
    return dynamic_cast<const HeadlessAudioDevice&>(audio_.Device());
}

AudioSource* AudioTest::MakeSource(std::shared_ptr<AudioClip> clip, bool playOnEnable,
                                   const std::string& name) {
    // The settings are made inside the callback so that a source with play on enable already has
    // its clip when it is first enabled.
    return engine_.Create(name)->AddComponentWith<AudioSource>([&](AudioSource& source) {
        source.SetClip(std::move(clip));
        source.SetPlayOnEnable(playOnEnable);
    });
}

std::shared_ptr<AudioClip> AudioTest::MonoClip(std::vector<float> samples,
                                               const std::string& name) {
    return AudioClip::Create(name, 1, std::move(samples));
}

// The channel must be 0 for left or 1 for right; it is not checked.
float AudioTest::OutputAt(std::uint64_t frame, int channel) const {
    const HeadlessAudioDevice& device = Device();
    const std::uint64_t start = device.KeptOutputStart();
    EXPECT_GE(frame, start) << "frame " << frame << " is no longer kept";
    EXPECT_LT(frame, device.FramesMixed()) << "frame " << frame << " is not mixed yet";
    // EXPECT does not end the function, so this return prevents a read outside the buffer. NAN
    // equals nothing and fails each ordinary comparison in the caller.
    if (frame < start || frame >= device.FramesMixed())
        return NAN;
    // Samples are interleaved left, right: with the kept output starting at 1000, frame 1003 on
    // the right is at index 3 * 2 + 1 = 7.
    return device.KeptOutput()[(frame - start) * 2 + static_cast<std::uint64_t>(channel)];
}

// The search includes the frame given and looks at the left channel alone, so a sound that is only
// on the right is not found. A start before the kept output is moved up to it.
std::optional<std::uint64_t> AudioTest::FirstSoundAfter(std::uint64_t from) const {
    const HeadlessAudioDevice& device = Device();
    const std::vector<float> kept = device.KeptOutput();
    const std::uint64_t start = device.KeptOutputStart();
    for (std::uint64_t f = std::max(from, start); f < device.FramesMixed(); ++f)
        if (kept[(f - start) * 2] != 0.0f)
            return f;
    return std::nullopt;
}

// Covers from up to but not including to, on both channels, and accepts exact zeros only. An empty
// range counts as silent.
bool AudioTest::SilentBetween(std::uint64_t from, std::uint64_t to) const {
    const HeadlessAudioDevice& device = Device();
    const std::vector<float> kept = device.KeptOutput();
    const std::uint64_t start = device.KeptOutputStart();
    // A range that reaches outside the kept output fails the test here, since the loop below skips
    // those frames and could still return true.
    EXPECT_GE(from, start);
    EXPECT_LE(to, device.FramesMixed());
    for (std::uint64_t f = std::max(from, start); f < to && f < device.FramesMixed(); ++f)
        if (kept[(f - start) * 2] != 0.0f || kept[(f - start) * 2 + 1] != 0.0f)
            return false;
    return true;
}

}  // namespace engine::audiotest
