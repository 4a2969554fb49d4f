/*
 * Drives audio sources through a test engine frame by frame and checks the mixed output sample by
 * sample. A typical test makes a source on a clip, calls it between steps, notes the output
 * position with Now(), steps so that new blocks are mixed, then reads the output from that note
 * onwards. Ramp clips carry their own frame number in each sample value, so RampFrame turns an
 * output sample back into a clip position; constant clips show levels and how sources add up.
 * Samples can be read only after the step that mixes them, while state such as IsPlaying is
 * checked right after the call.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "AudioTestSupport.h"
#include "engine/audio/MixVoice.h"
#include "engine/core/Time.h"

namespace engine::audiotest {
namespace {

// Output runs at 48000 frames a second, so 48000 / 60 = 800. It holds only for tests that keep the
// default frame time.
constexpr std::uint64_t kFrame = 800;  // output frames in one 1/60 s frame
// Every edge (a pause, a stop, a jump) glides over this many output frames.
constexpr std::uint64_t kRamp = MixVoice::kRampFrames;

// Starts a source from inside a frame, in the update or the after-update
// phase, and notes where the output stood at that moment.
class StartInFrame : public Component {
public:
    // Both callbacks run in each frame, but the flag lets just one of them reach Fire, so the
    // source is started once.
    void OnUpdate() override {
        if (!late)
            Fire();
    }
    void OnLateUpdate() override {
        if (late)
            Fire();
    }

    // Must be set before the chosen frame arrives, because Fire uses it unchecked.
    AudioSource* target = nullptr;
    // Counted from 1, as the engine counts frames: in frame 5, four frames have already been
    // mixed.
    std::uint64_t frame = 0;
    bool late = false;
    std::uint64_t startedAt = 0;

private:
    void Fire() {
        if (Time::FrameCount() != frame)
            return;
        target->Play();
        // No block is mixed between the start and this read, so the position is the end of the
        // last mixed block, which is where the new sound has to begin.
        startedAt = GetEngine().Module<AudioSystem>()->Mixer().OutputFrame();
    }
};

// --- Starting together -----------------------------------------------------

struct StartCase {
    const char* label;
    std::uint64_t frameA;
    bool lateA;
    std::uint64_t frameB;
    bool lateB;
};

class SourceStartTest : public AudioTest, public ::testing::WithParamInterface<StartCase> {};

// Two sources of 0.25 each make the output a counter: 0 means none has started, 0.25 means one and
// 0.5 means both. Reading the samples on either side of a start therefore pins it to one exact
// output frame.
TEST_P(SourceStartTest, StartsLandOnTheFirstSampleOfTheNextBlockSoOneFrameMeansOneSample) {
    const StartCase& c = GetParam();
    // 333.3 output frames per frame: starts cannot hide behind round numbers.
    engine_.SetFrameTime(1.0 / 144.0);
    auto clip = MonoClip(Constant(48000, 0.25f));
    AudioSource* a = MakeSource(clip);
    AudioSource* b = MakeSource(clip);
    auto* starterA = engine_.Create("starter A")->AddComponent<StartInFrame>();
    starterA->target = a;
    starterA->frame = c.frameA;
    starterA->late = c.lateA;
    auto* starterB = engine_.Create("starter B")->AddComponent<StartInFrame>();
    starterB->target = b;
    starterB->frame = c.frameB;
    starterB->late = c.lateB;

    // Eight frames take in the latest start, in frame 6, and the block that carries its first
    // samples.
    engine_.Step(8);

    // A frame's update and after-update phases both see the output of the frames before it. Frame
    // 5 gives 4 * 333.33 = 1333 and frame 6 gives 5 * 333.33 = 1667. The sum is rounded once from
    // the total, since adding rounded blocks would drift.
    const auto frameStart = [](std::uint64_t frame) {
        return static_cast<std::uint64_t>(
            std::llround(static_cast<double>(frame - 1) * 48000.0 / 144.0));
    };
    // These are assertions because the sample checks below mean nothing if a starter fired in
    // another frame or not at all.
    ASSERT_EQ(starterA->startedAt, frameStart(c.frameA));
    ASSERT_EQ(starterB->startedAt, frameStart(c.frameB));
    EXPECT_EQ(FirstSoundAfter(0), starterA->startedAt);
    EXPECT_EQ(OutputAt(starterA->startedAt - 1), 0.0f);
    const bool together = c.frameA == c.frameB;
    // For the consecutive case, output 1333 reads 0.25 and output 1667 reads 0.5. Started in the
    // same frame, even in different phases, both are in the first sample.
    EXPECT_EQ(OutputAt(starterA->startedAt), together ? 0.5f : 0.25f);
    EXPECT_EQ(OutputAt(starterB->startedAt), 0.5f);
    if (!together) {
        EXPECT_EQ(OutputAt(starterB->startedAt - 1), 0.25f);
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, SourceStartTest,
                         ::testing::Values(StartCase{"both in update", 5, false, 5, false},
                                           StartCase{"update and after-update", 5, false, 5, true},
                                           StartCase{"consecutive frames", 5, false, 6, true}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "update and after-update" becomes
                             // "update_and_after_update".
                             std::string name = info.param.label;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return name;
                         });

// --- Pause, disable, play on enable ------------------------------------------

class AudioSourceTest : public AudioTest {};

// A pause has two sides that must agree: the reported position stays at 4800 at once, while the
// output still needs kRamp frames to fade. The fade does not use up clip frames as far as the
// resume point is concerned.
TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseResumesFromIt) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    source->Play();
    engine_.Step(6);
    ASSERT_EQ(source->PlaybackFrame(), 6 * kFrame);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    const std::uint64_t pausedAt = Now();
    engine_.Step(10);
    EXPECT_EQ(source->PlaybackFrame(), 6 * kFrame);
    // No step to silence: it fades out over 5 ms, then nothing.
    EXPECT_GT(OutputAt(pausedAt), 0.0f);
    // The ramp clip rises from sample to sample, so a strictly falling output can come only from
    // the fade.
    for (std::uint64_t i = 1; i < kRamp; ++i)
        ASSERT_LT(OutputAt(pausedAt + i), OutputAt(pausedAt + i - 1)) << i;
    EXPECT_TRUE(SilentBetween(pausedAt + kRamp, Now()));

    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    const std::uint64_t resumedAt = Now();
    // One step mixes 800 frames, enough to hold the whole fade-in and the first samples at full
    // level.
    engine_.Step(1);
    // It fades back in from where it was paused and is at full level 5 ms on.
    EXPECT_EQ(RampFrame(OutputAt(pausedAt - 1)), 6 * kFrame - 1);
    EXPECT_LT(OutputAt(resumedAt), OutputAt(resumedAt + kRamp) / 100.0f);
    // Only a sample at full level can be decoded. Clip time runs during the fade-in, so kRamp
    // frames after the resume the clip has moved on by kRamp from 4800.
    EXPECT_EQ(RampFrame(OutputAt(resumedAt + kRamp)), 6 * kFrame + kRamp);
    EXPECT_EQ(source->PlaybackFrame(), 7 * kFrame);
}

struct SwitchCase {
    const char* label;
    // Called with false to switch the source off and with true to switch it on again, so one test
    // body serves both ways.
    std::function<void(AudioSource&, bool on)> set;
};

class SourceSwitchTest : public AudioTest, public ::testing::WithParamInterface<SwitchCase> {};

// Disabling the component and deactivating its object must act alike, and both act like a pause:
// the position survives and enabling continues from it. This holds for a source without play on
// enable; one with it starts anew.
TEST_P(SourceSwitchTest, SwitchedOffTheSourceIsSilentAndResumesWhereItWas) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    source->Play();
    engine_.Step(3);

    GetParam().set(*source, false);
    EXPECT_FALSE(source->IsPlaying());
    const std::uint64_t offAt = Now();
    engine_.Step(5);
    // The middle of the fade is compared with its start, so a cut to silence is not what this line
    // detects; it shows that the level has dropped by then.
    EXPECT_LT(OutputAt(offAt + kRamp / 2), OutputAt(offAt)) << "fading out";
    EXPECT_TRUE(SilentBetween(offAt + kRamp, Now()));
    EXPECT_EQ(source->PlaybackFrame(), 3 * kFrame);
    float spectrum[256];
    source->GetSpectrumData(spectrum);
    // Bin zero has to read exactly zero, since a source that is off reports no spectrum.
    EXPECT_EQ(spectrum[0], 0.0f);

    GetParam().set(*source, true);
    EXPECT_TRUE(source->IsPlaying());
    const std::uint64_t onAt = Now();
    engine_.Step(1);
    EXPECT_LT(OutputAt(onAt), OutputAt(onAt + kRamp) / 100.0f) << "fading in";
    EXPECT_EQ(RampFrame(OutputAt(onAt + kRamp)), 3 * kFrame + kRamp);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SourceSwitchTest,
    ::testing::Values(SwitchCase{"component", [](AudioSource& s, bool on) { s.SetEnabled(on); }},
                      SwitchCase{"object",
                                 [](AudioSource& s, bool on) { s.Object().SetActive(on); }}),
    [](const auto& info) { return std::string(info.param.label); });

// The quiet source is the control: it has the same kind of clip but no play on enable, and must
// stay stopped from creation to the end.
TEST_F(AudioSourceTest, PlayOnEnableStartsTheClipAnewEachTimeTheSourceIsEnabled) {
    AudioSource* quiet = MakeSource(MonoClip(Ramp(48000)), false, "quiet");
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)), true, "eager");
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_TRUE(source->IsPlaying());
    engine_.Step(4);
    ASSERT_EQ(source->PlaybackFrame(), 4 * kFrame);

    source->SetEnabled(false);
    engine_.Step(2);
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
    // The old position of 3200 is dropped in the call itself, before any block is mixed.
    EXPECT_EQ(source->PlaybackFrame(), 0u);
    const std::uint64_t onAt = Now();
    engine_.Step(1);
    // Decoding the very first sample as clip frame 0 also shows that a fresh start has no fade-in:
    // a sample faded to zero would decode as -1.
    EXPECT_EQ(RampFrame(OutputAt(onAt)), 0);
    EXPECT_FALSE(quiet->IsPlaying());
}

// --- Delays -------------------------------------------------------------------

TEST_F(AudioSourceTest, PlayDelayedStartsOnceThatMuchOutputIsMixedEvenWithGameTimeFrozen) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    // With a scale of 0 game time stands still, so a delay counted in game time would never end.
    engine_->SetTimeScale(0.0);
    engine_.Step(2);
    const std::uint64_t calledAt = Now();
    source->PlayDelayed(0.25);
    // A source that is still waiting out its delay already counts as playing.
    EXPECT_TRUE(source->IsPlaying());
    // Twenty frames mix 16000 output frames, more than the 12000 of the delay (0.25 * 48000).
    engine_.Step(20);
    EXPECT_EQ(FirstSoundAfter(0), calledAt + 12000);
    EXPECT_EQ(RampFrame(OutputAt(calledAt + 12000)), 0);
}

TEST_F(AudioSourceTest, PausingDuringADelayKeepsWhatIsLeftOfIt) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    source->PlayDelayed(0.5);
    engine_.Step(15);  // 12000 of the 24000 frames waited
    source->Pause();
    // The pause lasts 24000 frames, longer than the 12000 left. If the delay went on counting
    // while paused, the sound would start right at the resume instead of 12000 frames after it.
    engine_.Step(30);
    const std::uint64_t resumedAt = Now();
    source->UnPause();
    engine_.Step(20);
    // Searching from 0 also covers the first wait and the pause, so a sound in either would be
    // found first and fail the test.
    EXPECT_EQ(FirstSoundAfter(0), resumedAt + 12000);
}

// --- The clip's end -------------------------------------------------------------

struct EndCase {
    bool loop;
    bool playingAfter;
    std::size_t frameAfter;      // playback frame after 40 frames (32000 output frames)
    std::int64_t heardAtLength;  // clip frame heard one clip length after the start, -1: silence
};

class SourceEndTest : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

// The clip is 12000 frames long and 32000 are mixed. Looping, it wraps twice and stands at 32000 -
// 24000 = 8000; played once, it has ended, and its position is back at 0.
TEST_P(SourceEndTest, AOnceClipEndsAndALoopingClipWrapsAround) {
    const EndCase& c = GetParam();
    AudioSource* source = MakeSource(MonoClip(Ramp(12000)));
    source->SetLoop(c.loop);
    const std::uint64_t startedAt = Now();
    source->Play();
    engine_.Step(40);
    EXPECT_EQ(source->IsPlaying(), c.playingAfter);
    EXPECT_EQ(source->PlaybackFrame(), c.frameAfter);
    // The last clip frame must be heard in both cases, so neither the end nor the wrap may come a
    // sample early.
    EXPECT_EQ(RampFrame(OutputAt(startedAt + 11999)), 11999);
    if (c.heardAtLength < 0) {
        EXPECT_TRUE(SilentBetween(startedAt + 12000, Now()));
    } else {
        // The sample after clip frame 11999 is clip frame 0, with no gap and no repeated frame at
        // the seam.
        EXPECT_EQ(RampFrame(OutputAt(startedAt + 12000)), c.heardAtLength);
    }
}

INSTANTIATE_TEST_SUITE_P(LoopOrOnce, SourceEndTest,
                         ::testing::Values(EndCase{false, false, 0, -1},
                                           EndCase{true, true, 8000, 0}),
                         [](const auto& info) {
                             return std::string(info.param.loop ? "Loop" : "Once");
                         });

TEST_F(AudioSourceTest, StopSilencesAndTheNextPlayStartsFromTheBeginning) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    source->Play();
    engine_.Step(5);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // Unlike a pause, a stop gives up the position immediately, even though the fade is still to
    // be mixed.
    EXPECT_EQ(source->PlaybackFrame(), 0u);
    const std::uint64_t stoppedAt = Now();
    // The three frames let the fade finish, so nothing of the old sound is mixed into the first
    // sample of the next play.
    engine_.Step(3);
    EXPECT_TRUE(SilentBetween(stoppedAt + kRamp, Now())) << "silent once it has faded out";
    const std::uint64_t playedAt = Now();
    source->Play();
    engine_.Step(1);
    EXPECT_EQ(RampFrame(OutputAt(playedAt)), 0);
}

// --- Position and level ------------------------------------------------------------

TEST_F(AudioSourceTest, SettingThePlaybackTimeMovesPlaybackThere) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    source->Play();
    engine_.Step(2);
    source->SetPlaybackTime(0.5);
    // The new position is reported before the next block is mixed.
    EXPECT_EQ(source->PlaybackFrame(), 24000u);
    EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.5);
    const std::uint64_t movedAt = Now();
    engine_.Step(1);
    // The jump cross-fades: 5 ms on, only the new place is heard.
    EXPECT_EQ(RampFrame(OutputAt(movedAt + kRamp)), 24000 + static_cast<std::int64_t>(kRamp));
}

// The source is never played here, so the position can be set on a stopped source too. The last
// valid frame of a 48000-frame clip is 47999; a time past the end and one that is not a number
// both land there, a negative one on 0.
TEST_F(AudioSourceTest, APlaybackTimeOutsideTheClipIsClampedWithAWarning) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    const struct {
        double seconds;
        std::size_t frame;
    } cases[] = {{-1.0, 0}, {2.0, 47999}, {NAN, 47999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Cleared for each case, so that a warning from an earlier one cannot satisfy the check.
        engine_.Log().Clear();
        source->SetPlaybackTime(c.seconds);
        EXPECT_EQ(source->PlaybackFrame(), c.frame);
        EXPECT_TRUE(engine_.Log().Contains("audio source on \"source\""));
    }
}

// Mono gives 0.5 * 0.5 = 0.25 on both sides, and stereo keeps 0.5 left and -0.25 right. The sums
// are 0.75 and 0, so swapped sides or a volume that leaked to the other source would show.
TEST_F(AudioSourceTest, VolumeScalesTheOutputAndMonoPlaysOnBothSides) {
    AudioSource* mono = MakeSource(MonoClip(Constant(48000, 0.5f)), false, "mono");
    mono->SetVolume(0.5f);
    std::vector<float> stereoSamples;
    for (int i = 0; i < 48000; ++i)
        stereoSamples.insert(stereoSamples.end(), {0.5f, -0.25f});
    AudioSource* stereo =
        MakeSource(AudioClip::Create("stereo", 2, stereoSamples), false, "stereo");
    const std::uint64_t startedAt = Now();
    mono->Play();
    stereo->Play();
    engine_.Step(1);
    EXPECT_FLOAT_EQ(OutputAt(startedAt, 0), 0.25f + 0.5f);
    EXPECT_FLOAT_EQ(OutputAt(startedAt, 1), 0.25f - 0.25f);
}

TEST_F(AudioSourceTest, VolumeStaysWithinZeroAndOne) {
    AudioSource* source = MakeSource(MonoClip(Constant(480, 0.5f)));
    const struct {
        float set;
        float kept;
    } cases[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}};
    // Not-a-number needs its own rule, because it fails both range comparisons; it is kept as 0,
    // which is silence.
    for (const auto& c : cases) {
        source->SetVolume(c.set);
        EXPECT_EQ(source->Volume(), c.kept) << c.set;
    }
    EXPECT_TRUE(engine_.Log().Contains("volume is not a number"));
}

// --- Refusals and lifetime ------------------------------------------------------------

struct RefusalCase {
    const char* label;
    // Puts the source into a state in which it must refuse to play.
    std::function<void(AudioSource&)> spoil;
    const char* warning;
};

class SourceRefusalTest : public AudioTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SourceRefusalTest, PlayIsRefusedWithAWarningAndNothingSounds) {
    AudioSource* source = MakeSource(MonoClip(Constant(48000, 0.5f)));
    GetParam().spoil(*source);
    source->Play();
    // Both ways of starting must be refused; the delay of 4800 frames ends within the 8000 mixed
    // below, so a delayed start that slipped through would be heard.
    source->PlayDelayed(0.1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(engine_.Log().Contains(GetParam().warning));
    const std::uint64_t from = Now();
    engine_.Step(10);
    EXPECT_TRUE(SilentBetween(from, Now()));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, SourceRefusalTest,
    ::testing::Values(RefusalCase{"disabled", [](AudioSource& s) { s.SetEnabled(false); },
                                  "\"source\" is disabled"},
                      RefusalCase{"inactive", [](AudioSource& s) { s.Object().SetActive(false); },
                                  "\"source\" is disabled"},
                      RefusalCase{"no_clip", [](AudioSource& s) { s.SetClip(nullptr); },
                                  "\"source\" has no clip"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioSourceTest, SettingAnotherClipStopsTheSource) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    source->Play();
    engine_.Step(2);
    // The new clip has 100 frames and the old position was 1600, which would lie beyond its end.
    source->SetClip(MonoClip(Constant(100, 0.1f)));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackFrame(), 0u);
}

TEST_F(AudioSourceTest, DestroyingASourceReleasesItsVoice) {
    AudioSource* kept = MakeSource(MonoClip(Constant(48000, 0.25f)), true, "kept");
    AudioSource* doomed = MakeSource(MonoClip(Constant(48000, 0.5f)), true, "doomed");
    engine_.Step(1);
    // Each source holds one voice, so the counts of voices and sources must fall together.
    ASSERT_EQ(audio_.Mixer().VoiceCount(), 2u);
    engine_->Destroy(&doomed->Object());
    engine_.Step(1);
    EXPECT_EQ(audio_.Mixer().VoiceCount(), 1u);
    ASSERT_EQ(audio_.Sources().size(), 1u);
    EXPECT_EQ(audio_.Sources()[0], kept);
    // The released voice fades out in the next block.
    const std::uint64_t released = Now();
    engine_.Step(2);
    // Both sources still sound at this sample, so the level is above 0.25. After kRamp frames the
    // remaining source is at exactly 0.25, which shows that its own level was not touched.
    EXPECT_GT(OutputAt(released), 0.25f);
    EXPECT_EQ(OutputAt(released + kRamp), 0.25f);
    EXPECT_EQ(OutputAt(Now() - 1), 0.25f);
}

// The original is playing when it is copied, so a clone that took over the playback state would
// report that it plays.
TEST_F(AudioSourceTest, ACloneTakesTheSettingsButNotThePlayback) {
    AudioSource* source = MakeSource(MonoClip(Ramp(48000)));
    source->SetLoop(true);
    source->SetVolume(0.4f);
    source->Play();
    engine_.Step(2);
    SceneObject* copy = engine_->Instantiate(source->Object());
    auto* clone = copy->GetComponent<AudioSource>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Clip(), source->Clip());
    EXPECT_TRUE(clone->Loop());
    EXPECT_FLOAT_EQ(clone->Volume(), 0.4f);
    EXPECT_FALSE(clone->IsPlaying());
    // The clone has a voice of its own although it is silent: voices belong to sources, not to
    // sounds being played.
    EXPECT_EQ(audio_.Mixer().VoiceCount(), 2u);
    clone->Play();
    EXPECT_TRUE(clone->IsPlaying());
}

}  // namespace
}  // namespace engine::audiotest
