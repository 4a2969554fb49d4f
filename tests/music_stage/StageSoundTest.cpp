// What the stage sounds like: the mixed output of the headless device,
// sample by sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MusicBoxStage.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "music_stage/BeatManager.h"
#include "music_stage/TakeStore.h"

namespace KAV {
namespace {

using boxtest::MusicBoxStage;

// Two performers, one at each end of the row (600 px left and right of the
// screen's centre), a beat clock and the recorder, with the output kept.
// The loops of this stage are a steady 0.1: whatever the stage does, a
// sample that jumps by more than a glide's step is a click.
class SoundStage {
public:
    SoundStage() {
        left = s.AddPerformer("Left", {-6.0f, 0.0f, 0.0f});
        right = s.AddPerformer("Right", {6.0f, 0.0f, 0.0f});
        s.AddIcon("Icon1", "1", {200.0f, 100.0f});
        s.AddIcon("Icon2", "2", {400.0f, 100.0f});
        beat = s.t.Create("BeatManager")->AddComponent<BeatManager>();
        parts = s.AddRecorder();
        Device().KeepOutput(48000 * 40);
        s.Open();
    }

    engine::HeadlessAudioDevice& Device() {
        return static_cast<engine::HeadlessAudioDevice&>(s.audio.Device());
    }
    // The biggest change from one sample to the next, either channel.
    float LargestStep() {
        const std::vector<float> out = Device().KeptOutput();
        float largest = 0.0f;
        for (std::size_t i = 2; i < out.size(); ++i)
            largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
        return largest;
    }
    // Mean level of one channel over the last `frames` frames.
    float Level(int channel, std::size_t frames) {
        const std::vector<float> out = Device().KeptOutput();
        double sum = 0.0;
        for (std::size_t i = out.size() - frames * 2; i < out.size(); i += 2)
            sum += std::fabs(out[i + static_cast<std::size_t>(channel)]);
        return static_cast<float>(sum / static_cast<double>(frames));
    }

