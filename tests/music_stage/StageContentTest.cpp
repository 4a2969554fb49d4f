// The shipped stage content meets what the stage relies on without guarding
// it: every id a performer or music box carries has an entry in every
// version, the dances are states of their controllers, and the generated
// loops share one bar, join without a click and really differ in treble.
// These read the authored and generated files; the behaviour tests use the
// small fixture version instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/testing/TestEngine.h"
#include "music_stage/MusicObjectDataSO.h"
#include "tests/support/ResourceRoots.h"

namespace KAV::stagetest {
namespace {

// Resource paths, relative to the roots set in SetUp() and without a file extension. The treble
// test measures the first one.
constexpr const char* kVersions[] = {"Stage/Versions/Day", "Stage/Versions/Night"};
// Four beats of half a second make 2 s, so this count means 48000 frames a second. It counts
// frames, not samples: a stereo clip of this length holds 192000 samples.
constexpr std::size_t kBarFrames = 96000;  // one bar at 120 beats a minute

class StageContentTest : public ::testing::Test {
protected:
    // Points the process-wide Resources at the real content for one test. Roots and asset types
    // have to be in place before the first Version() call, because loading a version also needs
    // its clips and animations.
    void SetUp() override {
        // Saved before SetRoot() replaces them, so TearDown() can put them back.
        previousRoots_ = engine::Resources::Roots();
        // Keeps assets left by an earlier test from answering a load meant for the real files.
        engine::Resources::Clear();
        // The authored assets become the first root and the generated ones are added behind them,
        // so a version can draw on both.
        engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
        engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
        engine::AudioClip::RegisterAssetType();
        engine::AnimationLoader::Register();
        engine::DataLayer::Install(t.GetEngine());
    }
    // Resources outlives the fixture, so without this the tests that follow in the same process
    // would load from these roots.
    void TearDown() override { kavtest::RestoreResourceRoots(previousRoots_); }

    // Uses EXPECT because the ASSERT macros work only in functions that return void. A failed load
    // therefore comes back as null, and the callers stop on it with their own ASSERT.
    std::shared_ptr<MusicObjectDataSO> Version(const char* path) {
        auto so = engine::Resources::Load<MusicObjectDataSO>(path);
        EXPECT_NE(so, nullptr) << path;
        return so;
    }

