/*
 * Feeds tones of known frequency and level through sources and checks the spectra read from one
 * source and from the whole output. With 48000 output frames a second and bins 93.75 Hz apart, a
 * window covers 512 samples, and a tone of hz falls in bin hz / 93.75. Each test starts a sound,
 * steps until enough history is mixed, and then reads the spectrum. Two default frames mix 1600
 * samples, which fills the window. The fixture's helpers return 256 bins that were filled with -1
 * beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "AudioTestSupport.h"

namespace engine::audiotest {
namespace {

using Spectrum = std::array<float, 256>;

// Returns the lowest bin when several share the largest value.
int Peak(const Spectrum& s) {
    return static_cast<int>(std::max_element(s.begin(), s.end()) - s.begin());
}

class AudioSpectrumTest : public AudioTest {
protected:
    // A looping one-second tone (whole cycles, so the loop is seamless).
    AudioSource* PlayTone(double hz, float amplitude = 1.0f, const std::string& name = "tone") {
        AudioSource* source = MakeSource(MonoClip(Tone(hz, 48000, amplitude), name), false, name);
        source->SetLoop(true);
        source->Play();
        return source;
    }
    // Magnitudes cannot be negative, so a bin still at -1 was not written by the call.
    Spectrum SourceSpectrum(AudioSource* source, FftWindow window = FftWindow::BlackmanHarris,
                            int channel = 0) {
        Spectrum s;
        s.fill(-1.0f);
        source->GetSpectrumData(s.data(), 256, channel, window);
        return s;
    }
    Spectrum OutputSpectrum(FftWindow window = FftWindow::Rectangular) {
        Spectrum s;
        s.fill(-1.0f);
        audio_.GetOutputSpectrum(s.data(), 256, 0, window);
        return s;
    }
};

// --- Peaks ---------------------------------------------------------------------

struct ToneCase {
    double hz;
    int bin;
    bool wholeOutput;
};

class SpectrumPeakTest : public AudioSpectrumTest,
                         public ::testing::WithParamInterface<ToneCase> {};

// The tones are multiples of 93.75 Hz, for example 3000 / 93.75 = 32 and 9375 / 93.75 = 100. A
// whole number of cycles then fits the window and the peak bin shows the full amplitude.
TEST_P(SpectrumPeakTest, AToneReadsItsAmplitudeInItsOwnBin) {
    const ToneCase& c = GetParam();
    // A source reads full scale; the whole output stays below the soft
    // clipper's knee, which would bend a full-scale tone.
    const float amplitude = c.wholeOutput ? 0.75f : 1.0f;
    AudioSource* source = PlayTone(c.hz, amplitude);
    engine_.Step(2);
    const Spectrum s = c.wholeOutput ? OutputSpectrum() : SourceSpectrum(source);
    EXPECT_EQ(Peak(s), c.bin);
    EXPECT_NEAR(s[static_cast<std::size_t>(c.bin)], amplitude, 0.01f);
    // Blackman-Harris spreads a centred tone over its neighbours (0.68 of the
    // peak, a1 / 2a0); the rectangular window leaves them empty.
    const float neighbour = s[static_cast<std::size_t>(c.bin) + 1];
    EXPECT_NEAR(neighbour, c.wholeOutput ? 0.0f : 0.6805f * amplitude, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Tones, SpectrumPeakTest,
                         ::testing::Values(ToneCase{3000.0, 32, false}, ToneCase{1500.0, 16, false},
                                           ToneCase{9375.0, 100, false}, ToneCase{3000.0, 32, true},
                                           ToneCase{6000.0, 64, true}),
                         [](const auto& info) {
                             // The suffix keeps the names unique, since 3000 Hz is measured both
                             // on the source and on the output.
                             return std::to_string(static_cast<int>(info.param.hz)) + "Hz" +
                                    (info.param.wholeOutput ? "Output" : "Source");
                         });

TEST_F(AudioSpectrumTest, BlackmanHarrisLeaksFarLessThanRectangularForAToneBetweenBins) {
    // Blocks shorter than the window, so the history ring has wrapped at an
    // odd place: any mix-up of its order would show as leakage here.
    engine_.SetFrameTime(1.0 / 144.0);
    // Half way between bins 32 and 33, at 3046.875 Hz. This tone does not fit the one-second loop
    // in whole cycles, but five frames mix only about 1667 samples, so the seam is not reached.
    AudioSource* source = PlayTone(32.5 * 93.75);
    engine_.Step(5);
    const Spectrum harris = SourceSpectrum(source, FftWindow::BlackmanHarris);
    const Spectrum rect = SourceSpectrum(source, FftWindow::Rectangular);
    // Bin 44 lies 11.5 bins from the tone. Rectangular leakage there is about 1 / (pi * 11.5) =
    // 0.028, while the side lobes of Blackman-Harris are some 92 dB down, about 0.00003.
    EXPECT_GT(rect[44], 0.02f);
    EXPECT_LT(harris[44], 1e-4f);
}

TEST_F(AudioSpectrumTest, AConstantReadsItsOwnValueInBinZero) {
    AudioSource* source = MakeSource(MonoClip(Constant(48000, 0.5f)));
    source->Play();
    engine_.Step(2);
    // Bin zero has no mirrored negative frequency, so it must not be doubled as a tone's bin is;
    // doubling it would read 1.0 here.
    EXPECT_NEAR(OutputSpectrum()[0], 0.5f, 1e-5f);
    EXPECT_NEAR(SourceSpectrum(source)[0], 0.5f, 1e-5f);
    EXPECT_LT(OutputSpectrum()[1], 1e-5f);
}

TEST_F(AudioSpectrumTest, ARestartedSourceDoesNotShowWhatItPlayedBefore) {
    AudioSource* source = PlayTone(3000.0);
    // Fills the whole window with the old tone, so that leftovers would be there to find after the
    // restart.
    engine_.Step(2);
    source->Stop();
    source->SetClip(MonoClip(Tone(6000.0, 48000)));
    source->Play();
    // Less than a window of the new sound: the rest must read as silence,
    // not as the old tone.
    engine_.SetFrameTime(100.0 / 48000.0);
    engine_.Step(1);
    const Spectrum s = SourceSpectrum(source, FftWindow::Rectangular);
    // With 100 new samples in a window of 512, an uncleared history would leave 412 / 512 = 0.8 of
    // the old tone. The new tone reads about 100 / 512 = 0.2, which is why its limit is only 0.1.
    EXPECT_LT(s[32], 0.05f);  // the old tone would read about 0.8
    EXPECT_GT(s[64], 0.1f);
}

TEST_F(AudioSpectrumTest, ASourceSpectrumIsTakenAfterItsVolume) {
    AudioSource* source = PlayTone(3000.0);
    source->SetVolume(0.5f);
    engine_.Step(2);
    EXPECT_NEAR(SourceSpectrum(source)[32], 0.5f, 0.01f);
}

TEST_F(AudioSpectrumTest, TheOutputSpectrumHearsEverySourceAndASourceOnlyItself) {
    AudioSource* low = PlayTone(1500.0, 0.5f, "low");
    PlayTone(6000.0, 0.5f, "high");
    engine_.Step(2);
    const Spectrum all = OutputSpectrum();
    // Both tones sit on exact bins, 16 and 64, so neither leaks into the other and each keeps its
    // own 0.5.
    EXPECT_NEAR(all[16], 0.5f, 0.01f);
    EXPECT_NEAR(all[64], 0.5f, 0.01f);
    const Spectrum own = SourceSpectrum(low);
    EXPECT_NEAR(own[16], 0.5f, 0.01f);
    EXPECT_LT(own[64], 1e-4f);
}

TEST_F(AudioSpectrumTest, EachChannelHasItsOwnSpectrum) {
    std::vector<float> samples;
    const std::vector<float> tone = Tone(3000.0, 48000);
    for (float s : tone)
        samples.insert(samples.end(), {0.0f, s});  // right only
    AudioSource* source = MakeSource(AudioClip::Create("right", 2, samples));
    source->SetLoop(true);
    source->Play();
    engine_.Step(2);
    // Channel 0 is the left side, which holds zeros here. A mix of both channels, or a swap, would
    // show the tone in this bin.
    EXPECT_LT(SourceSpectrum(source, FftWindow::BlackmanHarris, 0)[32], 1e-6f);
    EXPECT_NEAR(SourceSpectrum(source, FftWindow::BlackmanHarris, 1)[32], 1.0f, 0.01f);
}

TEST_F(AudioSpectrumTest, FewerBinsGiveTheLowestOnes) {
    AudioSource* source = PlayTone(1500.0);
    engine_.Step(2);
    std::array<float, 20> few;
    few.fill(-1.0f);
    // Channel and window are left to their defaults, so equality with the full spectrum also fixes
    // these as left and Blackman-Harris. The bins keep their width: the result is cut off after
    // bin 19, not spread over the whole range, and includes the tone in bin 16.
    source->GetSpectrumData(few.data(), 20);
    const Spectrum full = SourceSpectrum(source);
    for (std::size_t k = 0; k < few.size(); ++k)
        EXPECT_EQ(few[k], full[k]) << k;
}

// --- Silence -------------------------------------------------------------------

struct QuietCase {
    const char* label;
    std::function<void(AudioSource&, TestEngine&)> quieten;
};

class QuietSpectrumTest : public AudioSpectrumTest,
                          public ::testing::WithParamInterface<QuietCase> {};

// Stopping, pausing and disabling are followed by no step, so the zeros must come at once,
// although the history was full of the tone a moment before.
TEST_P(QuietSpectrumTest, ASourceThatIsNotPlayingReadsZeros) {
    AudioSource* source = PlayTone(3000.0);
    engine_.Step(2);
    GetParam().quieten(*source, engine_);
    const Spectrum s = SourceSpectrum(source);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 0.0f; }));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuietSpectrumTest,
    ::testing::Values(QuietCase{"stopped", [](AudioSource& s, TestEngine&) { s.Stop(); }},
                      QuietCase{"paused", [](AudioSource& s, TestEngine&) { s.Pause(); }},
                      QuietCase{"disabled",
                                [](AudioSource& s, TestEngine&) { s.SetEnabled(false); }},
                      QuietCase{"ended",
                                [](AudioSource& s, TestEngine& e) {
                                    s.SetLoop(false);
                                    // After 1600 frames, 46400 of the clip are left, which takes
                                    // 58 steps; 70 carry it safely past the end.
                                    e.Step(70);
                                }}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Bad requests ----------------------------------------------------------------

TEST_F(AudioSpectrumTest, BadRequestsAreRefusedWithAnErrorAndZeros) {
    AudioSource* source = PlayTone(3000.0);
    engine_.Step(2);
    // A count above 256 is refused too, yet all 300 values are zeroed, so the buffer must really
    // hold the count that is passed. A negative count or a null buffer writes nothing.
    const struct {
        int count;
        int channel;
        bool buffer;
        const char* error;
    } cases[] = {
        {256, 0, false, "no output buffer"},    {0, 0, true, "0 bins asked"},
        {300, 0, true, "300 bins asked"},       {-5, 0, true, "-5 bins asked"},
        {256, 2, true, "channel 2 (0 is left"}, {256, -1, true, "channel -1 (0 is left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::array<float, 300> buffer;
        buffer.fill(-1.0f);
        float* out = c.buffer ? buffer.data() : nullptr;
        // The source and the whole output must refuse the same requests with the same words.
        for (int target = 0; target < 2; ++target) {
            engine_.Log().Clear();
            if (target == 0)
                source->GetSpectrumData(out, c.count, c.channel);
            else
                audio_.GetOutputSpectrum(out, c.count, c.channel);
            EXPECT_TRUE(engine_.Log().Contains(c.error));
            // Without a buffer, or with a count of -5, this is 0 and the loop below checks
            // nothing.
            const auto filled = static_cast<std::size_t>(std::max(c.buffer ? c.count : 0, 0));
            for (std::size_t k = 0; k < filled; ++k)
                ASSERT_EQ(buffer[k], 0.0f) << k;
        }
    }
}

}  // namespace
}  // namespace engine::audiotest
