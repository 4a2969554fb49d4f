/*
 * Exercises a version of the music objects from lookup to file: finding entries by id and sprites
 * by name, drawing clips at random, re-skinning a scene and loading the data from JSON. Lookup and
 * drawing cases call the data types directly, while the re-skinning cases build scene objects
 * first, call Open() and then look at what UITrigger::UpdateUISprites changed. The file cases
 * write JSON into a temporary folder and load it through engine::Resources, whose roots are static
 * state, so SetUp saves them and TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "StageFixture.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/ui/Button.h"
#include "tests/support/ResourceRoots.h"

namespace KAV::stagetest {
namespace {

using make::Sprite;

// ---- lookups --------------------------------------------------------------

TEST(MusicObjectDataSOTest, AVersionWithTwoEntriesOfOneIdYieldsTheFirst) {
    // Entries 0 and 2 share the id "7" but differ in threshold, 0.1 against 0.9, so a lookup that
    // kept the last match would fail on the value as well as on the address.
    MusicObjectDataSO so;
    so.musicObjectDataList.resize(3);
    so.musicObjectDataList[0].id = "7";
    so.musicObjectDataList[0].threshold = 0.1f;
    so.musicObjectDataList[1].id = "8";
    so.musicObjectDataList[2].id = "7";
    so.musicObjectDataList[2].threshold = 0.9f;

    // The result points into musicObjectDataList. The list has its final size by now, because
    // growing the vector later could move the entries and leave the pointer dangling.
    const MusicObjectData* found = so.GetMusicObjectData("7");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &so.musicObjectDataList[0]);
    EXPECT_FLOAT_EQ(found->threshold, 0.1f);
}

TEST(MusicObjectDataSOTest, AnIdWithoutAnEntryYieldsNone) {
    FixtureVersion v;
    EXPECT_EQ(v.so->GetMusicObjectData("99"), nullptr);
    EXPECT_EQ(v.so->GetMusicObjectData(""), nullptr);
}

TEST(MusicObjectDataSOTest, LookupsAreCaseSensitive) {
    FixtureVersion v;
    // The hit on "a1" comes first; without it the miss on "A1" would say nothing about case.
    EXPECT_NE(v.so->GetMusicObjectData("a1"), nullptr);
    EXPECT_EQ(v.so->GetMusicObjectData("A1"), nullptr);
}

TEST(MusicObjectDataSOTest, TheFixedIdsAreStoredLikeAnyOther) {
    FixtureVersion v;
    ASSERT_NE(v.so->GetMusicObjectData("0"), nullptr);
    ASSERT_NE(v.so->GetMusicObjectData("20"), nullptr);
    EXPECT_NE(v["0"].animatorController, nullptr) << "the idle controller";
    EXPECT_NE(v["20"].icon_normal, nullptr);
}

TEST(MusicObjectDataSOTest, AnInterfaceSpriteIsFoundByItsExactName) {
    MusicObjectDataSO so;
    auto first = Sprite("first");
    so.uiSprites = {
        {"Background", first}, {"Background", Sprite("second")}, {"Pause", Sprite("p")}};
    EXPECT_EQ(so.GetUISprite("Background"), first);
    EXPECT_EQ(so.GetUISprite("background"), nullptr);
    EXPECT_EQ(so.GetUISprite("Missing"), nullptr);
}

// ---- choosing clips and dances --------------------------------------------

TEST(MusicObjectDataTest, RandomChoicesStayInsideTheArraysAndReachEveryElement) {
    engine::TestEngine t;
    FixtureVersion v;
    const MusicObjectData& pair = v["3"];
    std::set<const engine::AudioClip*> drawn;
    // Comparing whole sets catches a null or foreign clip as well as one that is never drawn. With
    // two equally likely clips, 200 draws miss one of them with a chance of 2 * 0.5^200, so chance
    // does not explain a failure.
    for (int i = 0; i < 200; ++i)
        drawn.insert(pair.PlayRandomAudio().get());
    EXPECT_EQ(drawn, (std::set<const engine::AudioClip*>{pair.audioClips[0].get(),
                                                         pair.audioClips[1].get()}));

    const MusicObjectData& two = v["1"];
    std::set<const engine::AnimationClip*> dances;
    for (int i = 0; i < 200; ++i)
        dances.insert(two.PlayRandomAnimation().get());
    EXPECT_EQ(dances.size(), 2u);
    EXPECT_FALSE(dances.contains(nullptr));
}

TEST(MusicObjectDataTest, ChoosingFromAnEmptyArrayGivesNoneInsteadOfFailing) {
    engine::TestEngine t;
    FixtureVersion v;
    EXPECT_EQ(v["5"].PlayRandomAudio(), nullptr);
    EXPECT_EQ(v["6"].PlayRandomAnimation(), nullptr);
}

TEST(MusicObjectDataTest, TheIndexAccessorsGiveTheElementOrNoneOutsideTheArray) {
    FixtureVersion v;
    const MusicObjectData& pair = v["3"];
    struct Case {
        int index;
        const engine::AudioClip* clip;
    };
    // The array holds two clips, so 0 and 1 are its ends, 2 is the first index past it and -1
    // covers the signed side. An unchecked subscript would be undefined behaviour for the last
    // two.
    for (const Case& c : {Case{0, pair.audioClips[0].get()}, Case{1, pair.audioClips[1].get()},
                          Case{2, nullptr}, Case{-1, nullptr}})
        EXPECT_EQ(pair.GetAudioClip(c.index).get(), c.clip) << "index " << c.index;
    EXPECT_EQ(pair.GetAnimationClip(0), pair.animationClips[0]);
    EXPECT_EQ(pair.GetAnimationClip(1), nullptr);
}

// ---- re-skinning ----------------------------------------------------------

class UITriggerTest : public StageTest {};

TEST_F(UITriggerTest, ElementsTakeTheVersionsSpritesAndOneWithoutAnEntryKeepsItsOwn) {
    auto authored = Sprite("authored");
    auto images = std::vector<engine::Image*>{};
    // The three images start with the same sprite, so the middle one still showing it proves that
    // a name without an entry leaves the image untouched instead of clearing it.
    for (const char* name : {"Bg", "Nameless", "Pause"}) {
        engine::SceneObject* o = t.Create(name);
        images.push_back(
            o->AddComponentWith<engine::Image>([&](engine::Image& i) { i.sprite = authored; }));
    }
    UITrigger* trigger = t.Create("UITrigger")->AddComponentWith<UITrigger>([&](UITrigger& u) {
        u.uiElements = {
            {images[0], "Background"}, {images[1], "NoSuchSprite"}, {images[2], "PauseBtn"}};
    });
    Open();

    trigger->UpdateUISprites(version.so.get());

    EXPECT_EQ(images[0]->sprite, version.so->GetUISprite("Background"));
    EXPECT_EQ(images[1]->sprite, authored);
    EXPECT_EQ(images[2]->sprite, version.so->GetUISprite("PauseBtn"));
    EXPECT_EQ(trigger->GetSpriteFromMusicData(version.so.get(), "PauseBtn"),
              version.so->GetUISprite("PauseBtn"));
}

TEST_F(UITriggerTest, AnElementWithoutAnImageOrWithoutAVersionIsPassedOver) {
    engine::SceneObject* o = t.Create("Bg");
    auto* image = o->AddComponent<engine::Image>();
    UITrigger* trigger = t.Create("UITrigger")->AddComponentWith<UITrigger>([&](UITrigger& u) {
        // The entry without an image stands first on purpose: the second one can only receive its
        // sprite if the loop goes on past the null.
        u.uiElements = {{nullptr, "Background"}, {image, "Background"}};
    });
    Open();

    trigger->UpdateUISprites(nullptr);
    EXPECT_EQ(image->sprite, nullptr);
    trigger->UpdateUISprites(version.so.get());
    EXPECT_EQ(image->sprite, version.so->GetUISprite("Background"));
}

TEST_F(UITriggerTest, SceneryAndTheOnLooksOfButtonsAreReSkinnedToo) {
    // A button's on-look is looked up under the element's sprite name plus "On": "PauseBtn" leads
    // to "PauseBtnOn", added here, while "Background" would need "BackgroundOn", which the version
    // lacks, so that button keeps a null onSprite.
    version.so->uiSprites.push_back({"PauseBtnOn", Sprite("playSkin")});
    version.so->uiSprites.push_back({"Wall", Sprite("nightWall")});
    engine::SceneObject* pause = t.Create("Pause");
    pause->AddComponent<engine::Image>();
    auto* button = pause->AddComponent<engine::Button>();
    engine::SceneObject* plain = t.Create("Plain");
    auto* plainImage = plain->AddComponent<engine::Image>();
    auto* plainButton = plain->AddComponent<engine::Button>();
    auto* wall = t.Create("Wall")->AddComponentWith<engine::SpriteDisplay>(
        [](engine::SpriteDisplay& d) { d.sprite = Sprite("dayWall"); });
    auto* kept = t.Create("Kept")->AddComponentWith<engine::SpriteDisplay>(
        [](engine::SpriteDisplay& d) { d.sprite = Sprite("kept"); });
    UITrigger* trigger = t.Create("UITrigger")->AddComponentWith<UITrigger>([&](UITrigger& u) {
        u.uiElements = {{pause->GetComponent<engine::Image>(), "PauseBtn"},
                        {plainImage, "Background"}};
        // The null display asks for "Wall", a name that does exist, so it is the missing target
        // that gets skipped here and not a missing sprite.
        u.sceneElements = {{wall, "Wall"}, {kept, "NoSuchSprite"}, {nullptr, "Wall"}};
    });
    Open();

    trigger->UpdateUISprites(version.so.get());

    EXPECT_EQ(button->onSprite, version.so->GetUISprite("PauseBtnOn"));
    EXPECT_EQ(plainButton->onSprite, nullptr) << "no \"BackgroundOn\" in the version";
    EXPECT_EQ(wall->sprite, version.so->GetUISprite("Wall"));
    EXPECT_EQ(kept->sprite->name, "kept");
}

TEST_F(UITriggerTest, ASecondReSkinningComponentRemovesItselfAndInstanceStaysTheFirst) {
    UITrigger* first = t.Create("UITrigger")->AddComponent<UITrigger>();
    // This pointer must not be followed after Open(), since the object that carried the component
    // is gone by then.
    UITrigger* second = t.Create("UITrigger2")->AddComponent<UITrigger>();
    Open();

    EXPECT_EQ(UITrigger::Instance(), first);
    EXPECT_EQ(t->Find("UITrigger2"), nullptr);
    (void)second;
}

TEST_F(UITriggerTest, TheConductorReSkinsTheInterfaceBeforeTheFirstFrame) {
    auto* image = t.Create("Bg")->AddComponent<engine::Image>();
    t.Create("UITrigger")->AddComponentWith<UITrigger>([&](UITrigger& u) {
        u.uiElements = {{image, "Background"}};
    });
    // The test never calls UpdateUISprites itself; with a conductor in the scene, opening it has
    // to be enough.
    AddConductor();
    Open();
    EXPECT_EQ(image->sprite, version.so->GetUISprite("Background"));
}

// ---- versions as data files -----------------------------------------------

class VersionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string; after the
        // call, pattern holds the name of the folder that was created.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kav-stage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previousRoots_ = engine::Resources::Roots();
        engine::Resources::Clear();
        engine::Resources::SetRoot(folder_ + "/Resources");
        engine::DataLayer::Install(t.GetEngine());
    }
    void TearDown() override {
        kavtest::RestoreResourceRoots(previousRoots_);
        // The error_code overload keeps a failed deletion from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Takes the name with its extension, while Load is given it without: "Stage/Tiny.json" is
    // loaded as "Stage/Tiny". Missing folders are created first, because an ofstream does not
    // create them. The stream is a temporary that closes at the end of its statement, so the text
    // is on disk before a test loads it.
    void WriteResource(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ + "/Resources/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    engine::TestEngine t;
    std::string folder_;
    std::vector<std::string> previousRoots_;
};

TEST_F(VersionFileTest, AVersionLoadsFromItsDataFileWithEveryField) {
    // Entry "20" gives nothing but its id and still counts among the three, so leaving a field out
    // is accepted, unlike misspelling one as in the next test.
    WriteResource("Stage/Tiny.json", R"({
        "type": "MusicObjectDataSO",
        "fields": {
            "uiSprites": [{"spriteName": "Background", "sprite": null}],
            "sprite_selected": null,
            "musicObjectDataList": [
                {"id": "0", "threshold": 0, "duration": 1},
                {"id": "20"},
                {"id": "7", "audioClips": [], "threshold": -1, "duration": 0.75, "animationClips": [],
                 "animatorController": null}
            ]
        }})");

    const auto so = engine::Resources::Load<MusicObjectDataSO>("Stage/Tiny");
    ASSERT_NE(so, nullptr);
    ASSERT_EQ(so->musicObjectDataList.size(), 3u);
    EXPECT_EQ(so->uiSprites.at(0).spriteName, "Background");
    const MusicObjectData* seven = so->GetMusicObjectData("7");
    ASSERT_NE(seven, nullptr);
    EXPECT_FLOAT_EQ(seven->threshold, -1.0f);
    EXPECT_FLOAT_EQ(seven->duration, 0.75f);
}

TEST_F(VersionFileTest, AVersionFileWithATypoIsRefusedWithALogLine) {
    WriteResource("Stage/Typo.json", R"({
        "type": "MusicObjectDataSO",
        "fields": {"musicObjectDataList": [{"id": "1", "treshold": 0.5}]}})");
    EXPECT_EQ(engine::Resources::Load<MusicObjectDataSO>("Stage/Typo"), nullptr);
    // The line names the file and the misspelt field, so the designer can find it.
    const auto& lines = t.Log().Lines();
    // One single line has to carry the error level, the file and the field. Three separate
    // searches of the log would also pass if the parts were spread over unrelated lines.
    const bool named = std::any_of(lines.begin(), lines.end(), [](const engine::LogLine& line) {
        return line.level == engine::LogLevel::Error &&
               line.text.find("Typo") != std::string::npos &&
               line.text.find("treshold") != std::string::npos;
    });
    EXPECT_TRUE(named) << "no error line names Stage/Typo and its field \"treshold\"";
}

}  // namespace
}  // namespace KAV::stagetest