    // Parses with exceptions turned off, so a missing or broken file yields a discarded value
    // here. InScene() then throws when it asks that value for "objects", and the test fails
    // instead of passing on an empty scene.
    static nlohmann::json Scene() {
        std::ifstream in(std::string(KAV_TEST_ASSETS_DIR) + "/Scenes/MusicStage.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    // Every component of `type` in the scene, with the tag of its object.
    static void Collect(const nlohmann::json& object, const std::string& type,
                        std::vector<std::pair<std::string, nlohmann::json>>& out) {
        // Walks depth first, an object before its children. Missing keys fall back to empty arrays
        // or objects, so a leaf without "children" ends the recursion. An object with two matching
        // components is listed twice.
        for (const auto& c : object.value("components", nlohmann::json::array()))
            if (c.value("type", "") == type)
                out.emplace_back(object.value("tag", "Untagged"),
                                 c.value("fields", nlohmann::json::object()));
        for (const auto& child : object.value("children", nlohmann::json::array()))
            Collect(child, type, out);
    }
    static std::vector<std::pair<std::string, nlohmann::json>> InScene(const std::string& type) {
        std::vector<std::pair<std::string, nlohmann::json>> out;
        const nlohmann::json scene = Scene();
        for (const auto& root : scene.value("objects", nlohmann::json::array()))
            Collect(root, type, out);
        return out;
    }

    // New for each test, as the test framework builds a new fixture every time, so modules added
    // by one test do not reach another.
    engine::TestEngine t;
    std::vector<std::string> previousRoots_;
};

TEST_F(StageContentTest, EveryVersionHasTheFixedEntriesAndAtLeastTwelveMusicObjects) {
    for (const char* path : kVersions) {
        auto so = Version(path);
        ASSERT_NE(so, nullptr);
        // The entry of a performer with no music. It still needs a look and a controller, since
        // such a performer is on show too.
        const MusicObjectData* empty = so->GetMusicObjectData("0");
        ASSERT_NE(empty, nullptr) << path;
        EXPECT_NE(empty->sprite_normal, nullptr) << path;
        EXPECT_NE(empty->animatorController, nullptr) << path;
        const MusicObjectData* dark = so->GetMusicObjectData("20");
        ASSERT_NE(dark, nullptr) << path;
        EXPECT_NE(dark->icon_normal, nullptr);
        EXPECT_NE(dark->icon_selected, nullptr);
        EXPECT_NE(so->sprite_selected, nullptr);
        EXPECT_NE(so->GetUISprite("Background"), nullptr);

        std::set<std::string> ids;
        int objects = 0;
        int automatic = 0;
        for (const MusicObjectData& d : so->musicObjectDataList) {
            // insert() reports false for an id already in the set, which exposes a duplicate that
            // a lookup by id could hide.
            EXPECT_TRUE(ids.insert(d.id).second) << path << ": id " << d.id << " twice";
            // The two fixed entries are left out of the count and of the clip rules. They were
            // checked above for what they need.
            if (d.id == "0" || d.id == "20")
                continue;
            ++objects;
            // A threshold of -1 marks the object that dances without listening to its sound. The
            // value is exact in a float, so == is reliable here.
            automatic += d.threshold == -1.0f ? 1 : 0;
            EXPECT_GE(d.audioClips.size(), 1u) << path << " " << d.id;
            EXPECT_LE(d.audioClips.size(), 3u) << path << " " << d.id;
            EXPECT_GE(d.animationClips.size(), 1u) << path << " " << d.id;
            EXPECT_LE(d.animationClips.size(), 3u) << path << " " << d.id;
            EXPECT_GT(d.duration, 0.0f) << path << " " << d.id;
            EXPECT_NE(d.sprite_normal, nullptr);
            EXPECT_NE(d.icon_normal, nullptr);
            EXPECT_NE(d.icon_selected, nullptr);
            ASSERT_NE(d.animatorController, nullptr);
            // A dance is matched to a controller state by the clip's name, so renaming either one
            // alone breaks the pair. The ASSERT comes first because the name is read through the
            // pointer.
            for (const auto& dance : d.animationClips) {
                ASSERT_NE(dance, nullptr);
                EXPECT_NE(d.animatorController->Find(dance->name), nullptr)
                    << path << " " << d.id << ": dance " << dance->name << " is no state";
            }
        }
        // Together with "0" and "20" a version therefore has at least 14 entries.
        EXPECT_GE(objects, 12) << path;
        EXPECT_EQ(automatic, 1) << path << ": one object dances on its own";
        // The empty entry was skipped in the loop above, so its own dances are checked here. It
        // may have none.
        for (const auto& dance : empty->animationClips)
            EXPECT_NE(empty->animatorController->Find(dance->name), nullptr) << dance->name;
    }
}

TEST_F(StageContentTest, EveryIdOnTheStageHasAnEntryInEveryVersion) {
    // A set, so an id shared by a performer and an icon is looked up once per version.
    std::set<std::string> ids;
    const auto performers = InScene("Character");
    const auto icons = InScene("DragHandler");
    for (const auto& [tag, fields] : performers)
        ids.insert(fields.value("id", "0"));
    for (const auto& [tag, fields] : icons)
        ids.insert(fields.value("id", ""));
    // Added by hand, so the empty entry is required even when no performer in the scene starts
    // with it.
    ids.insert("0");
    for (const char* path : kVersions) {
        auto so = Version(path);
        ASSERT_NE(so, nullptr);
        for (const std::string& id : ids)
            EXPECT_NE(so->GetMusicObjectData(id), nullptr) << path << " lacks " << id;
    }
}

TEST_F(StageContentTest, TheStageHasSevenTaggedPerformersAndTheIconsTargetTheirTag) {
    const auto performers = InScene("Character");
    const auto icons = InScene("DragHandler");
    EXPECT_GE(performers.size(), 7u);
    std::set<std::string> tags;
    for (const auto& [tag, fields] : performers)
        tags.insert(tag);
    // Has to stop the test on failure: with no tags at all, *tags.begin() below would read past
    // the end of the set.
    ASSERT_EQ(tags.size(), 1u);
    bool darkBox = false;
    int locked = 0;
    for (const auto& [tag, fields] : icons) {
        EXPECT_EQ(fields.value("targetTagName", ""), *tags.begin());
        darkBox = darkBox || fields.value("id", "") == "20";
        // An icon without the isLock field counts as locked, because the fallback is true.
        locked += fields.value("isLock", true) ? 1 : 0;
    }
    EXPECT_TRUE(darkBox);
    EXPECT_GT(locked, 0);
    // With the check above it, this asks for a mix: of 12 icons, between 1 and 11 may be locked.
    EXPECT_LT(locked, static_cast<int>(icons.size()));
}

TEST_F(StageContentTest, EveryLoopIsOneBarAndJoinsItsEndToItsStartWithoutAClick) {
    for (const char* path : kVersions) {
        auto so = Version(path);
        ASSERT_NE(so, nullptr);
        for (const MusicObjectData& d : so->musicObjectDataList)
            for (const auto& clip : d.audioClips) {
                ASSERT_NE(clip, nullptr);
                EXPECT_EQ(clip->Frames(), kBarFrames) << clip->Name();
                const std::vector<float>& s = clip->Samples();
                const int ch = clip->Channels();
                float steepest = 0.0f;
                float peak = 0.0f;
                // Samples are interleaved, so the previous sample of the same channel lies `ch`
                // places back. Starting at `ch` gives the first comparison a partner: in stereo,
                // s[2] is set against s[0].
                for (std::size_t i = static_cast<std::size_t>(ch); i < s.size(); ++i) {
                    steepest =
                        std::max(steepest, std::abs(s[i] - s[i - static_cast<std::size_t>(ch)]));
                    peak = std::max(peak, std::abs(s[i]));
                }
                // The jump heard when the loop wraps round, measured on the first channel. In a
                // stereo bar it compares s[0] with s[191998], the first channel's last sample.
                const float seam = std::abs(s.front() - s[s.size() - static_cast<std::size_t>(ch)]);
                // A wrap no steeper than the steepest step inside the clip blends in with the
                // sound. The limit is relative, so a sharp hat may have a larger seam than a soft
                // bass; 1e-4 absorbs rounding.
                EXPECT_LE(seam, steepest + 1e-4f) << clip->Name() << ": the loop point is a click";
                EXPECT_LT(peak, 0.6f) << clip->Name() << ": leaves room for the mix";
            }
    }
}

TEST_F(StageContentTest, TrebleLevelsReallyDifferBetweenParts) {
    // Added in this test alone, since the others read the data without playing it.
    t.GetEngine().AddModule<engine::AudioSystem>();
    auto so = Version(kVersions[0]);
    ASSERT_NE(so, nullptr);
    // The highest treble level a performer would read over one bar.
    auto loudest = [&](const std::string& id) {
        // Each id gets its own object and voice, so the second measurement starts from a fresh
        // source.
        auto* voice = t.Create("Voice" + id)->AddComponent<engine::AudioSource>();
        voice->SetClip(so->GetMusicObjectData(id)->audioClips.at(0));
        voice->SetLoop(true);
        voice->Play();
        std::array<float, 256> bins{};
        float best = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            // The step comes before the reading, because the voice has to play on before its
            // spectrum can change.
            t.Step();
            voice->GetSpectrumData(bins.data(), 256, 0, engine::FftWindow::BlackmanHarris);
            float sum = 0.0f;
            // Sums the top 76 of the 256 bins, 180 to 255, which is why the sum is divided by 76
            // to get a mean.
            for (int i = 180; i < 256; ++i)
                sum += bins[static_cast<std::size_t>(i)];
            // Keeps the peak and not the average over the bar, since a short hit may be loud in
            // just a few frames.
            best = std::max(best, sum / 76.0f);
        }
        // Silences this voice, so the next part is measured alone.
        voice->Stop();
        return best;
    };
    const float hats = loudest("2");
    const float bass = loudest("4");
    // Each part is held against its own authored threshold, so retuning either the sound or the
    // threshold can fail this.
    EXPECT_GT(hats, so->GetMusicObjectData("2")->threshold) << "the hats dance on their sound";
    EXPECT_LT(bass, so->GetMusicObjectData("4")->threshold) << "the bass never does";
    // Asks for a wide gap as well, so the two parts do not merely fall on either side of their
    // thresholds. The floor of 1e-5 keeps the check meaningful for a bass with no treble at all:
    // the hats must then still exceed 0.0002.
    EXPECT_GT(hats, 20.0f * std::max(bass, 1e-5f));
}

}  // namespace
}  // namespace KAV::stagetest
