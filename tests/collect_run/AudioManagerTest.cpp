/*
 * Exercises AudioManager as the one sound service: which instance holds that role, and how
 * effects, music and clicks each obtain a source. An effect gets a temporary object that is
 * removed after 2 s, music keeps the single source that Init provides, and clicks use a source on
 * the object named kObjectName. MakeService returns a service that already has its music source,
 * so tests about the state before Init add the component by hand. Clips registered with AddClip
 * are found by the service under "Audio/" plus their name.
 */
#include "collect_run/AudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundServiceFixture.h"
#include "engine/core/Time.h"

namespace KAV::soundtest {
namespace {

using engine::AudioSource;
using engine::SceneObject;

using AudioManagerTest = SoundServiceTest;

// Effect objects are the roots named "Effect <name>".
std::string EffectObject(const std::string& name) {
    return "Effect " + name;
}

// --- The service ----------------------------------------------------------

TEST_F(AudioManagerTest, TheFirstAudioManagerCreatedIsTheService) {
    AudioManager* service = MakeService();
    EXPECT_EQ(AudioManager::Instance(), service);
}

TEST_F(AudioManagerTest, ALaterAudioManagerDestroysItsOwnObjectAndLeavesTheServiceAlone) {
    AudioManager* service = MakeService();
    SceneObject* later = test_.Create(AudioManager::kObjectName);
    // The role is already taken at this point, so the newcomer removes its whole object, not just
    // its component.
    later->AddComponent<AudioManager>();
    // Destruction is completed by the frame, so the objects are counted only after it.
    test_.Step();
    EXPECT_EQ(AudioManager::Instance(), service);
    EXPECT_EQ(ObjectsNamed(AudioManager::kObjectName).size(), 1u);
    EXPECT_TRUE(service->bgmSource);
}

TEST_F(AudioManagerTest, WhenTheServiceIsDestroyedTheNextAudioManagerTakesItsPlace) {
    AudioManager* first = MakeService();
    test_->Destroy(&first->Object());
    test_.Step();
    // No other AudioManager exists here, so the role stays empty until the next one is created.
    ASSERT_EQ(AudioManager::Instance(), nullptr);
    AudioManager* next = MakeService();
    EXPECT_EQ(AudioManager::Instance(), next);
}

TEST_F(AudioManagerTest, InitPutsTheMusicSourceOnTheServicesObjectAndKeepsItAcrossScenes) {
    // Added by hand because MakeService would already have supplied the music source whose absence
    // is checked next.
    AudioManager* service = test_.Create(AudioManager::kObjectName)->AddComponent<AudioManager>();
    ASSERT_FALSE(service->bgmSource);
    service->Init();
    ASSERT_TRUE(service->bgmSource);
    EXPECT_EQ(&service->bgmSource->Object(), &service->Object());
    EXPECT_TRUE(service->Object().SurvivesSceneSwitch());
}

TEST_F(AudioManagerTest, InitCalledTwiceKeepsTheOneMusicSource) {
    AudioManager* service = MakeService();
    AudioSource* music = service->bgmSource.Get();
    // A repeated Init has to recognise the source it made earlier. A second one would leave the
    // old music source on the object with nothing controlling it.
    service->Init();
    EXPECT_EQ(service->bgmSource.Get(), music);
    EXPECT_EQ(service->Object().GetComponents<AudioSource>().size(), 1u);
}

TEST_F(AudioManagerTest, InitWithoutAServiceMakesAnAudioManagerObjectThatBecomesTheService) {
    // An object that has never been active: its component is not created,
    // so nothing is registered yet.
    SceneObject* dormant = test_.Create("Dormant");
    dormant->SetActive(false);
    AudioManager* caller = dormant->AddComponent<AudioManager>();
    ASSERT_EQ(AudioManager::Instance(), nullptr);

    // With no service registered, Init creates one on a new object and borrows its music source,
    // although the caller itself stays on the dormant object.
    caller->Init();

    const std::vector<SceneObject*> made = ObjectsNamed(AudioManager::kObjectName);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_EQ(&AudioManager::Instance()->Object(), made[0]);
    // The caller's bgmSource now points into another object. Both objects therefore have to
    // outlive a scene switch, or one would be left without the other.
    ASSERT_TRUE(caller->bgmSource);
    EXPECT_EQ(&caller->bgmSource->Object(), made[0]);
    EXPECT_TRUE(made[0]->SurvivesSceneSwitch());
    EXPECT_TRUE(dormant->SurvivesSceneSwitch());
}

TEST_F(AudioManagerTest, ACopyTakesTheCatalogueButNotTheMusicSource) {
    AudioManager* service = MakeService();
    service->footstepAudioData = std::make_shared<FootstepAudioDataSO>();
    // The catalogue is a shared_ptr, so the copy refers to the same data. The music source belongs
    // to the original's object and is not handed on.
    const AudioManager copy(*service);
    EXPECT_EQ(copy.footstepAudioData, service->footstepAudioData);
    EXPECT_FALSE(copy.bgmSource);
}

// --- Effects --------------------------------------------------------------

TEST_F(AudioManagerTest,
       TwoGetEffectsInOneFrameMakeTwoSourcesThatBothPlayAndVanishTwoSecondsLater) {
    AudioManager* service = MakeService();
    AddClip("Get", 0.5, 0.25f);
    // Taken before the calls so that OutputAt(start) reads the very first sample the effects can
    // reach.
    const std::uint64_t start = OutputFrame();

    service->PlayEffect("Get");
    service->PlayEffect("Get");

    std::vector<SceneObject*> effects = ObjectsNamed(EffectObject("Get"));
    ASSERT_EQ(effects.size(), 2u);
    ASSERT_NE(effects[0], effects[1]);
    for (SceneObject* effect : effects) {
        AudioSource* source = effect->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->IsPlaying());
    }
    test_.Step();
    // Each clip has level 0.25, so the sum is 0.5 only if both start on this sample; with one of
    // them late it would read 0.25.
    EXPECT_FLOAT_EQ(OutputAt(start), 0.5f) << "both sound, on the same sample";

