// The clips the build synthesises for the sound service, read back as the
// game reads them: from the generated resources folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SoundServiceFixture.h"
#include "collect_run/FootstepAudioDataSO.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"

namespace KAV::soundtest {
namespace {

using engine::AudioClip;

class GeneratedAudioClipsTest : public SoundServiceTest {
protected:
    // The root is changed after the base set-up, so that Load below reads the clips the build
    // made.
    void SetUp() override {
        SoundServiceTest::SetUp();
        engine::Resources::SetRoot(KAV_GENERATED_RESOURCES_DIR);
    }

    std::shared_ptr<AudioClip> Load(const std::string& name) {
        return engine::Resources::Load<AudioClip>("Audio/" + name);
    }
};

// The largest absolute sample, so a negative swing counts as much as a positive one; a clip
// without samples gives 0.
float Peak(const AudioClip& clip) {
    float peak = 0.0f;
    for (float v : clip.Samples())
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Sign changes per second over [from, to) seconds: a rough pitch.
double CrossingsPerSecond(const AudioClip& clip, double from, double to) {
    const auto& s = clip.Samples();
    // Seconds become sample indexes at a fixed 48000 per second, which fits mono clips at that
    // rate. The end is held to the clip's length.
    const auto begin = static_cast<std::size_t>(from * 48000);
    const auto end = std::min(s.size(), static_cast<std::size_t>(to * 48000));
    int crossings = 0;
    // Starts one past the beginning because each sample is compared with the one before it. Zero
    // counts as positive, so a silent stretch adds no crossings.
    for (std::size_t i = begin + 1; i < end; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f))
            ++crossings;
    // Divides by the whole requested window, even if the clip ends sooner, so a window should lie
    // inside the clip. A pure tone crosses zero twice a cycle: 750 Hz gives about 1500.
    return crossings / (to - from);
}

// Gives the catalogue's clip names without their "Audio/" prefix, in file order and with repeats
// kept. A file that cannot be opened or parsed gives an empty list, which the caller must check,
// or its loop would pass without testing anything.
std::vector<std::string> CatalogueClips() {
    std::ifstream file(std::string(KAV_TEST_ASSETS_DIR) + "/Resources/FootstepAudioData.json");
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    std::vector<std::string> names;
    if (!document.is_object())
        return names;
    for (const auto& set : document["fields"]["FootstepAudios"])
        for (const auto& clip : set["Clips"])
            names.push_back(clip.get<std::string>().substr(6));
    return names;
}

// The bounds are inclusive. The name is both the clip to load and the suffix of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct ClipCase {
    const char* name;
    double shortest;  // seconds
    double longest;
};

// WithParamInterface adds the parameter to a fixture that is already a test class; TestWithParam
// would bring in a second Test base.
class GeneratedEffectTest : public GeneratedAudioClipsTest,
                            public ::testing::WithParamInterface<ClipCase> {};

TEST_P(GeneratedEffectTest, AnEffectClipIsShortLoudEnoughAndStartsAndEndsInSilence) {
    const ClipCase& c = GetParam();
    const auto clip = Load(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_GE(clip->Length(), c.shortest);
    EXPECT_LE(clip->Length(), c.longest);
    EXPECT_LT(clip->Length(), AudioManager::kEffectLifetime) << "never cut off";
    EXPECT_GT(Peak(*clip), 0.3f);
    EXPECT_LT(Peak(*clip), 0.8f) << "headroom for several at once";
    // A clip that starts or stops away from zero makes an audible click, so both end samples have
    // to be almost silent.
    EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f) << "faded in";
    EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f) << "faded out";
}

INSTANTIATE_TEST_SUITE_P(TheServicesEffects, GeneratedEffectTest,
                         ::testing::Values(ClipCase{"Get", 0.2, 0.8}, ClipCase{"Collect", 0.3, 1.0},
                                           ClipCase{"Teleport", 0.5, 1.5},
                                           ClipCase{"Jump", 0.1, 0.5},
                                           ClipCase{"Click", 0.02, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeneratedAudioClipsTest, ThePickupChimesAreBright) {
    for (const char* name : {"Get", "Collect"}) {
        const auto clip = Load(name);
        ASSERT_NE(clip, nullptr) << name;
        // Over 0.2 s this asks for more than 300 crossings, roughly a tone above 750 Hz. Both
        // clips last at least 0.2 s by their cases above, so the window is filled.
        EXPECT_GT(CrossingsPerSecond(*clip, 0.0, 0.2), 1500.0) << name;
    }
}

TEST_F(GeneratedAudioClipsTest, TheJumpRisesInPitch) {
    const auto clip = Load("Jump");
    ASSERT_NE(clip, nullptr);
    // The opening window is just 960 samples, where one crossing more or less shifts the rate by
    // 50 per second; a factor of 1.5 asks for a clear rise.
    EXPECT_GT(CrossingsPerSecond(*clip, 0.12, 0.2), 1.5 * CrossingsPerSecond(*clip, 0.0, 0.02));
}

TEST_F(GeneratedAudioClipsTest,
       EveryFootstepOfTheShippedCatalogueIsGeneratedAndSofterThanTheEffects) {
    const std::vector<std::string> names = CatalogueClips();
    ASSERT_FALSE(names.empty());
    const auto get = Load("Get");
    ASSERT_NE(get, nullptr);
    for (const std::string& name : names) {
        const auto clip = Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 0.1) << name;
        EXPECT_LT(clip->Length(), 0.5) << name;
        EXPECT_GT(Peak(*clip), 0.1f) << name;
        // Footsteps are measured against the Get clip rather than a fixed level, so changing the
        // loudness of that effect also moves this limit.
        EXPECT_LT(Peak(*clip), Peak(*get)) << name;
        EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f) << name;
        EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f) << name;
    }
}

TEST_F(GeneratedAudioClipsTest,
       TheShippedCatalogueLoadsFromTheAuthoredAndGeneratedFoldersTogether) {
    // This fixture's set-up does not install the data layer, and the catalogue is typed JSON,
    // unlike the plain clips loaded elsewhere here.
    engine::DataLayer::Install(test_.GetEngine());
    engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
    // SetRoot replaces the generated folder, so it has to be added back as a second root: the
    // catalogue lies in the authored folder and the clips it names in the generated one.
    engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
    const auto catalogue = engine::Resources::Load<FootstepAudioDataSO>("FootstepAudioData");
    ASSERT_NE(catalogue, nullptr);
    ASSERT_FALSE(catalogue->FootstepAudios.empty());
    // This compares pointers, so loading the clip by name must return the same object that the
    // catalogue already holds.
    EXPECT_EQ(catalogue->FootstepAudios[0].Clips.front(), Load("Footstep_Ground_1"));
}

TEST_F(GeneratedAudioClipsTest, TheStepsOfOneSurfaceAreNotAllTheSame) {
    const auto first = Load("Footstep_Ground_1");
    const auto second = Load("Footstep_Ground_2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->Samples(), second->Samples());
}

}  // namespace
}  // namespace KAV::soundtest
