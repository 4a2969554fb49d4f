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