    test_.Step(118);  // 119 frames: just short of 2 s
    EXPECT_EQ(ObjectsNamed(EffectObject("Get")).size(), 2u);
    test_.Step();  // 2 s
    EXPECT_TRUE(ObjectsNamed(EffectObject("Get")).empty());
    // Counting in the audio system shows that the sources were released as well, not only that the
    // named objects are gone.
    EXPECT_EQ(audio_.Sources().size(), 1u) << "only the music source is left";
}

class EffectNameTest : public SoundServiceTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(EffectNameTest, AnEffectPlaysTheClipOfItsNameUnderAudio) {
    AudioManager* service = MakeService();
    // All four clips are registered for each case, so a lookup that ignored the name could find a
    // wrong clip and fail the comparison below.
    for (const char* name : {"Get", "Teleport", "Collect", "Jump"})
        AddClip(name, 0.3);
    const std::string name = GetParam();

    service->PlayEffect(name);

    const std::vector<SceneObject*> effects = ObjectsNamed(EffectObject(name));
    ASSERT_EQ(effects.size(), 1u);
    AudioSource* source = effects[0]->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // The clips are compared by pointer. Two failed lookups would also be equal, which the
    // IsPlaying check on the next line rules out.
    EXPECT_EQ(source->Clip(), engine::Resources::Load<engine::AudioClip>("Audio/" + name));
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(source->Loop());
}

INSTANTIATE_TEST_SUITE_P(TheCollectRunsEffects, EffectNameTest,
                         ::testing::Values("Get", "Teleport", "Collect", "Jump"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(AudioManagerTest, AnEffectWithoutAClipPlaysSilenceSaysSoAndIsStillRemovedAfterTwoSeconds) {
    AudioManager* service = MakeService();
    const std::uint64_t start = OutputFrame();

    service->PlayEffect("Nothing");

    const std::vector<SceneObject*> effects = ObjectsNamed(EffectObject("Nothing"));
    // A missing clip does not prevent the object from being made; it carries an idle source and
    // follows the same 2 s lifetime.
    ASSERT_EQ(effects.size(), 1u);
    AudioSource* source = effects[0]->GetComponent<AudioSource>();
    EXPECT_EQ(source->Clip(), nullptr);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(test_.Log().Has("AudioManager: no clip \"Audio/Nothing\"; it plays silence"));
    test_.Step(120);
    EXPECT_TRUE(ObjectsNamed(EffectObject("Nothing")).empty());
    // The result is an optional that stays empty when no sample after start is audible.
    EXPECT_FALSE(FirstSoundAfter(start).has_value());
}

TEST_F(AudioManagerTest, AnEffectLongerThanTwoSecondsIsCutOffAtTwoSeconds) {
    AudioManager* service = MakeService();
    // At 3 s the clip outlasts the fixed lifetime by one second, so any sound after the cut would
    // have to come from a voice that was not released.
    AddClip("Long", 3.0);
    service->PlayEffect("Long");
    test_.Step(120);
    EXPECT_TRUE(ObjectsNamed(EffectObject("Long")).empty());
    const std::uint64_t after = OutputFrame();
    // Six frames give 0.1 s, or 4800 samples. The check skips the first 240 of them, which are 5
    // ms at 48000 per second, to leave room for the fade.
    test_.Step(6);
    // The released voice fades out over 5 ms of the next block, then nothing.
    EXPECT_FALSE(FirstSoundAfter(after + 240).has_value());
}

TEST_F(AudioManagerTest, AnEffectsObjectCountsGameTimeSoItWaitsOutAPause) {
    AudioManager* service = MakeService();
    AddClip("Get", 0.2);
    service->PlayEffect("Get");
    engine::Time::SetScale(0.0);
    // 180 frames would be 3 s at normal speed, beyond the 2 s lifetime. The object is still there
    // because the scale of 0 adds no game time.
    test_.Step(180);
    EXPECT_EQ(ObjectsNamed(EffectObject("Get")).size(), 1u);
    engine::Time::SetScale(1.0);
    // None of the lifetime was used up during the pause, so the full 120 frames are run.
    test_.Step(120);
    EXPECT_TRUE(ObjectsNamed(EffectObject("Get")).empty());
}

// --- Background music -----------------------------------------------------

class PlayBgmLoopTest : public SoundServiceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayBgmLoopTest, PlayBgmPlaysTheClipOnTheMusicSourceWithTheLoopFlagGiven) {
    AudioManager* service = MakeService();
    auto clip = AddClip("Theme", 1.0);
    service->PlayBGM("Theme", GetParam());
    EXPECT_EQ(service->bgmSource->Clip(), clip);
    EXPECT_EQ(service->bgmSource->Loop(), GetParam());
    EXPECT_TRUE(service->bgmSource->IsPlaying());
    test_.Step(90);  // 1.5 s: a looping clip goes round, a single one has ended
    EXPECT_EQ(service->bgmSource->IsPlaying(), GetParam());
}

// The generator supplies false and true, and the lambda turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(LoopingAndOnce, PlayBgmLoopTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Looping" : "Once"; });

TEST_F(AudioManagerTest, PlayBgmAgainRestartsTheMusicFromItsBeginning) {
    AudioManager* service = MakeService();
    AddClip("Theme", 5.0);
    service->PlayBGM("Theme", true);
    test_.Step(60);
    // Confirms that playback has moved well into the clip after 60 frames, so that the small
    // position seen later can only come from a restart.
    ASSERT_GT(service->bgmSource->PlaybackTime(), 0.9);
    service->PlayBGM("Theme", true);
    test_.Step();
    // One frame after the restart the position is near 0.017 s; without a restart it would be
    // beyond 1 s.
    EXPECT_LT(service->bgmSource->PlaybackTime(), 0.05);
}

TEST_F(AudioManagerTest, PlayBgmWithoutAClipLeavesTheMusicSourceSilentWithoutAClip) {
    AudioManager* service = MakeService();
    AddClip("Theme", 5.0);
    service->PlayBGM("Theme", true);
    // The failed lookup still replaces what was there: "Theme" is taken off the source instead of
    // playing on under a request for other music.
    service->PlayBGM("Missing", true);
    EXPECT_EQ(service->bgmSource->Clip(), nullptr);
    EXPECT_FALSE(service->bgmSource->IsPlaying());
    EXPECT_TRUE(test_.Log().Has("AudioManager: no clip \"Audio/Missing\"; it plays silence"));
}

TEST_F(AudioManagerTest, StopBgmDisablesTheMusicSourceAndStartBgmEnablesItWithoutAClip) {
    AudioManager* service = MakeService();
    AddClip("Theme", 5.0);
    service->PlayBGM("Theme", true);

    // StopBGM works by disabling the component, so the stopped state persists until StartBGM
    // enables it again.
    service->StopBGM();
    EXPECT_FALSE(service->bgmSource->Enabled());
    EXPECT_FALSE(service->bgmSource->IsPlaying());

    // StartBGM does not resume the old music. It leaves the source enabled but empty, and a new
    // PlayBGM is needed before anything sounds.
    service->StartBGM();
    EXPECT_TRUE(service->bgmSource->Enabled());
    EXPECT_EQ(service->bgmSource->Clip(), nullptr);
    EXPECT_FALSE(service->bgmSource->IsPlaying());

    service->PlayBGM("Theme", true);
    EXPECT_TRUE(service->bgmSource->IsPlaying());
}

TEST_F(AudioManagerTest, WhileTheMusicIsStoppedPlayBgmSetsTheClipButStaysSilent) {
    AudioManager* service = MakeService();
    auto clip = AddClip("Theme", 5.0);
    service->StopBGM();
    // The clip is assigned although the disabled source cannot play it. PlayBGM does not enable
    // the source; that is left to StartBGM.
    service->PlayBGM("Theme", true);
    EXPECT_EQ(service->bgmSource->Clip(), clip);
    EXPECT_FALSE(service->bgmSource->IsPlaying());
}

TEST_F(AudioManagerTest, MusicOperationsBeforeInitSayWhyAndDoNothing) {
    AudioManager* service = test_.Create(AudioManager::kObjectName)->AddComponent<AudioManager>();
    AddClip("Theme", 1.0);
    service->PlayBGM("Theme", true);
    service->StartBGM();
    service->StopBGM();
    // The operations do not create a missing source on demand; only Init supplies it.
    EXPECT_TRUE(service->Object().GetComponents<AudioSource>().empty());
    // The three messages differ only in the operation's name, so each is looked up separately to
    // show that each call reported itself.
    for (const char* operation : {"PlayBGM", "StartBGM", "StopBGM"})
        EXPECT_TRUE(
            test_.Log().Has(std::string("AudioManager: ") + operation +
                            " before Init gave the service its music source; nothing happens"))
            << operation;
}

// --- Clicks ---------------------------------------------------------------

TEST_F(AudioManagerTest, AClickPlaysOnASourceOfItsOwnAndTheMusicPlaysOn) {
    AudioManager* service = MakeService();
    auto theme = AddClip("Theme", 5.0);
    auto click = AddClip("Click", 0.1);
    service->PlayBGM("Theme", true);

    service->PlayClick("Click");

    const std::vector<AudioSource*> sources = service->Object().GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    // Sources are listed in the order they were added. Init ran first, so the music is at index 0
    // and the click source follows at index 1.
    EXPECT_EQ(sources[0], service->bgmSource.Get());
    EXPECT_EQ(sources[0]->Clip(), theme);
    EXPECT_TRUE(sources[0]->IsPlaying());
    EXPECT_EQ(sources[1]->Clip(), click);
    EXPECT_TRUE(sources[1]->IsPlaying());

    service->PlayClick("Click");
    // Without the reuse each click would add another source to an object that survives scene
    // switches.
    EXPECT_EQ(service->Object().GetComponents<AudioSource>().size(), 2u)
        << "the click source is reused";
}

TEST_F(AudioManagerTest, AClickUsesTheFirstSourceAnAuthoredAudioManagerObjectCarries) {
    SceneObject* holder = test_.Create(AudioManager::kObjectName);
    // This source has to be added before Init runs. It then comes ahead of the music source in the
    // list and is the one a click picks.
    AudioSource* authored = holder->AddComponent<AudioSource>();
    AudioManager* service = holder->AddComponent<AudioManager>();
    service->Init();
    auto click = AddClip("Click", 0.1);

    service->PlayClick("Click");

    EXPECT_EQ(authored->Clip(), click);
    EXPECT_TRUE(authored->IsPlaying());
    // The two are the authored source and the music source; the click added no third.
    EXPECT_EQ(holder->GetComponents<AudioSource>().size(), 2u);
}

TEST_F(AudioManagerTest, AClickFindsTheObjectNamedAudioManagerWhereverTheServiceIs) {
    AudioManager* service = test_.Create("Sound")->AddComponent<AudioManager>();
    service->Init();
    // This object starts without a source, so the one found on it below was added by the click.
    // The service's own object is called "Sound" and is passed over.
    SceneObject* named = test_.Create(AudioManager::kObjectName);
    auto click = AddClip("Click", 0.1);

    service->PlayClick("Click");

    ASSERT_EQ(named->GetComponents<AudioSource>().size(), 1u);
    EXPECT_EQ(named->GetComponent<AudioSource>()->Clip(), click);
}

TEST_F(AudioManagerTest, WithoutAnObjectNamedAudioManagerAClickSaysSoAndPlaysNothing) {
    AudioManager* service = test_.Create("Sound")->AddComponent<AudioManager>();
    service->Init();
    AddClip("Click", 0.1);

    service->PlayClick("Click");

    // The remaining source is the music source from Init. The click did not fall back to the
    // service's own object.
    EXPECT_EQ(audio_.Sources().size(), 1u);
    EXPECT_TRUE(test_.Log().Has(
        "AudioManager: no active object named \"AudioManager\" to play the click \"Click\" on"));
}

TEST_F(AudioManagerTest, AClickWithoutAClipLeavesTheClickSourceWithoutAClip) {
    AudioManager* service = MakeService();
    AddClip("Click", 0.5);
    service->PlayClick("Click");
    service->PlayClick("Missing");
    // Index 0 is the music source, so index 1 is the one the first click created.
    AudioSource* clickSource = service->Object().GetComponents<AudioSource>().at(1);
    EXPECT_EQ(clickSource->Clip(), nullptr);
    // The first click's 0.5 s clip could still be sounding, as no frame has passed. The failed
    // second click silences it.
    EXPECT_FALSE(clickSource->IsPlaying());
}

}  // namespace
}  // namespace KAV::soundtest