    MusicBoxStage s;
    Character* left = nullptr;
    Character* right = nullptr;
    BeatManager* beat = nullptr;
    MusicBoxStage::RecorderParts parts;
};

TEST(StageSoundTest, NoControlOfTheStageCutsTheSoundInOneSample) {
    SoundStage stage;
    MusicGameManager* conductor = stage.s.conductor;
    stage.left->UpdateCharacter("1");
    stage.right->UpdateCharacter("2");
    stage.s.Wait(2.6);
    ASSERT_TRUE(stage.left->audioSource->IsPlaying());
    const float steady = stage.Level(0, 4800);
    ASSERT_GT(steady, 0.05f);

    stage.left->Mute();
    stage.s.Wait(0.3);
    stage.left->MuteCancel();  // back on the beat grid, mid-bar
    stage.s.Wait(0.3);
    conductor->MuteAll();
    stage.s.Wait(0.3);
    conductor->MuteAll();
    stage.s.Wait(0.3);
    conductor->TogglePause();
    stage.s.Wait(0.3);
    conductor->TogglePause();  // and the beats that fell in the pause
    stage.s.Wait(2.5);
    stage.left->UpdateCharacter("0");  // the clear button
    stage.s.Wait(0.7);
    stage.left->UpdateCharacter("1");  // joins in the middle of a bar
    stage.s.Wait(2.6);
    ASSERT_TRUE(stage.left->audioSource->IsPlaying());
    stage.parts.recorder->ClearAllCharacters();  // clear all
    stage.s.Wait(1.0);
    ASSERT_FALSE(stage.left->audioSource->IsPlaying());
    ASSERT_FALSE(stage.right->audioSource->IsPlaying());

    // A cut of the quieter side alone would be a step of 0.06; gliding over
    // 5 ms, the steps stay a few ten-thousandths.
    EXPECT_LT(stage.LargestStep(), 0.005f);
    EXPECT_EQ(stage.Level(0, 4800), 0.0f) << "and silent at the end";
}

TEST(StageSoundTest, EachPerformerIsHeardFromItsPlaceOnTheStage) {
    SoundStage stage;
    stage.left->UpdateCharacter("1");
    stage.s.Wait(2.6);
    const float leftAlone[2] = {stage.Level(0, 4800), stage.Level(1, 4800)};
    stage.left->UpdateCharacter("0");
    stage.right->UpdateCharacter("2");
    stage.s.Wait(2.6);
    const float rightAlone[2] = {stage.Level(0, 4800), stage.Level(1, 4800)};

    // 600 px off the centre of a 1920 px screen: pan 0.375 to that side.
    EXPECT_NEAR(leftAlone[0], 0.1f, 1e-4f);
    EXPECT_NEAR(leftAlone[1], 0.1f * 0.625f, 1e-4f);
    EXPECT_NEAR(rightAlone[0], 0.1f * 0.625f, 1e-4f);
    EXPECT_NEAR(rightAlone[1], 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(stage.left->audioSource->Pan(), -0.375f);
    EXPECT_FLOAT_EQ(stage.right->audioSource->Pan(), 0.375f);
}

}  // namespace
}  // namespace KAV

namespace KAV {
namespace {

// Two bars' worth of a tone, so where a voice stands in its loop shows.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name, double hertz) {
    std::vector<float> samples(96000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * static_cast<float>(std::sin(6.283185307179586 * hertz *
                                                        static_cast<double>(i) / 48000.0));
    return engine::AudioClip::Create(name, 1, std::move(samples));
}

TEST(StageSoundTest, AReplayOfAKeptTakeSoundsSampleForSampleLikeTheTake) {
    SoundStage stage;
    auto& entries = stage.s.version->musicObjectDataList;
    for (MusicObjectData& entry : entries) {
        if (entry.id == "1")
            entry.audioClips = {Tone("low", 220.0), Tone("lower", 110.0)};
        if (entry.id == "2")
            entry.audioClips = {Tone("high", 660.0), Tone("higher", 880.0)};
    }
    AudioRecordManager* recorder = stage.parts.recorder;
    const auto beatFrame = [&] {
        // The first beat of the grid at least a second from now.
        const double at = stage.beat->nextBeatTime + stage.beat->beatInterval;
        return static_cast<std::uint64_t>(std::llround(at * 48000.0));
    };
    const auto window = [&](std::uint64_t from) {
        const std::vector<float> out = stage.Device().KeptOutput();
        const std::uint64_t first = stage.Device().KeptOutputStart();
        return std::vector<float>(out.begin() + static_cast<long>((from - first) * 2),
                                  out.begin() + static_cast<long>((from - first + 24000) * 2));
    };

    stage.parts.startRecordBtn->Click();
    ASSERT_TRUE(stage.s.t.StepUntil([&] { return recorder->isRecording; }, 4.0));
    stage.s.Wait(0.73);
    stage.left->UpdateCharacter("1");
    stage.s.Wait(0.41);
    stage.right->UpdateCharacter("2");
    stage.s.Wait(2.5);
    const std::uint64_t liveFrom = beatFrame();
    stage.s.t.StepUntil([&] { return stage.s.audio.Now() > liveFrom + 24000; }, 5.0);
    const std::vector<float> live = window(liveFrom);
    stage.parts.stopRecordBtn->Click();
    ASSERT_TRUE(recorder->KeepTake());
    stage.s.Wait(0.7);

    ASSERT_TRUE(recorder->ReplaySavedTake(recorder->Takes()->List().front().id));
    stage.s.Wait(0.5 + 0.73 + 0.41 + 2.5);
    ASSERT_TRUE(recorder->isReplaying);
    const std::uint64_t replayFrom = beatFrame();
    stage.s.t.StepUntil([&] { return stage.s.audio.Now() > replayFrom + 24000; }, 5.0);
    const std::vector<float> replayed = window(replayFrom);

    ASSERT_EQ(live.size(), replayed.size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < live.size(); ++i)
        largest = std::max(largest, std::fabs(live[i] - replayed[i]));
    EXPECT_LT(largest, 1e-6f) << "the same loops on the same beat";
    float level = 0.0f;
    for (float x : live)
        level = std::max(level, std::fabs(x));
    EXPECT_GT(level, 0.1f) << "and they were heard";
}

}  // namespace
}  // namespace KAV
