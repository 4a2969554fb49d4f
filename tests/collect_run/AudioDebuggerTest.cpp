/*
 * Checks that the debugger keeps its time speed between 0.1 and 100, applies it to the engine's
 * global time scale as frames run, and turns the sound being heard into a spectrum and four
 * traces. The speed tests set a value, or tamper with the time scale, and read the scale back at
 * once or after one frame. The spectrum test runs on the sound service fixture because it needs
 * audio that is really being mixed.
 */
#include "collect_run/AudioDebugger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "SoundServiceFixture.h"
#include "engine/core/Time.h"
#include "engine/testing/TestEngine.h"

namespace KAV::soundtest {
namespace {

using Trace = AudioDebugger::Trace;

// `speed` is what goes in and `kept` is what must come out, both in timeSpeed and in the time
// scale.
struct SpeedCase {
    const char* label;
    float speed;
    float kept;
};

class TimeSpeedTest : public ::testing::TestWithParam<SpeedCase> {
protected:
    engine::TestEngine test_;
};

TEST_P(TimeSpeedTest, SetTimeSpeedKeepsTheSpeedWithinATenthAndAHundredAndSetsTheTimeScale) {
    const SpeedCase& c = GetParam();
    auto* debugger = test_.Create("Debug")->AddComponent<AudioDebugger>();
    debugger->SetTimeSpeed(c.speed);
    EXPECT_FLOAT_EQ(debugger->timeSpeed, c.kept);
    // No frame has run yet, so SetTimeSpeed must apply the scale at once. The cast matters: 0.1f
    // widened to double is not exactly 0.1, and a double literal would not match.
    EXPECT_DOUBLE_EQ(engine::Time::Scale(), static_cast<double>(c.kept));
}

// Both limits are included as inputs and must pass unchanged. NaN compares false with everything,
// so a range check alone would not settle it; it has to come out as normal speed, 1.
INSTANTIATE_TEST_SUITE_P(
    Speeds, TimeSpeedTest,
    ::testing::Values(
        SpeedCase{"ZeroIsATenth", 0.0f, 0.1f}, SpeedCase{"FiveHundredIsAHundred", 500.0f, 100.0f},
        SpeedCase{"NegativeIsATenth", -3.0f, 0.1f}, SpeedCase{"ATenthStays", 0.1f, 0.1f},
        SpeedCase{"AHundredStays", 100.0f, 100.0f}, SpeedCase{"TwoStays", 2.0f, 2.0f},
        SpeedCase{"InfinityIsAHundred", std::numeric_limits<float>::infinity(), 100.0f},
        SpeedCase{"NotANumberIsNormalSpeed", std::numeric_limits<float>::quiet_NaN(), 1.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioDebuggerTest, ANewDebuggerRunsAtNormalSpeed) {
    EXPECT_EQ(AudioDebugger().timeSpeed, 1.0f);
}

TEST(AudioDebuggerTest, WithADebuggerActiveAPauseIsUndoneInTheNextFrame) {
    engine::TestEngine test;
    auto* debugger = test.Create("Debug")->AddComponent<AudioDebugger>();
    debugger->SetTimeSpeed(2.0f);
    // A scale of 0 is a pause. The active debugger writes its own speed again in the next frame,
    // so the 0 gives way to 2.
    engine::Time::SetScale(0.0);
    test.Step();
    EXPECT_DOUBLE_EQ(engine::Time::Scale(), 2.0);
}

TEST(AudioDebuggerTest, AnAuthoredSpeedOutsideTheRangeIsKeptWithinItFromTheFirstFrame) {
    engine::TestEngine test;
    auto* debugger = test.Create("Debug")->AddComponent<AudioDebugger>();
    // Sets the field directly, as authored scene data would, bypassing the range check in
    // SetTimeSpeed. The first frame has to bring 500 down to 100.
    debugger->timeSpeed = 500.0f;
    test.Step();
    EXPECT_FLOAT_EQ(debugger->timeSpeed, 100.0f);
    EXPECT_DOUBLE_EQ(engine::Time::Scale(), 100.0);
}

TEST(AudioDebuggerTest, AnInactiveDebuggerLeavesTheTimeScaleAlone) {
    engine::TestEngine test;
    engine::SceneObject* holder = test.Create("Debug");
    auto* debugger = holder->AddComponent<AudioDebugger>();
    debugger->timeSpeed = 3.0f;
    // Switched off before any frame runs. Had it still been updated, the scale would read 3 and
    // not the 0 set below.
    holder->SetActive(false);
    engine::Time::SetScale(0.0);
    test.Step();
    EXPECT_DOUBLE_EQ(engine::Time::Scale(), 0.0);
}

TEST(AudioDebuggerTest, WithoutSoundTheSpectrumReadsZerosAndTheTracesStayFinite) {
    engine::TestEngine test;
    auto* debugger = test.Create("Debug")->AddComponent<AudioDebugger>();
    test.Step();
    for (float bin : debugger->Spectrum())
        EXPECT_EQ(bin, 0.0f);
    // The logarithm of a silent bin would be minus infinity, so levels are raised to kLevelFloor
    // before log10 is taken.
    for (Trace trace : {Trace::Linear, Trace::LogLevel, Trace::LogFrequency, Trace::LogLog})
        for (const glm::vec2& point : debugger->Polyline(trace)) {
            EXPECT_TRUE(std::isfinite(point.x));
            EXPECT_TRUE(std::isfinite(point.y));
        }
    EXPECT_FLOAT_EQ(debugger->Polyline(Trace::LogLog)[0].y, std::log10(AudioDebugger::kLevelFloor));
}

using AudioDebuggerSpectrumTest = SoundServiceTest;

TEST_F(AudioDebuggerSpectrumTest, TheSpectrumOfWhatIsHeardShowsAToneInItsBinOnEveryTrace) {
    // A sine centred on bin 32 (3000 Hz) at half scale, looping for good.
    constexpr int kBin = 32;
    // Bin 32 of a 512-sample block means one cycle every 16 samples. The 48000 samples hold
    // exactly 3000 cycles, so the loop joins without a jump that would spread energy into other
    // bins.
    std::vector<float> samples(48000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * kBin *
                                                        static_cast<double>(i) / 512.0));
    auto* source = test_.Create("Tone")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Create("tone", 1, std::move(samples)));
    source->SetLoop(true);
    source->Play();
    auto* debugger = test_.Create("Debug")->AddComponent<AudioDebugger>();
    test_.Step(3);

    // A sine at half scale reads 0.5 in its own bin. Four bins further on almost nothing may be
    // left, which shows that the tone is sharply placed.
    EXPECT_NEAR(debugger->Spectrum()[kBin], 0.5f, 1e-3f);
    EXPECT_LT(debugger->Spectrum()[kBin + 4], 1e-3f);
    const std::size_t at = kBin - 1;  // the traces start at bin 1
    // Bin 0 is left out because its logarithm has no finite value, so bins 1 to 255 give 255
    // points.
    for (Trace trace : {Trace::Linear, Trace::LogLevel, Trace::LogFrequency, Trace::LogLog})
        ASSERT_EQ(debugger->Polyline(trace).size(), 255u);
    EXPECT_EQ(debugger->Polyline(Trace::Linear)[at], glm::vec2(32.0f, debugger->Spectrum()[kBin]));
    EXPECT_FLOAT_EQ(debugger->Polyline(Trace::LogLevel)[at].x, 32.0f);
    EXPECT_FLOAT_EQ(debugger->Polyline(Trace::LogLevel)[at].y,
                    std::log10(debugger->Spectrum()[kBin]));
    // The log frequency traces place bin 32 at about 1.505, while the log level traces put a level
    // of 0.5 at about -0.301.
    EXPECT_FLOAT_EQ(debugger->Polyline(Trace::LogFrequency)[at].x, std::log10(32.0f));
    EXPECT_FLOAT_EQ(debugger->Polyline(Trace::LogFrequency)[at].y, debugger->Spectrum()[kBin]);
    EXPECT_FLOAT_EQ(debugger->Polyline(Trace::LogLog)[at].x, std::log10(32.0f));
    EXPECT_FLOAT_EQ(debugger->Polyline(Trace::LogLog)[at].y,
                    std::log10(debugger->Spectrum()[kBin]));
}

}  // namespace
}  // namespace KAV::soundtest
