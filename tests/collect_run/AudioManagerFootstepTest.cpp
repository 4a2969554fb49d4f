/*
 * Plays footsteps from hand-built catalogues and checks which clip sounds, on which sample it
 * starts and on which frame its object disappears. ServiceWith attaches the catalogue,
 * PlayFootstepAudio creates an object for the step, and Footsteps finds that object again by name.
 * Object lifetimes are counted in frames of 1/60 s with test_.Step, while sound starts are located
 * in the mixed output by sample number. Two parameterized suites cover delays that are not
 * positive finite numbers and catalogues with nothing to play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SoundServiceFixture.h"
#include "collect_run/AudioManager.h"
#include "collect_run/FootstepAudioDataSO.h"

namespace KAV::soundtest {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::SceneObject;

class AudioManagerFootstepTest : public SoundServiceTest {
protected:
    // A service whose catalogue holds the given sets.
    AudioManager* ServiceWith(std::vector<FootstepAudio> sets) {
        AudioManager* service = MakeService();
        service->footstepAudioData = std::make_shared<FootstepAudioDataSO>();
        // The parameter was taken by value, so moving it out leaves the caller's list intact,
        // including the const one held by a BadCatalogueCase.
        service->footstepAudioData->FootstepAudios = std::move(sets);
        return service;
    }

    // Steps of the same clip share one name, so two overlapping steps give two entries here.
    std::vector<SceneObject*> Footsteps(const std::string& clipName) {
        return ObjectsNamed("Footstep " + clipName);
    }
};

TEST_F(AudioManagerFootstepTest, AStepWithDelay0_1AndA0_4SecondClipLeavesItsObjectFor0_5Seconds) {
    auto clip = AddClip("Step", 0.4);
    AudioManager* service = ServiceWith({{"Ground", {clip}, 0.1f}});

    service->PlayFootstepAudio();

    ASSERT_EQ(Footsteps("Step").size(), 1u);
    // The object lives for delay plus clip length: 0.1 + 0.4 = 0.5 s, or 30 frames. After 29
    // frames, 0.483 s have passed.
    test_.Step(29);  // just short of 0.5 s
    EXPECT_EQ(Footsteps("Step").size(), 1u);
    test_.Step();  // 0.5 s
    EXPECT_TRUE(Footsteps("Step").empty());
}

TEST_F(AudioManagerFootstepTest, AStepSoundsOnlyOnceItsDelayHasPassed) {
    auto clip = AddClip("Step", 0.4);
    AudioManager* service = ServiceWith({{"Ground", {clip}, 0.1f}});
    // Read before the step is requested, so the delay is measured from the request itself.
    const std::uint64_t start = OutputFrame();

    service->PlayFootstepAudio();

    AudioSource* source = Footsteps("Step").at(0)->GetComponent<AudioSource>();
    EXPECT_TRUE(source->IsPlaying()) << "waiting out its delay counts as playing";
    // Twelve frames are 0.2 s of output, enough for the delayed start at 0.1 s to lie inside what
    // has been mixed when it is searched.
    test_.Step(12);
    EXPECT_EQ(FirstSoundAfter(start), start + 4800) << "0.1 s of output later";
}

TEST_F(AudioManagerFootstepTest, AStepChoosesAmongTheFirstSetsClipsAndNotesItsChoice) {
    std::vector<std::shared_ptr<AudioClip>> clips{AddClip("A", 0.1), AddClip("B", 0.1),
                                                  AddClip("C", 0.1)};
    auto other = AddClip("Other", 0.1);
    AudioManager* service = ServiceWith({{"Grass", clips, 0.0f}, {"Ground", {other}, 0.0f}});

    // With three equally likely clips, the chance that 60 draws miss one of them is about 3 *
    // (2/3)^60, far below one in a billion.
    std::set<int> chosen;
    for (int step = 0; step < 60; ++step) {
        service->PlayFootstepAudio();
        // The next call overwrites the tmp_ fields, so they are compared inside the loop, directly
        // after the call that set them.
        ASSERT_EQ(service->tmp_AudioCount, 3);
        ASSERT_GE(service->tmp_AudioIndex, 0);
        ASSERT_LT(service->tmp_AudioIndex, 3);
        ASSERT_EQ(service->tmp_FootstepClip,
                  clips[static_cast<std::size_t>(service->tmp_AudioIndex)]);
        chosen.insert(service->tmp_AudioIndex);
    }
    EXPECT_EQ(chosen.size(), 3u) << "every clip of the set is drawn sometimes";
    EXPECT_TRUE(Footsteps("Other").empty()) << "the first set is taken whatever its tag";
}

TEST_F(AudioManagerFootstepTest, AStepPlaysTheChosenClipOnItsOwnSource) {
    auto clip = AddClip("Step", 0.2);
    AudioManager* service = ServiceWith({{"Ground", {clip}, 0.0f}});
    service->PlayFootstepAudio();
    service->PlayFootstepAudio();
    // Both steps were requested in the same frame; finding two objects shows that the second did
    // not take over the first one's source.
    const std::vector<SceneObject*> steps = Footsteps("Step");
    ASSERT_EQ(steps.size(), 2u);
    for (SceneObject* step : steps) {
        EXPECT_EQ(step->GetComponent<AudioSource>()->Clip(), clip);
        EXPECT_TRUE(step->GetComponent<AudioSource>()->IsPlaying());
    }
}

struct DelayCase {
    const char* label;
    float delay;
};

class FootstepDelayTest : public AudioManagerFootstepTest,
                          public ::testing::WithParamInterface<DelayCase> {};

// Used as they stand, these values would spoil the lifetime sum: -1 + 0.25 is negative, NaN stays
// NaN and infinity never runs out. Counting them as 0 leaves 0.25 s, or 15 frames.
TEST_P(FootstepDelayTest, ADelayThatIsNotAPositiveNumberMeansTheStepSoundsAtOnce) {
    auto clip = AddClip("Step", 0.25);
    AudioManager* service = ServiceWith({{"Ground", {clip}, GetParam().delay}});
    const std::uint64_t start = OutputFrame();

    service->PlayFootstepAudio();

    test_.Step(14);  // just short of the clip's 0.25 s
    EXPECT_EQ(FirstSoundAfter(start), start);
    EXPECT_EQ(Footsteps("Step").size(), 1u);
    test_.Step();
    EXPECT_TRUE(Footsteps("Step").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Delays, FootstepDelayTest,
    ::testing::Values(DelayCase{"Zero", 0.0f}, DelayCase{"Negative", -1.0f},
                      DelayCase{"NotANumber", std::numeric_limits<float>::quiet_NaN()},
                      DelayCase{"Infinite", std::numeric_limits<float>::infinity()}),
    [](const auto& info) { return std::string(info.param.label); });

// The label becomes the test's name suffix, and line is the log text expected. When hasCatalogue
// is false, sets is ignored.
struct BadCatalogueCase {
    const char* label;
    bool hasCatalogue;
    std::vector<FootstepAudio> sets;
    const char* line;
};

class BadCatalogueTest : public AudioManagerFootstepTest,
                         public ::testing::WithParamInterface<BadCatalogueCase> {};

TEST_P(BadCatalogueTest, ACatalogueWithoutAClipToPlaySaysSoAndNoStepSounds) {
    const BadCatalogueCase& c = GetParam();
    AudioManager* service = c.hasCatalogue ? ServiceWith(c.sets) : MakeService();
    // Counted once the service exists and compared after a frame, so an object left behind under
    // whatever name would show up.
    const std::size_t objects = test_->Objects().size();

    service->PlayFootstepAudio();
    test_.Step();

    EXPECT_EQ(test_->Objects().size(), objects);
    EXPECT_TRUE(test_.Log().Has(c.line)) << c.line;
}

// FirstSetEmpty includes a second set to show that the service does not move on to it: the
// expected message still names "Grass".
INSTANTIATE_TEST_SUITE_P(
    Catalogues, BadCatalogueTest,
    ::testing::Values(
        BadCatalogueCase{
            "NoCatalogue",
            false,
            {},
            "AudioManager: no footstep catalogue (footstepAudioData); no footstep plays"},
        BadCatalogueCase{"NoSet",
                         true,
                         {},
                         "AudioManager: the footstep catalogue \"\" has no set; no footstep plays"},
        BadCatalogueCase{"FirstSetEmpty",
                         true,
                         {{"Grass", {}, 0.0f}, {"Ground", {nullptr}, 0.0f}},
                         "AudioManager: the first footstep set (\"Grass\") of \"\" has no clip; no "
                         "footstep plays"},
        BadCatalogueCase{
            "ClipIsNone",
            true,
            {{"Grass", {nullptr}, 0.0f}},
            "AudioManager: footstep clip 0 of set \"Grass\" is none; no footstep plays"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace KAV::soundtest
