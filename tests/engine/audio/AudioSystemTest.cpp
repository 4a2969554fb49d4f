/*
 * Checks the audio system as an engine module: its output clock, its arrival and removal while the
 * engine runs, and its hold on the sources in the scene. Each test builds its own engine and adds
 * the module by hand, so the order of adding, stepping and removing is part of what is tested. The
 * clock follows real time and not game time, and counts from the moment the system was added.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AudioTestSupport.h"

namespace engine::audiotest {
namespace {

// --- The audio-output clock ----------------------------------------------------

TEST(AudioClockTest, TheOutputClockRunsWhileGameTimeIsFrozen) {
    TestEngine engine;
    AudioSystem& audio = engine.GetEngine().AddModule<AudioSystem>();
    engine->SetTimeScale(0.0);
    // Sixty frames of 1/60 s mix 60 * 800 = 48000 output frames, which is one second.
    engine.Step(60);
    EXPECT_EQ(engine->Clock().gameTime, 0.0);
    EXPECT_EQ(audio.Mixer().OutputFrame(), 48000u);
    EXPECT_DOUBLE_EQ(audio.OutputTime(), 1.0);
}

TEST(AudioClockTest, ARemovedSystemLeavesTheEngineAndTheFrame) {
    TestEngine engine;
    {
        // The reference is kept in its own scope because it dangles once the module is removed.
        AudioSystem& audio = engine.GetEngine().AddModule<AudioSystem>();
        engine.Step(3);
        EXPECT_GT(audio.OutputTime(), 0.0);
    }
    EXPECT_TRUE(engine->RemoveModule<AudioSystem>());
    EXPECT_EQ(engine->Module<AudioSystem>(), nullptr);
    // A second removal finds nothing and reports false.
    EXPECT_FALSE(engine->RemoveModule<AudioSystem>());
    engine.Step(3);  // the frame no longer reaches the gone system
}

class OutputPaceTest : public ::testing::TestWithParam<double> {};

// At 1/144 s a frame is worth 333.33 output frames, so blocks alternate between 333 and 334.
// Always mixing 333 would leave the output 667 frames behind after 2000 steps; rounding the total
// time keeps the error below one frame.
TEST_P(OutputPaceTest, EachFrameMixesUpToTheRoundedRealTimeSoNothingDrifts) {
    TestEngine engine(TestEngine::Options{.frameTime = GetParam()});
    AudioSystem& audio = engine.GetEngine().AddModule<AudioSystem>();
    for (int i = 0; i < 2000; ++i) {
        engine.Step();
        const auto expected =
            static_cast<std::uint64_t>(std::llround(engine->Clock().realTime * 48000.0));
        ASSERT_EQ(audio.Mixer().OutputFrame(), expected) << "after frame " << i + 1;
    }
}

// Half a microsecond is added because the cast cuts off: 1/60 s becomes 16667.
INSTANTIATE_TEST_SUITE_P(FrameTimes, OutputPaceTest,
                         ::testing::Values(1.0 / 60, 1.0 / 144, 1.0 / 30, 0.0173, 0.25),
                         [](const auto& info) {
                             // The frame time in microseconds: "frames_of_16667us".
                             return "frames_of_" +
                                    std::to_string(static_cast<long>(info.param * 1e6 + 0.5)) +
                                    "us";
                         });

TEST(AudioClockTest, ASystemMadeMidRunCountsFromItsOwnStart) {
    TestEngine engine;
    // These 30 frames pass before the system exists and must not appear in its count.
    engine.Step(30);
    AudioSystem& audio = engine.GetEngine().AddModule<AudioSystem>();
    engine.Step(30);
    EXPECT_EQ(audio.Mixer().OutputFrame(), 30u * 800u);
}

// --- The system and its sources ----------------------------------------------------

TEST(AudioSystemTest, SourcesMadeBeforeTheSystemAreTakenIn) {
    TestEngine engine;
    auto clip = AudioClip::Create("tone", 1, Constant(4800, 0.5f));
    auto* source = engine.Create("early")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->Play();
    // Without a system a play request is not an error that stops anything; it leaves a message in
    // the log.
    EXPECT_TRUE(engine.Log().Contains("no audio system is running"));

    AudioSystem& audio = engine.GetEngine().AddModule<AudioSystem>();
    ASSERT_EQ(audio.Sources().size(), 1u);
    EXPECT_EQ(source->System(), &audio);
    // The clip has 4800 frames, so after one step of 800 the source is still playing and its
    // position can be read.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    engine.Step(1);
    EXPECT_EQ(source->PlaybackFrame(), 800u);
}

TEST(AudioSystemTest, SourcesOutliveTheSystemSilently) {
    TestEngine engine;
    auto clip = AudioClip::Create("tone", 1, Constant(48000, 0.5f));
    // Declared outside the block because the source is used after the system and its reference are
    // gone.
    AudioSource* source = nullptr;
    {
        AudioSystem& audio = engine.GetEngine().AddModule<AudioSystem>();
        source = engine.Create("left behind")->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->Play();
        engine.Step(1);
        EXPECT_EQ(source->System(), &audio);
    }
    engine->RemoveModule<AudioSystem>();
    // The source must not keep a pointer to the removed system, since the step, the spectrum read
    // and the destruction below would all go through it.
    EXPECT_EQ(source->System(), nullptr);
    engine.Step(2);
    float spectrum[256];
    source->GetSpectrumData(spectrum);
    EXPECT_EQ(spectrum[0], 0.0f);
    engine->Destroy(&source->Object());
    engine.Step(1);
}

TEST(AudioSystemTest, CreatingTheSystemRegistersTheWavLoader) {
    TestEngine engine;
    Resources::Clear(true);
    engine.GetEngine().AddModule<AudioSystem>();
    TempDir dir;
    dir.Write("Audio/Beep.wav", PlainWav(1, 1, 48000, 16, Pcm16Body({100, 200})));
    // The resource root is shared by the whole process. It is put back before the first assertion,
    // because a failed ASSERT leaves the test at once and would let later tests load from a
    // deleted folder.
    const std::string oldRoot = Resources::Root();
    Resources::SetRoot(dir.Path().string());
    // Asked for without the extension; the loader registered by the system is what turns the .wav
    // file into a clip.
    auto clip = Resources::Load<AudioClip>("Audio/Beep");
    Resources::SetRoot(oldRoot);
    Resources::Clear();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Beep");
    EXPECT_EQ(clip->Frames(), 2u);
}

}  // namespace
}  // namespace engine::audiotest
