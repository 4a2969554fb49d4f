/*
 * Triggers the effects of EffectOperation and reads their results from the score, the countdown,
 * the on-screen texts, the log and the sound objects left in the scene. The Effects fixture first
 * registers the clips, then builds the service, the rules, three sections and the spawner, and
 * runs one frame before a test starts. Many checks follow a call without another frame, because a
 * frame would also let the countdown run. Scenery extends the fixture with a trigger volume, a
 * body to move through it and a parent that plays a sound, and also covers delayed removal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "RunFixture.h"
#include "collect_run/AudioCenter.h"
#include "collect_run/AudioManager.h"
#include "collect_run/CollisionHandler.h"
#include "collect_run/DelayedDestroy.h"
#include "collect_run/EffectOperation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"

namespace KAV::runtest {
namespace {

// Makes a mono clip of constant level 0.2. Its length in samples is seconds times the engine's
// rate, with a fraction cut off, so 0.5 s takes half of kSampleRate.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name, double seconds = 1.0) {
    const auto frames = static_cast<std::size_t>(seconds * engine::AudioFormat::kSampleRate);
    return engine::AudioClip::Create(name, 1, std::vector<float>(frames, 0.2f));
}

// The rules, three sections and a sound service whose effect objects tell
// which effect sounds played ("Effect Get", "Effect Teleport"...).
class Effects : public RunTest {
protected:
    void SetUp() override {
        // Registered under the "Audio/" path that the service searches, so the effects find real
        // clips instead of logging that they are missing.
        for (const char* name : {"Get", "Teleport", "Collect"})
            engine::Resources::Add<engine::AudioClip>(std::string("Audio/") + name, Tone(name));
        te.Create(AudioManager::kObjectName)->AddComponent<AudioManager>();
        catalogue = MakeCatalogue(16);
        rules = MakeRules(1000000, 60.0f);
        sections = {MakeSection(0, 2, 0), MakeSection(1, 2, 1), MakeSection(2, 2, 2)};
        // The spawner is given the catalogue and the sections, so both have to be built before it.
        spawner = MakeSpawner(catalogue, sections);
        te.Step();
    }

    void TearDown() override {
        // Resources is reached through static calls and is not owned by the fixture, so its clips
        // are cleared here to keep them out of the next test.
        engine::Resources::Clear();
        RunTest::TearDown();
    }

    // Objects already destroyed or about to be are left out. An effect object lasts 2 s, so the
    // count covers recent sounds, not all that were played.
    int Sounds(const std::string& name) {
        int n = 0;
        for (const auto& object : te->Objects())
            if (!object->IsDestroyed() && !object->PendingDestroy() &&
                object->Name() == "Effect " + name)
                ++n;
        return n;
    }

    // Added while the fixture is constructed, so the audio system exists before SetUp adds the
    // sound service.
    engine::AudioSystem& audio = te.GetEngine().AddModule<engine::AudioSystem>();
    ScorePointScriptObject* catalogue = nullptr;
    ParameterManager* rules = nullptr;
    std::vector<PointList*> sections;
    SpawnPointManager* spawner = nullptr;
};

TEST_F(Effects, AddScoreLogsTheScoreAddsItAndPlaysGet) {
    effects->AddScore(250);
    EXPECT_TRUE(te.Log().Has("250"));
    EXPECT_EQ(rules->scoreCurrent, 250);
    EXPECT_EQ(textScore->text, "250");
    EXPECT_EQ(Sounds("Get"), 1);
    EXPECT_EQ(addText->text, "+250");
}

TEST_F(Effects, InfiniteAddsAJackpotTenSecondsAndAScatterWithTheCollectSound) {
    player->SetPosition({10.0f, 2.0f, 10.0f});
    const float before = rules->countdownTime;
    effects->Infinite();
    EXPECT_TRUE(te.Log().Has("Infinite"));
    // The jackpot is random, so the test checks its bounds and then derives the expected text and
    // colour from the value actually drawn.
    EXPECT_GE(rules->scoreCurrent, 1000);
    EXPECT_LE(rules->scoreCurrent, 99999);
    EXPECT_EQ(addText->text, "+" + std::to_string(rules->scoreCurrent));
    // The pop-up's tier follows the jackpot's value.
    const engine::Color expected = rules->scoreCurrent > 10000
                                       ? engine::Color{1, 0, 0, 1}
                                       : engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    // The comparison is strict: a jackpot of exactly 10000 still expects the second colour, and
    // 10001 is the first to expect red.
    EXPECT_EQ(addText->color, expected);
    EXPECT_FLOAT_EQ(rules->countdownTime, before + 10.0f);
    EXPECT_EQ(addTimeText->text, "+10");
    ASSERT_EQ(spawner->PointContainer()->ChildCount(), 2u);
    // Thrown from the player: one frame's step away from it so far.
    const glm::vec3 thrown = spawner->PointContainer()->Child(0)->Position();
    // Only the horizontal distance is measured, so a change in height does not count against the
    // limit.
    EXPECT_LT(glm::length(glm::vec2(thrown.x - 10.0f, thrown.z - 10.0f)), 0.2f);
    // Get comes from adding the score and Collect from the scatter; Expolosion, which only
    // scatters, plays Collect alone.
    EXPECT_EQ(Sounds("Get"), 1);
    EXPECT_EQ(Sounds("Collect"), 1);
}

TEST_F(Effects, JackpotsCoverTheirWholeRange) {
    // Starting values outside the possible range guarantee that the first draw replaces both.
    int low = 1000000, high = 0;
    for (int i = 0; i < 400; ++i) {
        const int before = rules->scoreCurrent;
        effects->Infinite();
        // The score keeps accumulating, so each jackpot is the difference across its own call.
        // Even 400 of the largest add up to just under 40 million, which fits an int.
        const int gained = rules->scoreCurrent - before;
        low = std::min(low, gained);
        high = std::max(high, gained);
    }
    EXPECT_GE(low, 1000);
    EXPECT_LE(high, 99999);
    // If draws are uniform, 4000 of the 99000 values lie below 5000, about 4 percent. The chance
    // that 400 draws miss them all is less than one in ten million.
    EXPECT_LT(low, 5000);
    EXPECT_GT(high, 95000);
}

TEST_F(Effects, ExpolosionScattersAroundThePlayerWithoutScoreOrTime) {
    player->SetPosition({-4.0f, 1.0f, 2.0f});
    const float before = rules->countdownTime;
    effects->Expolosion();
    EXPECT_TRUE(te.Log().Has("Expolosion"));
    EXPECT_EQ(rules->scoreCurrent, 0);
    // Exact equality is possible because no frame has passed since the time was read.
    EXPECT_EQ(rules->countdownTime, before);
    EXPECT_EQ(spawner->PointContainer()->ChildCount(), 2u);
    EXPECT_EQ(Sounds("Collect"), 1);
    EXPECT_EQ(Sounds("Get"), 0);
}

TEST_F(Effects, LoveAddsThirtySecondsAndDebuffTakesTenWithoutALogLine) {
    const float before = rules->countdownTime;
    effects->Love();
    EXPECT_TRUE(te.Log().Has("Love"));
    EXPECT_FLOAT_EQ(rules->countdownTime, before + 30.0f);
    EXPECT_EQ(addTimeText->text, "+30");
    // Comparing the number of lines shows that Debuff logs nothing at all, which a search for one
    // particular text could not.
    const std::size_t lines = te.Log().Lines().size();
    effects->Debuff();
    EXPECT_EQ(te.Log().Lines().size(), lines);
    // Both effects act on the same countdown, so the net change is 30 - 10 = 20.
    EXPECT_FLOAT_EQ(rules->countdownTime, before + 20.0f);
    EXPECT_EQ(addTimeText->text, "-10");
}

TEST_F(Effects, DebuffWithLessThanTenSecondsLeftLosesTheGameOnTheNextFrame) {
    rules->ResetTimer(4.0f);
    effects->Debuff();
    // 4 - 10 leaves -6, which is stored and displayed without being clamped to zero.
    EXPECT_EQ(countdownText->text, "00:-06");
    // Debuff itself does not end the game. The rules notice the expired countdown in their own
    // update, so the loss appears only after a frame.
    te.Step();
    EXPECT_TRUE(ParameterManager::isGameOver);
    EXPECT_FALSE(rules->GetIsGameWin());
}

TEST_F(Effects, DeadReturnsThePlayerToAnchorZeroAndShowsSectionZeroWithoutTouchingScoreOrTime) {
    // Moves the run on first, with a teleport, a score and a new position, so there is something
    // for Dead to reset and something it has to leave alone.
    rules->Teleport(4);
    rules->AddScore(70);
    player->SetPosition({3.0f, 3.0f, 3.0f});
    te.Step();
    // Read after the frame, since that frame itself uses up some time.
    const float time = rules->countdownTime;
    // The earlier Teleport may have left a sound object of its own, so Dead is checked by the
    // increase.
    const int teleportSounds = Sounds("Teleport");
    effects->Dead();
    EXPECT_TRUE(te.Log().Has("你死了~"));
    EXPECT_EQ(player->Position(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Sounds("Teleport"), teleportSounds + 1);
    // Visits the points of all three sections: those of section 0 have to be active and the others
    // hidden.
    for (int s = 0; s < 3; ++s)
        for (engine::SceneObject* point : PointsOf(*sections[static_cast<std::size_t>(s)]))
            EXPECT_EQ(point->ActiveSelf(), s == 0);
    EXPECT_EQ(rules->scoreCurrent, 70);
    EXPECT_EQ(rules->countdownTime, time);
}

TEST_F(Effects, EachOperationWithoutRulesInTheSceneOnlyWarns) {
    te->Destroy(&rules->Object());
    // The instance is cleared once the destruction has gone through, which the assertion confirms
    // before the operations are tried.
    te.Step();
    ASSERT_EQ(ParameterManager::Instance(), nullptr);
    effects->AddScore(5);
    effects->Infinite();
    effects->Love();
    effects->Debuff();
    effects->Dead();
    effects->Expolosion();
    EXPECT_TRUE(
        te.Log().Has("EffectOperation.Dead: no ParameterManager in the scene; nothing happens"));
}

// --- Scenery --------------------------------------------------------------

class Scenery : public Effects {
protected:
    // A trigger box at (0, 20, 0) with a CollisionHandler, its child sign
    // and an AudioCenter on the parent.
    CollisionHandler* MakeScenery(bool withChild, bool withAudio) {
        engine::SceneObject* parent = te.Create("Fountain");
        parent->SetPosition({0.0f, 20.0f, 0.0f});
        if (withAudio)
            center = parent->AddComponentWith<AudioCenter>(
                [](AudioCenter& a) { a.triggerSound = Tone("Splash", 0.5); });
        // The volume has no position of its own, so it sits at the parent's, 20 up and away from
        // the player.
        engine::SceneObject* volume = te.Create("Volume", parent);
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->SetSize(glm::vec3(2.0f));
        box->SetTrigger(true);
        // A null sign leaves childObject unset, the case in which the handler has nothing to show.
        sign = withChild ? te.Create("Sign", volume) : nullptr;
        return volume->AddComponentWith<CollisionHandler>(
            [&](CollisionHandler& handler) { handler.childObject = sign; });
    }

    engine::SceneObject* Crate() {
        engine::SceneObject* crate = te.Create("Crate");
        crate->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        // A kinematic body is not pulled down by gravity, so the crate stays wherever a test puts
        // it. It starts far below the trigger to avoid touching it too early.
        crate->AddComponent<engine::RigidBody>()->SetKinematic(true);
        crate->SetPosition({0.0f, -300.0f, 0.0f});
        return crate;
    }

    // Call this only after MakeScenery with withAudio set, since center is null otherwise. No test
    // adds the source itself; AudioCenter brings it along.
    engine::AudioSource* CenterSource() {
        return center->Object().GetComponent<engine::AudioSource>();
    }

    AudioCenter* center = nullptr;
    engine::SceneObject* sign = nullptr;
};

TEST_F(Scenery, ABodyThatIsNotThePlayerShowsTheChildAndPlaysTheSoundWhileInside) {
    MakeScenery(true, true);
    // The first frame hides the sign, so that its appearance later can be put down to the crate.
    te.Step();
    EXPECT_FALSE(sign->ActiveSelf());
    ASSERT_NE(CenterSource(), nullptr);
    EXPECT_FALSE(CenterSource()->IsPlaying());

    engine::SceneObject* crate = Crate();
    // Puts the sphere in the middle of the box, well inside it, and the frames that follow let
    // physics report the entry.
    crate->SetPosition({0.0f, 20.0f, 0.0f});
    te.Step(2);
    EXPECT_TRUE(sign->ActiveSelf());
    EXPECT_TRUE(CenterSource()->IsPlaying());
    EXPECT_EQ(CenterSource()->Clip()->Name(), "Splash");

    // The body leaves in a single jump, without crossing the edge of the box, and this still has
    // to count as an exit.
    crate->SetPosition({0.0f, -300.0f, 0.0f});
    te.Step(2);
    EXPECT_FALSE(sign->ActiveSelf());
}

TEST_F(Scenery, WithoutAChildOrASoundTheHandlerSkipsWhatIsNotSet) {
    MakeScenery(false, false);
    te.Step();
    engine::SceneObject* crate = Crate();
    crate->SetPosition({0.0f, 20.0f, 0.0f});
    te.Step(2);
    crate->SetPosition({0.0f, -300.0f, 0.0f});
    te.Step(2);
    // There is no state to compare. The test passes if entering and leaving get through without
    // using the child or sound that is not there.
    SUCCEED();
}

TEST_F(Scenery, AnAudioCenterWithoutAClipStaysSilentAndANewCallRestartsTheSound) {
    engine::SceneObject* object = te.Create("Bell");
    auto* silent = object->AddComponent<AudioCenter>();
    te.Step();
    silent->PlaySound();
    EXPECT_FALSE(object->GetComponent<engine::AudioSource>()->IsPlaying());

    MakeScenery(false, true);
    te.Step();
    center->PlaySound();
    te.StepFor(0.3);
    center->PlaySound();
    // 0.6 s have now passed since the first call, longer than the 0.5 s clip, but only 0.3 s since
    // the second.
    te.StepFor(0.3);
    EXPECT_TRUE(CenterSource()->IsPlaying()) << "the second call started the 0.5 s clip again";
}

TEST_F(Scenery, DelayedDestroyFiresItsEventThenRemovesItsObjectAfterTheDelay) {
    engine::SceneObject* smoke = te.Create("Smoke");
    // The Ref turns false once its object is gone, so it can still be asked after the destruction,
    // when a plain pointer would dangle.
    engine::Ref<engine::SceneObject> ref(smoke);
    int fired = 0;
    bool aliveWhenFired = false;
    smoke->AddComponentWith<DelayedDestroy>([&](DelayedDestroy& d) {
        d.delay = 0.5f;
        d.onDestroy.AddListener([&] {
            ++fired;
            // Recorded while the event runs, to show that listeners are called with the object
            // still alive.
            aliveWhenFired = static_cast<bool>(ref);
        });
    });
    te.StepFor(0.44);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(ref);
    ParameterManager::PauseGame();
    // 100 frames would be about 1.67 s of running time, more than enough to use up the remaining
    // 0.06 s if the delay ignored the pause.
    te.Step(100);
    EXPECT_EQ(fired, 0) << "the delay is game time";
    ParameterManager::ResumeGame();
    // Brings the game time to 0.44 + 0.1 = 0.54 s, just past the delay of 0.5 s.
    te.StepFor(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(aliveWhenFired);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace KAV::runtest
