/*
 * Drives the mixer without an engine: a test submits a voice state to a slot, mixes a block of
 * frames by hand and reads the samples back. A state says at which output frame the clip should be
 * at which position, and the mixer takes it up at the start of the next block. The ramp clip's
 * samples identify their own frame, which shows where a voice is playing; constant clips show the
 * fades and glides instead. States carry a bare clip pointer, so each clip must live until the
 * last block that may use it has been mixed.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixVoice.h"
#include "engine/audio/SoftClipper.h"
#include "engine/audio/VoiceState.h"

namespace engine::audiotest {
namespace {

// Length of a fade or glide in frames; out[kRamp] is the first sample past one that began with the
// block.
constexpr std::size_t kRamp = MixVoice::kRampFrames;

// The mixer on its own, played by hand the way a sound card's callback
// plays it, with a mono ramp clip whose samples tell which frame they are.
class MixerTest : public ::testing::Test {
protected:
    AudioMixer mixer;
    std::shared_ptr<AudioClip> ramp = AudioClip::Create("ramp", 1, Ramp(48000));
    // Takes its slot from the mixer, so it must stay declared after it.
    std::uint32_t slot = *mixer.AddVoice();

    // A looping voice that is at clip frame anchorPos when the output reaches anchorFrame.
    // Time-locked means that a state arriving late skips ahead to keep this true.
    VoiceState Sounding(std::uint64_t anchorFrame, std::size_t anchorPos, bool timeLocked = false,
                        float gain = 1.0f) const {
        VoiceState state;
        state.clip = ramp.get();
        state.gainLeft = state.gainRight = gain;
        state.loop = true;
        state.sounding = true;
        state.timeLocked = timeLocked;
        state.anchorFrame = anchorFrame;
        state.anchorPos = anchorPos;
        return state;
    }
    // Plays `frames` frames; the left channel.
    std::vector<float> Play(std::size_t frames) {
        // The mixer writes left and right samples in turn, so a block is twice as long as its
        // frames and the left ones sit at even places.
        std::vector<float> block(frames * 2);
        mixer.Mix(block.data(), frames);
        std::vector<float> left(frames);
        for (std::size_t i = 0; i < frames; ++i)
            left[i] = block[i * 2];
        return left;
    }
};

TEST_F(MixerTest, AStateTakesEffectAtTheNextBlockAndStartsOnItsAnchorFrame) {
    mixer.Submit(slot, Sounding(300, 0));
    EXPECT_EQ(mixer.StatesWaiting(), 1u);
    // The anchor lies inside this block: frames 0 to 299 are silent, frame 300 plays clip frame 0,
    // and frame 511 plays 511 - 300 = 211.
    const std::vector<float> out = Play(512);
    EXPECT_EQ(mixer.StatesWaiting(), 0u);
    EXPECT_EQ(out[299], 0.0f);
    EXPECT_EQ(RampFrame(out[300]), 0) << "a start at the clip's beginning needs no fade";
    EXPECT_EQ(RampFrame(out[511]), 211);
    EXPECT_EQ(mixer.OutputFrame(), 512u);
}

TEST_F(MixerTest, ALateTimeLockedStateSkipsAheadToStayInPhaseAndFadesIn) {
    Play(1000);
    // Asked to be at clip frame 100 on output frame 400: by now, frame 1000,
    // that is clip frame 700.
    mixer.Submit(slot, Sounding(400, 100, true));
    const std::vector<float> out = Play(512);
    EXPECT_LT(out[0], out[kRamp] / 100.0f) << "fading in";
    // RampFrame reads the frame from the sample's level, so it is only meaningful here once the
    // fade is over.
    EXPECT_EQ(RampFrame(out[kRamp]), 700 + static_cast<std::int64_t>(kRamp));
}

TEST_F(MixerTest, ALateFreeStartBeginsWhereItWasAsked) {
    Play(1000);
    // The state comes 600 frames late, but without the time lock nothing is skipped: the clip
    // begins at frame 0 of this block, and at full level.
    mixer.Submit(slot, Sounding(400, 0, false));
    const std::vector<float> out = Play(512);
    EXPECT_EQ(RampFrame(out[0]), 0);
    EXPECT_EQ(RampFrame(out[10]), 10);
}

TEST_F(MixerTest, AStateThatLeavesTheVoiceWhereItIsChangesNothing) {
    mixer.Submit(slot, Sounding(0, 0));
    // After 512 frames the voice is about to play clip frame 512, just what the next state asks
    // for. A needless fade would lower the first samples and make them read as other frames.
    const std::vector<float> before = Play(512);
    // A beat restart of a voice already on the beat: same clip, same place.
    mixer.Submit(slot, Sounding(512, 512, true));
    const std::vector<float> after = Play(512);
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(RampFrame(after[i]), static_cast<std::int64_t>(512 + i)) << i;
    EXPECT_EQ(RampFrame(before.back()), 511);
}

TEST_F(MixerTest, AJumpCrossFadesWithoutAStep) {
    // A constant clip sounds the same at each position, so the jump from 512 to 20000 can only
    // show through the gains of the two fades.
    auto level = AudioClip::Create("level", 1, std::vector<float>(48000, 0.5f));
    VoiceState first = Sounding(0, 0);
    first.clip = level.get();
    mixer.Submit(slot, first);
    Play(512);
    VoiceState moved = Sounding(512, 20000, true);
    moved.clip = level.get();
    mixer.Submit(slot, moved);
    const std::vector<float> out = Play(512);
    // Two fades of one level add up to that level: the jump is inaudible.
    for (std::size_t i = 0; i < 512; ++i)
        ASSERT_NEAR(out[i], 0.5f, 1e-5f) << i;
}

TEST_F(MixerTest, SilencingFadesOutOverFiveMillisecondsAndAVolumeChangeGlides) {
    auto level = AudioClip::Create("level", 1, std::vector<float>(48000, 0.5f));
    VoiceState state = Sounding(0, 0);
    state.clip = level.get();
    mixer.Submit(slot, state);
    // Starts at the clip's beginning without a fade, so the voice stands at a full 0.5 when the
    // volume changes.
    Play(256);
    state.gainLeft = state.gainRight = 0.5f;
    mixer.Submit(slot, state);
    std::vector<float> out = Play(512);
    for (std::size_t i = 1; i < kRamp; ++i)
        ASSERT_LT(out[i], out[i - 1]) << i;
    EXPECT_FLOAT_EQ(out[kRamp], 0.25f);
    EXPECT_FLOAT_EQ(out[511], 0.25f);
    // The glide falls by 0.25 over kRamp frames; the bound allows about twice the average step,
    // which still catches a sudden drop.
    for (std::size_t i = 1; i < kRamp; ++i)
        ASSERT_LT(out[i - 1] - out[i], 0.26f / static_cast<float>(kRamp) * 2.0f)
            << "no step bigger than the glide's";

    // A default state silences the voice. It has to fade down from 0.25, so the first sample is
    // still above zero.
    mixer.Submit(slot, VoiceState{});
    out = Play(512);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_EQ(out[kRamp], 0.0f);
    EXPECT_EQ(out[511], 0.0f);
}

TEST_F(MixerTest, PanLeavesTheCentreAtFullLevelAndMovesTheSoundToOneSide) {
    VoiceState state = Sounding(0, 0);
    state.gainLeft = 1.0f;
    state.gainRight = 0.25f;
    mixer.Submit(slot, state);
    std::vector<float> block(64 * 2);
    mixer.Mix(block.data(), 64);
    // Places 20 and 21 are the left and right samples of frame 10, where the ramp clip holds
    // 11/131072.
    EXPECT_FLOAT_EQ(block[20], static_cast<float>(11) / 131072.0f);
    EXPECT_FLOAT_EQ(block[21], 0.25f * static_cast<float>(11) / 131072.0f);
}

TEST(SoftClipperTest, QuietSoundPassesUntouchedAndPeaksStayWithinFullScale) {
    for (float x : {0.0f, 0.25f, -0.5f, 0.8f, -0.8f})
        EXPECT_EQ(SoftClipper::Apply(x), x);
    // Above the knee the curve must not fall, must not pass 1 and must mirror for negative input.
    // The small slack covers the far end, where neighbouring outputs can round to the same float.
    float last = SoftClipper::kKnee;
    for (float x = 0.81f; x < 8.0f; x += 0.01f) {
        const float y = SoftClipper::Apply(x);
        ASSERT_GT(y, last - 1e-7f) << x;
        ASSERT_LE(y, 1.0f) << x;
        ASSERT_EQ(SoftClipper::Apply(-x), -y);
        last = y;
    }
    // A sample that is not a number comes out as silence, so it can't reach the output.
    EXPECT_EQ(SoftClipper::Apply(std::nanf("")), 0.0f);
    EXPECT_NEAR(SoftClipper::Apply(0.9f), 0.892f, 1e-3f) << "eight loud voices bend a little";
}

TEST_F(MixerTest, TheGameThreadCanSendStatesWhileAnotherThreadMixes) {
    // The callback's side on a thread of its own, the game's on this one.
    std::atomic<bool> done{false};
    // Mixes without pause until told to stop, so states arrive at any point of a block.
    std::thread player([&] {
        std::vector<float> block(256 * 2);
        while (!done.load())
            mixer.Mix(block.data(), 256);
    });
    for (int i = 0; i < 20000; ++i) {
        // Changes position each time, the time lock every third and silence every fifth, so that
        // jumps, fades and stops come in many combinations.
        VoiceState state =
            Sounding(mixer.OutputFrame(), static_cast<std::size_t>(i % 47000), i % 3 == 0, 0.5f);
        state.sounding = i % 5 != 0;
        // Submit can turn a state down. Trying again until the mixing thread has made room keeps
        // every state in the sequence.
        while (!mixer.Submit(slot, state))
            std::this_thread::yield();
    }
    done = true;
    // Joined before the last Play, so that only one thread mixes at a time. That block then picks
    // up states sent after the player's last one.
    player.join();
    Play(16);
    EXPECT_EQ(mixer.StatesWaiting(), 0u);
    EXPECT_GT(mixer.OutputFrame(), 0u);
}

}  // namespace
}  // namespace engine::audiotest
