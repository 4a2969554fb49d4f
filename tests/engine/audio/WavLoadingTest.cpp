/*
 * Builds WAV files byte by byte, writes them to a temporary folder and loads them as audio clips,
 * checking the samples of good files and the logged errors of broken ones. Two parameterised
 * suites share one fixture: a table of layouts that must load and a table of faults that must give
 * a null clip. Single tests cover chunk order, resampling to 48000 Hz, non-finite samples and
 * truncation. The last test makes clips straight from samples, with no file involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"

namespace engine::audiotest {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

class WavLoadingTest : public ::testing::Test {
protected:
    std::shared_ptr<AudioClip> Load(const std::string& name, const std::string& bytes) {
        return AudioClip::LoadWav(dir_.Write(name, bytes));
    }

    TestEngine engine_;  // for its captured log
    TempDir dir_;
};

// --- Good files -------------------------------------------------------------------

struct LayoutCase {
    const char* label;
    std::string bytes;
    int channels;
    std::vector<float> samples;
};

class WavLayoutTest : public WavLoadingTest, public ::testing::WithParamInterface<LayoutCase> {};

// The label is also the file name, and the clip's name is expected to be that name without its
// extension. If loading fails, the last log line is printed as the reason.
TEST_P(WavLayoutTest, EverySupportedLayoutLoadsWithItsSamples) {
    const LayoutCase& c = GetParam();
    auto clip = Load(std::string(c.label) + ".wav", c.bytes);
    ASSERT_NE(clip, nullptr) << (engine_.Log().Lines().empty() ? ""
                                                               : engine_.Log().Lines().back().text);
    EXPECT_EQ(clip->Name(), c.label);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frames(), c.samples.size() / static_cast<std::size_t>(c.channels));
    EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(clip->Frames()) / 48000.0);
    EXPECT_EQ(clip->Samples(), c.samples);
}

// 1.5 lies outside the usual -1 to 1 and must come through unclamped. The values are exact in
// binary, so the samples can be compared for equality.
const std::vector<float> kFloats = {0.5f, -0.25f, 1.5f, -1.0f};

// 16-bit samples are divided by 32768, so -32768 gives exactly -1 while 32767 stays just below 1.
// The extensible cases carry the same two formats as a sub-format in a longer fmt chunk.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WavLayoutTest,
    ::testing::Values(LayoutCase{"pcm16_mono",
                                 PlainWav(kPcm, 1, 48000, 16, Pcm16Body({16384, -32768, 32767, 0})),
                                 1,
                                 {0.5f, -1.0f, 32767.0f / 32768.0f, 0.0f}},
                      LayoutCase{"pcm16_stereo",
                                 PlainWav(kPcm, 2, 48000, 16, Pcm16Body({8192, -8192, 1, -1})),
                                 2,
                                 {0.25f, -0.25f, 1.0f / 32768.0f, -1.0f / 32768.0f}},
                      LayoutCase{"float_mono", PlainWav(kFloat, 1, 48000, 32, Float32Body(kFloats)),
                                 1, kFloats},
                      LayoutCase{"float_stereo",
                                 PlainWav(kFloat, 2, 48000, 32, Float32Body(kFloats)), 2, kFloats},
                      LayoutCase{"extensible_float",
                                 Riff({{"fmt ", ExtensibleFmtBody(kFloat, 2, 48000, 32), {}},
                                       {"data", Float32Body(kFloats), {}}}),
                                 2, kFloats},
                      LayoutCase{"extensible_pcm",
                                 Riff({{"fmt ", ExtensibleFmtBody(kPcm, 1, 48000, 16), {}},
                                       {"data", Pcm16Body({-16384}), {}}}),
                                 1,
                                 {-0.5f}}),
    [](const auto& info) { return std::string(info.param.label); });

// The samples come before the fmt chunk that tells how to decode them. Were the pad byte after the
// 3-byte body not skipped, the next chunk header would be read one byte early.
TEST_F(WavLoadingTest, ChunksMayComeInAnyOrderAndUnknownOnesAreSkipped) {
    const std::string bytes = Riff({
        {"LIST", "odd", {}},  // odd length: a pad byte follows
        {"data", Pcm16Body({16384, -16384}), {}},
        {"JUNK", std::string(10, '\x7F'), {}},
        {"fmt ", FmtBody(kPcm, 1, 48000, 16), {}},
        {"cue ", "abcd", {}},
    });
    auto clip = Load("shuffled.wav", bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.5f, -0.5f}));
}

// Three 16-bit values are 6 bytes and a stereo frame takes 4, so one frame is kept and the last 2
// bytes are dropped.
TEST_F(WavLoadingTest, APartialFrameAtTheEndOfTheDataIsLeftOut) {
    auto clip = Load("ragged.wav", PlainWav(kPcm, 2, 48000, 16, Pcm16Body({1, 2, 3})));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frames(), 1u);
}

TEST_F(WavLoadingTest, AFileAtAnotherRateIsResampledOnceWithAnInfoLine) {
    // 24 kHz doubles: every other output frame is halfway between two inputs.
    auto clip = Load("slow.wav",
                     PlainWav(kPcm, 2, 24000, 16, Pcm16Body({0, 8192, 16384, -8192, 16384, 0})));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(engine_.Log().Contains("resampled from 24000 Hz to 48000 Hz"));
    EXPECT_EQ(clip->Frequency(), 48000);
    // The left input is 0, 0.5, 0.5 and the right 0.25, -0.25, 0. The second output frame is the
    // mean of the first two inputs, (0.25, 0); the last has no later input to blend with and
    // repeats the final frame, (0.5, 0).
    const std::vector<float> expected = {0.0f, 0.25f,   0.25f, 0.0f, 0.5f, -0.25f,
                                         0.5f, -0.125f, 0.5f,  0.0f, 0.5f, 0.0f};
    EXPECT_EQ(clip->Samples(), expected);
}

TEST_F(WavLoadingTest, A44100HzFileKeepsItsLengthAtTheMixerRate) {
    std::vector<std::int16_t> samples(44100, 1000);
    auto clip = Load("cd.wav", PlainWav(kPcm, 1, 44100, 16, Pcm16Body(samples)));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frames(), 48000u);
    EXPECT_DOUBLE_EQ(clip->Length(), 1.0);
    // A constant input has to stay constant to the very end; blending the last outputs with
    // silence beyond the input would lower this one.
    EXPECT_FLOAT_EQ(clip->Samples().back(), 1000.0f / 32768.0f);
    EXPECT_TRUE(engine_.Log().Contains("resampled from 44100 Hz to 48000 Hz"));
}

// Infinity counts as not a number here too, hence the 2 in the message. Only those samples become
// 0; their neighbours keep their values.
TEST_F(WavLoadingTest, SamplesThatAreNotNumbersAreSilencedWithAWarning) {
    auto clip =
        Load("nan.wav", PlainWav(kFloat, 1, 48000, 32, Float32Body({0.5f, NAN, INFINITY, -0.5f})));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.5f, 0.0f, 0.0f, -0.5f}));
    EXPECT_TRUE(engine_.Log().Contains("2 samples that were not numbers were silenced"));
}

// --- Broken files -------------------------------------------------------------------

struct BrokenCase {
    const char* label;
    std::string bytes;
    const char* error;
};

class BrokenWavTest : public WavLoadingTest, public ::testing::WithParamInterface<BrokenCase> {};

// The refusal has to be the last line logged, at error level, and name both the file as it was
// passed in and the cause.
TEST_P(BrokenWavTest, IsRefusedWithAClearError) {
    const BrokenCase& c = GetParam();
    const std::string file = dir_.Write("broken.wav", c.bytes);
    EXPECT_EQ(AudioClip::LoadWav(file), nullptr);
    ASSERT_FALSE(engine_.Log().Lines().empty());
    const LogLine& line = engine_.Log().Lines().back();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find(file), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.error), std::string::npos) << line.text;
}

// Valid parts for the fault cases, which mostly spoil one thing at a time so that the intended
// check is the one that refuses the file.
const std::string kData = Pcm16Body({1, 2, 3, 4});
const std::string kFmt = FmtBody(kPcm, 1, 48000, 16);

std::string WithFmt(std::string fmt) {
    return Riff({{"fmt ", std::move(fmt), {}}, {"data", kData, {}}});
}

// Block align sits at byte 12 of the fmt chunk, after tag (2 bytes), channels (2), sample rate (4)
// and byte rate (4). Mono 16-bit needs 2, so the 0 and 3 used below are both wrong.
std::string FmtWithBlockAlign(std::uint16_t blockAlign) {
    std::string fmt = kFmt;
    fmt.replace(12, 2, U16(blockAlign));
    return fmt;
}

// Sizes close to 2^32 matter because an offset plus such a size would wrap around in 32-bit
// arithmetic and seem to fit. The truncated header gives its length, 10, since the literal holds
// zero bytes that would otherwise end the string. The 14-byte fmt chunk stops just before the bits
// per sample.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenWavTest,
    ::testing::Values(
        BrokenCase{"empty", "", "too short for a WAV header (0 bytes)"},
        BrokenCase{"truncated_header", std::string("RIFF\x10\x00\x00\x00WA", 10),
                   "too short for a WAV header"},
        BrokenCase{"not_riff", "RIFX" + U32(4) + "WAVE", "not a RIFF/WAVE file"},
        BrokenCase{"not_wave", "RIFF" + U32(4) + "AVI ", "not a RIFF/WAVE file"},
        BrokenCase{"no_fmt", Riff({{"data", kData, {}}}), "no fmt chunk"},
        BrokenCase{"no_data", Riff({{"fmt ", kFmt, {}}}), "no data chunk"},
        BrokenCase{"data_longer_than_file", Riff({{"fmt ", kFmt, {}}, {"data", kData, 9000}}),
                   "data chunk is longer than the file"},
        BrokenCase{"data_size_at_the_limit",
                   Riff({{"fmt ", kFmt, {}}, {"data", kData, 0xFFFFFFFFu}}),
                   "data chunk is longer than the file"},
        BrokenCase{"other_chunk_past_the_end",
                   Riff({{"fmt ", kFmt, {}}, {"LIST", "ab", 0xFFFFFFF0u}}),
                   "chunk \"LIST\" runs past the end of the file"},
        BrokenCase{"fmt_too_short", WithFmt(kFmt.substr(0, 14)),
                   "fmt chunk is too short (14 bytes)"},
        BrokenCase{"extensible_too_short", WithFmt(FmtBody(0xFFFE, 1, 48000, 16)),
                   "extensible fmt chunk is too short"},
        BrokenCase{"zero_channels", WithFmt(FmtBody(kPcm, 0, 48000, 16)), "has zero channels"},
        BrokenCase{"six_channels", WithFmt(FmtBody(kPcm, 6, 48000, 16)), "has 6 channels"},
        BrokenCase{"adpcm", WithFmt(FmtBody(2, 1, 48000, 4)),
                   "unsupported sample format (format tag 2, 4 bits)"},
        BrokenCase{"pcm8", WithFmt(FmtBody(kPcm, 1, 48000, 8)),
                   "unsupported sample format (format tag 1, 8 bits)"},
        BrokenCase{"pcm24", WithFmt(FmtBody(kPcm, 1, 48000, 24)), "format tag 1, 24 bits"},
        BrokenCase{"float64", WithFmt(FmtBody(kFloat, 1, 48000, 64)), "format tag 3, 64 bits"},
        BrokenCase{"zero_rate", WithFmt(FmtBody(kPcm, 1, 0, 16)), "unsupported sample rate 0 Hz"},
        BrokenCase{"absurd_rate", WithFmt(FmtBody(kPcm, 1, 0xFFFFFFFFu, 16)),
                   "unsupported sample rate"},
        BrokenCase{"block_align_zero", WithFmt(FmtWithBlockAlign(0)),
                   "block align 0 does not match"},
        BrokenCase{"block_align_wrong", WithFmt(FmtWithBlockAlign(3)),
                   "block align 3 does not match"},
        BrokenCase{"no_frames", Riff({{"fmt ", kFmt, {}}, {"data", "", {}}}),
                   "holds no sample frames"}),
    [](const auto& info) { return std::string(info.param.label); });

// The uncut file loads first, so each refusal comes from the cut alone. The cuts fall in the
// headers, the fmt body and the samples; the log is cleared each time so that an earlier error
// can't stand in for a missing one.
TEST_F(WavLoadingTest, EveryTruncationOfAGoodFileIsRefusedWithoutACrash) {
    const std::string good = PlainWav(kPcm, 2, 44100, 16, Pcm16Body({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_NE(Load("whole.wav", good), nullptr);
    for (std::size_t length = 0; length < good.size(); ++length) {
        engine_.Log().Clear();
        EXPECT_EQ(Load("cut.wav", good.substr(0, length)), nullptr) << length << " bytes";
        EXPECT_FALSE(engine_.Log().Lines().empty()) << length << " bytes";
    }
}

TEST_F(WavLoadingTest, AMissingFileIsRefusedWithAnError) {
    const std::string file = (dir_.Path() / "nowhere.wav").string();
    EXPECT_EQ(AudioClip::LoadWav(file), nullptr);
    EXPECT_TRUE(engine_.Log().Contains("audio clip \"" + file + "\": cannot be read"));
}

// --- Clips from samples -----------------------------------------------------------------

TEST_F(WavLoadingTest, ClipsFromSamplesNeedOneOrTwoChannelsAndWholeFrames) {
    const struct {
        int channels;
        std::size_t samples;
        bool made;
    } cases[] = {{1, 3, true},  {2, 4, true},  {2, 3, false},
                 {0, 4, false}, {3, 6, false}, {1, 0, false}};
    // Two channels with 3 samples leave half a frame, and 0 samples leave no frame at all; both
    // are refused, as are 0 and 3 channels. A refusal logs the clip's name, and a clip that is
    // made must not.
    for (const auto& c : cases) {
        engine_.Log().Clear();
        auto clip = AudioClip::Create("made", c.channels, std::vector<float>(c.samples, 0.1f));
        EXPECT_EQ(clip != nullptr, c.made)
            << c.channels << " channels, " << c.samples << " samples";
        EXPECT_EQ(engine_.Log().Contains("audio clip \"made\""), !c.made);
    }
}

}  // namespace
}  // namespace engine::audiotest
