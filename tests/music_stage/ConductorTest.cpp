/*
 * Exercises the stage conductor and its beat clock with performers, icons and voices in a test
 * engine whose frames are stepped by hand. Tests place their objects first, bring the stage up
 * with Open, then act on a performer or on the conductor and let time run with Wait or Step before
 * reading the result. The first part covers the choice of version, the turning decoration, muting,
 * pausing and combos. The second adds a beat clock and compares voice positions with the time
 * since the last beat. Both share the fixture's conductor pointer, engine and audio system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "StageFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace KAV::stagetest {
namespace {

// Adds what the conductor tests repeat: bringing a performer through its warm-up and measuring
// rotation. BeatTest derives from it, so a change here reaches the beat tests too.
class ConductorTest : public StageTest {
protected:
    // Assigns a music object and waits just past the warm-up, so that the voice can be heard on
    // return. The extra 0.05 s is three frames of 1/60 s, which keeps later checks off the very
    // frame where the warm-up ends. Needs conductor to be set.
    void Sing(Character* c, const std::string& id) {
        c->UpdateCharacter(id);
        Wait(conductor->waitTime + 0.05);
    }

    // Degrees the element turned over `frames` frames, about z, clockwise
    // positive (the conductor turns it by minus the speed).
    float TurnedOver(engine::SceneObject* element, int frames) {
        // The turn is summed frame by frame because an angle read from a quaternion wraps at half
        // a turn; comparing the first and last pose alone would lose whole turns.
        float turned = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const glm::quat before = element->LocalRotation();
            t.Step();
            // Undoing the old rotation leaves this frame's turn alone, whatever angle the element
            // started from. glm::roll gives radians, hence the conversion.
            const glm::quat step = glm::inverse(before) * element->LocalRotation();
            const float z = glm::degrees(glm::roll(step));
            turned -= z;
        }
        return turned;
    }

    engine::SceneObject* AddDecoration() {
        engine::SceneObject* deco = t.Create("Record");
        return deco;
    }
};

// ---- choosing the version -------------------------------------------------

TEST_F(ConductorTest, WithNoStoredVersionTheStageUsesVersion0) {
    FixtureVersion other;
    // The fixture's own version takes index 0 and the extra one index 1, so there is a wrong
    // candidate to pick.
    AddConductor({other.so});
    Open();
    EXPECT_EQ(conductor->MusicObjectData, version.so);
    EXPECT_EQ(MusicGameManager::Instance(), conductor);
}

TEST_F(ConductorTest, TheStoredVersionIndexSelectsItsVersion) {
    FixtureVersion other;
    // Must be stored before Open, because the version has been chosen by the time Open returns.
    t->Prefs().SetInt("SelectedVersion", 1);
    AddConductor({other.so});
    Open();
    EXPECT_EQ(conductor->MusicObjectData, other.so);
    EXPECT_FALSE(t.Log().Contains("不存在"));
}

TEST(ConductorVersionTest, AStoredVersionOutsideTheVersionsFallsBackToVersion0WithAWarning) {
    // Two versions make 0 and 1 the valid indices: 2 is the first one past the end, 99 lies far
    // beyond it and -1 below it. Each round builds its own engine, so no log line or stored value
    // carries over.
    for (int stored : {2, -1, 99}) {
        engine::TestEngine fresh;
        fresh.GetEngine().AddModule<engine::AudioSystem>();
        FixtureVersion first;
        FixtureVersion second;
        fresh->Prefs().SetInt("SelectedVersion", stored);
        MusicGameManager* m = fresh.Create("MusicGameManager")
                                  ->AddComponentWith<MusicGameManager>([&](MusicGameManager& c) {
                                      c.MusicObjectDatas = {first.so, second.so};
                                  });
        fresh.Step();

        EXPECT_EQ(m->MusicObjectData, first.so) << "stored " << stored;
        const std::string line =
            "[MusicGameManager] 版本 " + std::to_string(stored) + " 不存在，使用版本 0";
        // Asserted rather than expected: without a matching line the loop below would check
        // nothing and pass.
        ASSERT_TRUE(fresh.Log().Has(line)) << line;
        for (const auto& l : fresh.Log().Lines())
            if (l.text == line) {
                EXPECT_EQ(l.level, engine::LogLevel::Warning);
            }
    }
}

TEST_F(ConductorTest, AStageWithoutAnyVersionSaysSoAndItsPerformersStayQuiet) {
    // Goes around AddConductor, which would supply the fixture's version, and therefore sets the
    // conductor pointer by hand.
    MusicGameManager* m = t.Create("MusicGameManager")->AddComponent<MusicGameManager>();
    conductor = m;
    Character* c = AddPerformer("P", "1");
    Open();
    EXPECT_EQ(m->MusicObjectData, nullptr);
    EXPECT_TRUE(t.Log().Contains("舞台没有可用的版本"));
    // Longer than the warm-up in the other tests, so silence means that no voice started, not that
    // one is still waiting.
    Wait(2.5);
    EXPECT_FALSE(Singing(c));
}

TEST_F(ConductorTest, GetMusicObjectDataGivesTheVersionAtAnIndexAndNoneOutside) {
    FixtureVersion other;
    AddConductor({other.so});
    Open();
    EXPECT_EQ(conductor->GetMusicObjectData(0), version.so);
    EXPECT_EQ(conductor->GetMusicObjectData(1), other.so);
    // Index 2 equals the number of versions and pins the upper bound, -1 the lower one. Both give
    // null, whereas a stored preference out of range falls back to version 0.
    EXPECT_EQ(conductor->GetMusicObjectData(2), nullptr);
    EXPECT_EQ(conductor->GetMusicObjectData(-1), nullptr);
}

TEST_F(ConductorTest, BeforeTheFirstFrameTheIconsTakeTheirSpritesFromTheSelectedVersion) {
    AddConductor();
    DragHandler* icon = AddIcon("Icon1", "1");
    DragHandler* dark = AddIcon("Icon20", "20");
    Open();
    ASSERT_EQ(conductor->dragHandlers.size(), 2u);
    EXPECT_EQ(icon->icon_normal, version["1"].icon_normal);
    EXPECT_EQ(icon->icon_selected, version["1"].icon_selected);
    EXPECT_EQ(dark->icon_normal, version["20"].icon_normal);
}

TEST_F(ConductorTest, TheConductorCollectsThePerformersInDiscoveryOrder) {
    AddConductor();
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    Character* c = AddPerformer("C");
    Open();
    // The size is asserted first because the indexing below would run past the end of a shorter
    // list. Discovery order is creation order here.
    ASSERT_EQ(conductor->characters.size(), 3u);
    EXPECT_EQ(conductor->characters[0].Get(), a);
    EXPECT_EQ(conductor->characters[1].Get(), b);
    EXPECT_EQ(conductor->characters[2].Get(), c);
}

TEST_F(ConductorTest, ASecondConductorDestroysItsOwnObjectAndLeavesInstanceUnchanged) {
    AddConductor();
    AddConductor({}, "SecondConductor");
    Open();
    EXPECT_EQ(MusicGameManager::Instance(), conductor);
    // Looking up both objects by name shows which one went: the newcomer's whole object, while the
    // first conductor's stays.
    EXPECT_EQ(t->Find("SecondConductor"), nullptr);
    EXPECT_NE(t->Find("MusicGameManager"), nullptr);
}

// ---- the turning decoration -----------------------------------------------

TEST_F(ConductorTest, TheDecorationTurnsOnlyWhileAnAudibleObjectIsOnTheStage) {
    AddConductor();
    engine::SceneObject* deco = AddDecoration();
    conductor->rotateTf = deco;
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    Open();

    EXPECT_NEAR(TurnedOver(deco, 30), 0.0f, 1e-3f) << "every performer empty";

    a->UpdateCharacter("1");
    // 50 degrees per second over 30 frames of 1/60 s is 25 degrees. There is no Wait after the
    // assignment, so this measures the warm-up, before any singing.
    EXPECT_NEAR(TurnedOver(deco, 30), 50.0f * 0.5f, 0.05f) << "warming up already counts";

    a->Mute();
    EXPECT_NEAR(TurnedOver(deco, 30), 0.0f, 1e-3f) << "its only object is muted";

    // A is still muted at this point, so B alone could turn the record. MuteAll silences both, and
    // its second call lifts A's own mute as well.
    b->UpdateCharacter("3");
    conductor->MuteAll();  // mutes all
    EXPECT_NEAR(TurnedOver(deco, 30), 0.0f, 1e-3f) << "muted by MuteAll";
    conductor->MuteAll();
    EXPECT_NEAR(TurnedOver(deco, 30), 25.0f, 0.05f) << "a second MuteAll lets it turn again";

    conductor->TogglePause();
    EXPECT_NEAR(TurnedOver(deco, 30), 0.0f, 1e-3f) << "paused";
    conductor->TogglePause();
}

TEST_F(ConductorTest, AfterMuteAllABoxDroppedOnAPerformerLeavesTheDecorationStanding) {
    AddConductor();
    engine::SceneObject* deco = AddDecoration();
    conductor->rotateTf = deco;
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    Open();
    a->UpdateCharacter("1");
    conductor->MuteAll();
    // The new assignment makes B audible but leaves the conductor's isMute set, and that flag is
    // enough to hold the record still. One audible performer does not turn it while the stage
    // counts as muted.
    b->UpdateCharacter("3");  // the assignment leaves B audible
    ASSERT_TRUE(Audible(b));
    ASSERT_TRUE(conductor->isMute);
    EXPECT_NEAR(TurnedOver(deco, 30), 0.0f, 1e-3f) << "the stage is still muted";
    conductor->MuteAll();
    EXPECT_NEAR(TurnedOver(deco, 30), 25.0f, 0.05f);
}

TEST_F(ConductorTest, TheTurningSpeedIsAuthored) {
    AddConductor();
    conductor->rotationSpeed = 120.0f;
    engine::SceneObject* deco = AddDecoration();
    conductor->rotateTf = deco;
    Character* a = AddPerformer("A");
    Open();
    a->UpdateCharacter("1");
    // 15 frames are 0.25 s, and 120 degrees per second over 0.25 s gives 30 degrees; at a speed of
    // 50 it would be 12.5.
    EXPECT_NEAR(TurnedOver(deco, 15), 30.0f, 0.05f);
}

// ---- stage-wide controls --------------------------------------------------

TEST_F(ConductorTest, MuteAllMutesEveryoneAndTheSecondCallLiftsItForAll) {
    AddConductor();
    std::vector<Character*> ps{AddPerformer("A"), AddPerformer("B"), AddPerformer("C")};
    Open();
    Sing(ps[0], "1");
    // The calls now meet three states: A singing, B muted on its own, C empty. MuteAll brings them
    // all to one state instead of flipping each, which would leave B audible after the first call.
    ps[1]->Mute();

    conductor->MuteAll();
    EXPECT_TRUE(conductor->isMute);
    for (Character* c : ps)
        EXPECT_FALSE(Audible(c)) << c->characterId;

    conductor->MuteAll();
    EXPECT_FALSE(conductor->isMute);
    for (Character* c : ps)
        EXPECT_TRUE(Audible(c)) << c->characterId;
}

TEST_F(ConductorTest, MuteAllReportsBothTheUnMuteAndTheMuteOfAPerformerMutedOnItsOwn) {
    AddConductor();
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    AddListeningRecorder();
    Open();
    a->UpdateCharacter("1");
    b->UpdateCharacter("3");
    b->Mute();
    Wait(0.2);
    // Remembering how many reports came from the assignments and from B's own mute lets the
    // comparison below look at those MuteAll causes.
    const std::size_t before = Reports().size();

    conductor->MuteAll();

    const std::vector<std::string> all = Reports();
    // B is already muted, yet MuteAll un-mutes it before muting it with the rest, so listeners get
    // two reports for B and one for A. A's report comes first, then B's pair.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::string>{"A/1/Mute", "B/3/UnMute", "B/3/Mute"}));
}

TEST_F(ConductorTest, ThePauseAndMuteAllSwitchesShowWhetherTheyAreOn) {
    AddConductor();
    Character* a = AddPerformer("A");
    auto* pause = t.Create("Pause")->AddComponent<engine::Button>();
    auto* muteAll = t.Create("MuteAll")->AddComponent<engine::Button>();
    conductor->pauseButton = pause;
    conductor->muteAllButton = muteAll;
    Open();
    Sing(a, "1");
    EXPECT_FALSE(pause->ShownOn());
    EXPECT_FALSE(muteAll->ShownOn());

    conductor->TogglePause();
    conductor->MuteAll();
    // The buttons are read after a frame, by the end of which they have to show the conductor's
    // new state.
    t.Step();
    EXPECT_TRUE(pause->ShownOn()) << "paused: the button shows play";
    EXPECT_TRUE(muteAll->ShownOn());

    conductor->TogglePause();
    conductor->MuteAll();
    t.Step();
    EXPECT_FALSE(pause->ShownOn());
    EXPECT_FALSE(muteAll->ShownOn());
}

TEST_F(ConductorTest, WithACueDelayTheRecordStartsAndStopsAsTheSoundIsHeard) {
    AddConductor();
    engine::SceneObject* deco = AddDecoration();
    conductor->rotateTf = deco;
    Character* a = AddPerformer("A");
    Open();
    // A delay of 0.25 s is 15 frames. The first 12 frames (0.2 s) lie inside it and show no turn;
    // 6 more make 18 (0.3 s), past the delay, so the next 30 frames turn the full 25 degrees.
    audio.SetCueDelay(0.25);
    a->UpdateCharacter("1");
    EXPECT_NEAR(TurnedOver(deco, 12), 0.0f, 1e-3f) << "the first 0.2 s are not heard yet";
    TurnedOver(deco, 6);
    EXPECT_NEAR(TurnedOver(deco, 30), 25.0f, 1e-3f) << "heard now: it turns at full speed";
    a->Mute();
    // Stopping lags by the same delay: 12 more frames at 50 degrees per second still turn 10
    // degrees. Another 6 frames carry the record past the delay, and then it stands.
    EXPECT_NEAR(TurnedOver(deco, 12), 10.0f, 1e-3f) << "the music is still heard for 0.25 s";
    TurnedOver(deco, 6);
    EXPECT_NEAR(TurnedOver(deco, 30), 0.0f, 1e-3f);
}

TEST_F(ConductorTest, PauseGameStopsGameTimeButLeavesTheVoicesSounding) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    Sing(c, "1");

    // Unlike TogglePause, this stops game time without holding the voices. Now() can be compared
    // exactly because a time scale of 0 adds nothing to it.
    conductor->PauseGame();
    EXPECT_TRUE(conductor->isPaused);
    EXPECT_EQ(engine::Time::Scale(), 0.0);
    const double frozen = Now();
    Wait(0.5);
    EXPECT_EQ(Now(), frozen);
    EXPECT_TRUE(Singing(c));

    conductor->ResumeGame();
    EXPECT_FALSE(conductor->isPaused);
    EXPECT_EQ(engine::Time::Scale(), 1.0);
    Wait(0.1);
    EXPECT_GT(Now(), frozen);
}

TEST_F(ConductorTest, TogglePausePausesTheVoicesAndResumesThemFromWhereTheyWere) {
    AddConductor();
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    Open();
    a->UpdateCharacter("1");
    b->UpdateCharacter("6");
    Wait(2.5);

    conductor->TogglePause();
    EXPECT_TRUE(conductor->isPaused);
    EXPECT_EQ(engine::Time::Scale(), 0.0);
    EXPECT_FALSE(Singing(a));
    EXPECT_FALSE(Singing(b));
    // The held position is compared exactly: a second of waiting must not move it, and resuming
    // goes on from it instead of starting the clip over. No beat clock exists in this test; with
    // one, a beat could move the voice on resume.
    const double heldA = a->audioSource->PlaybackTime();
    Wait(1.0);
    EXPECT_DOUBLE_EQ(a->audioSource->PlaybackTime(), heldA);

    conductor->TogglePause();
    EXPECT_FALSE(conductor->isPaused);
    EXPECT_EQ(engine::Time::Scale(), 1.0);
    EXPECT_TRUE(Singing(a));
    EXPECT_TRUE(Singing(b));
    EXPECT_DOUBLE_EQ(a->audioSource->PlaybackTime(), heldA);
}

TEST_F(ConductorTest, WhilePausedTheWarmUpWaitsToo) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    c->UpdateCharacter("1");
    Wait(1.0);
    conductor->TogglePause();
    // If paused time counted, these 3 s would finish the warm-up. The running time is 1.0 s before
    // the pause and 1.05 s after it, 2.05 s in all, and the voice sings only after the second
    // part.
    Wait(3.0);
    EXPECT_FALSE(Singing(c));
    conductor->TogglePause();
    Wait(1.05);
    EXPECT_TRUE(Singing(c));
}

TEST_F(ConductorTest, PushAllClearsEveryPerformerWhoseBoxIsOnTheStage) {
    AddConductor();
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    DragHandler* i1 = AddIcon("Icon1", "1");
    DragHandler* i3 = AddIcon("Icon3", "3");
    Open();
    a->UpdateCharacter("1");
    b->UpdateCharacter("3");
    // The performers were assigned directly and not by a drop, so the icons are marked as in use
    // by hand; otherwise PushAll would have no flags to clear.
    i1->isSelected = i3->isSelected = true;

    conductor->PushAll();
    EXPECT_FALSE(i1->isSelected);
    EXPECT_FALSE(i3->isSelected);
    // The icons are free as soon as PushAll returns, while the performers get 0.7 s to finish
    // clearing. An id of "0" means empty.
    Wait(0.7);
    EXPECT_EQ(a->id, "0");
    EXPECT_EQ(b->id, "0");
}

TEST_F(ConductorTest, DarkModeShowsTheDarkBackground) {
    AddConductor();
    auto* bg = t.Create("Background")->AddComponentWith<engine::Image>([](engine::Image& i) {
        i.sprite = make::Sprite("light");
    });
    conductor->background = bg;
    conductor->darkBg = make::Sprite("dark");
    Open();
    conductor->DarkMode();
    EXPECT_EQ(bg->sprite, conductor->darkBg);
}

TEST_F(ConductorTest, HasSpecialComboHoldsFromFourActivePerformersOn) {
    AddConductor();
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(AddPerformer("P" + std::to_string(i))->Object().Root());
    Open();
    // Runs the list through sizes 0 to 5; the answer changes between 3 and 4. Filling the list by
    // hand tests its size alone, not how performers get into it.
    for (std::size_t n = 0; n <= 5; ++n) {
        conductor->activeCharacters.clear();
        for (std::size_t i = 0; i < n; ++i)
            conductor->activeCharacters.emplace_back(objects[i % objects.size()]);
        EXPECT_EQ(conductor->HasSpecialCombo(), n > 3) << n << " entries";
    }
}

TEST_F(ConductorTest, CheckSpecialComboLogsTheSpecialVideoOnlyForACombo) {
    AddConductor();
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back(&AddPerformer("P" + std::to_string(i))->Object());
    Open();
    // Three entries are one short of a combo and log nothing. Adding the fourth makes the second
    // call log its line once.
    conductor->activeCharacters = {objects[0], objects[1], objects[2]};
    conductor->CheckSpecialCombo();
    EXPECT_FALSE(t.Log().Has("Playing special video for special combo!"));
    conductor->activeCharacters.emplace_back(objects[3]);
    conductor->CheckSpecialCombo();
    EXPECT_EQ(t.Log().Count("Playing special video for special combo!"), 1);
}

TEST_F(ConductorTest, SyncAudioPlaybackStartsTheListsStoppedVoicesAndSkipsSilentOnes) {
    AddConductor();
    Character* stopped = AddPerformer("Stopped");
    Character* muted = AddPerformer("Muted");
    Character* empty = AddPerformer("Empty");
    Open();
    Sing(stopped, "1");
    Sing(muted, "3");
    // Stops the voice directly, so the performer still holds an object and is not muted. Such a
    // voice has to start again, while the muted and the empty performer are passed over without a
    // log complaint.
    stopped->audioSource->Stop();
    muted->Mute();
    conductor->activeCharacters = {&stopped->Object(), &muted->Object(), &empty->Object()};

    conductor->SyncAudioPlayback();

    EXPECT_TRUE(Singing(stopped));
    EXPECT_FALSE(Singing(muted));
    EXPECT_FALSE(t.Log().Contains("does not play"));
    EXPECT_FALSE(t.Log().Contains("has no clip"));
}

// ---- beat clock -----------------------------------------------------------

class BeatTest : public ConductorTest {
protected:
    // Set by each test itself; StepToBeat dereferences it, so it has to be set before that call.
    BeatManager* beat = nullptr;

    // Steps until the beat clock takes its next beat; the frame it took it in.
    void StepToBeat() {
        // nextBeatTime moves on when a beat is taken, so a value above the noted one marks the
        // frame. The 10 s limit leaves room for several 2 s beats. A failed ASSERT_TRUE returns
        // from this helper alone, and the calling test goes on.
        const double due = beat->nextBeatTime;
        ASSERT_TRUE(t.StepUntil([&] { return beat->nextBeatTime > due; }, 10.0));
    }
};

TEST_F(BeatTest, AtTheDefault30BeatsPerMinuteTheIntervalIs2Seconds) {
    AddConductor();
    beat = t.Create("BeatManager")->AddComponent<BeatManager>();
    Build();
    // Read before the first frame, because the first beat lies one interval after the clock at
    // which the beat clock starts. 60 s divided by 30 beats gives the 2 s.
    const double clock = audio.OutputTime();
    t.Step();
    EXPECT_FLOAT_EQ(beat->bpm, 30.0f);
    EXPECT_DOUBLE_EQ(beat->beatInterval, 2.0);
    EXPECT_DOUBLE_EQ(beat->nextBeatTime, clock + 2.0);
    Open();
}

TEST_F(BeatTest, AnUnusableTempoIsLoggedAndTheDefaultIsUsed) {
    AddConductor();
    // Dividing 60 s by a tempo of 0 gives no usable interval, so the 2 s of the default must
    // appear instead.
    beat = AddBeatClock(0.0f);
    Open();
    EXPECT_TRUE(t.Log().Contains("[BeatManager] bpm"));
    EXPECT_DOUBLE_EQ(beat->beatInterval, 2.0);
}

TEST_F(BeatTest, OnEveryBeatEveryVoiceRestartsAndEveryPerformerDancesTogether) {
    AddConductor();
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    engine::SceneObject* speaker = t.Create("Speaker");
    auto* loop = speaker->AddComponent<engine::AudioSource>();
    beat = AddBeatClock();
    Open();
    a->UpdateCharacter("3");
    Wait(0.7);
    b->UpdateCharacter("3");
    Wait(2.1);
    // The speaker belongs to no performer, so it shows that a beat restarts other voices too. Its
    // 3 s clip outlasts the 2 s interval and is still sounding when the beat comes.
    loop->SetClip(make::Clip("speaker", 3.0));
    loop->Play();
    Wait(0.4);

    StepToBeat();
    const double since = beat->TimeSinceBeat();
    EXPECT_LT(since, 1.0 / 60.0 + 1e-9) << "taken in the first frame the beat was due";
    for (engine::AudioSource* voice : {a->audioSource.Get(), b->audioSource.Get(), loop}) {
        EXPECT_TRUE(voice->IsPlaying());
        // A beat can fall due between two frames, so a voice restarted in this frame must stand at
        // the time since the beat, not at 0. The tolerance is one sample at 48 kHz.
        EXPECT_NEAR(voice->PlaybackTime(), since, 1.0 / 48000.0) << voice->Object().Name();
    }
    EXPECT_EQ(a->animator->StateTime(), b->animator->StateTime()) << "danced in the same frame";
    EXPECT_EQ(Dance(a), "Sway");
}

TEST_F(BeatTest, MinutesIntoTheAudioClockBeatsStillRestartTheVoicesOnTheBeat) {
    AddConductor();
    Character* a = AddPerformer("A");
    beat = AddBeatClock();
    Open();
    // 240 s hold 120 beats of 2 s, so an error growing with the clock or with the number of beats
    // would show against the one-sample tolerance below.
    Wait(240.0);  // four minutes of audio clock
    a->UpdateCharacter("6");
    Wait(2.1);

    for (int i = 0; i < 3; ++i) {
        StepToBeat();
        EXPECT_LT(beat->TimeSinceBeat(), 1.0 / 60.0 + 1e-9);
        EXPECT_NEAR(a->audioSource->PlaybackTime(), beat->TimeSinceBeat(), 1.0 / 48000.0);
    }
    // One task left behind per beat would have piled up to more than a hundred by now.
    EXPECT_TRUE(t->Tasks().Count() < 3u) << "no beat is left waiting";
}

TEST_F(BeatTest, ABeatInAPauseNeverWakesAPausedVoiceAndWaitsForTheResume) {
    AddConductor();
    Character* a = AddPerformer("A");
    beat = AddBeatClock();
    Open();
    Sing(a, "6");
    conductor->TogglePause();
    const double held = a->audioSource->PlaybackTime();

    // Beats follow the audio clock and still fall due while game time stands. Restarting the voice
    // on one of them would make a paused stage sound and lose the held position.
    Wait(5.0);  // two beats fall in the pause
    EXPECT_FALSE(Singing(a));
    EXPECT_DOUBLE_EQ(a->audioSource->PlaybackTime(), held);

    conductor->TogglePause();
    t.Step();
    EXPECT_TRUE(Singing(a));
    // One frame after the resume must be enough to bring the voice into phase, so the tolerance is
    // a frame plus a sample.
    EXPECT_NEAR(a->audioSource->PlaybackTime(), beat->TimeSinceBeat(), 1.0 / 60.0 + 1.0 / 48000.0)
        << "the beats that waited out the pause put the voice back on the beat";
}

TEST_F(BeatTest, AtMostOneBeatIsTakenPerFrame) {
    AddConductor();
    beat = AddBeatClock();
    Open();
    const double first = beat->nextBeatTime;
    t.SetFrameTime(7.0);  // one long frame: three beats overdue after it
    t.Step();
    // Short frames return here; with 7 s frames, beats would fall due faster than one per frame
    // could clear them. The long step leaves its beats untaken, the next three frames take one
    // each, and the fourth finds none due.
    t.SetFrameTime(1.0 / 60.0);
    t.Step();
    EXPECT_DOUBLE_EQ(beat->nextBeatTime, first + 2.0);
    t.Step();
    EXPECT_DOUBLE_EQ(beat->nextBeatTime, first + 4.0);
    t.Step();
    EXPECT_DOUBLE_EQ(beat->nextBeatTime, first + 6.0);
    t.Step();
    EXPECT_DOUBLE_EQ(beat->nextBeatTime, first + 6.0) << "caught up";
}

TEST_F(BeatTest, PlayAllAudioOnBeatRestartsOnTheComingBeatWithoutMovingTheClock) {
    AddConductor();
    Character* a = AddPerformer("A");
    beat = AddBeatClock();
    Open();
    Sing(a, "6");
    Wait(0.5);
    const double due = beat->nextBeatTime;
    // Measures the rest of the bar, so that the wait below can end 0.05 s before the beat. The
    // assertion keeps that wait above 0.05 s.
    const double left = due - audio.OutputTime();
    ASSERT_GT(left, 0.1);

    beat->PlayAllAudioOnBeat();
    EXPECT_DOUBLE_EQ(beat->nextBeatTime, due);
    const double positionBefore = a->audioSource->PlaybackTime();
    Wait(left - 0.05);
    EXPECT_GT(a->audioSource->PlaybackTime(), positionBefore) << "nothing restarted early";
}

TEST_F(BeatTest, MutedAndEmptyVoicesAreLeftAloneByTheBeatWithoutWarnings) {
    AddConductor();
    Character* muted = AddPerformer("Muted");
    Character* empty = AddPerformer("Empty");
    beat = AddBeatClock();
    Open();
    Sing(muted, "6");
    muted->Mute();
    const double held = muted->audioSource->PlaybackTime();
    // 4.5 s span at least two beats of 2 s, and the muted voice must keep its exact position
    // through them.
    Wait(4.5);
    EXPECT_DOUBLE_EQ(muted->audioSource->PlaybackTime(), held);
    EXPECT_FALSE(Singing(empty));
    EXPECT_FALSE(t.Log().Contains("does not play"));
    EXPECT_FALSE(t.Log().Contains("has no clip"));
    EXPECT_FALSE(t.Log().Contains("no controller to play")) << "the empty one stands still";
}

TEST_F(BeatTest, ANewVoiceEntersOnTheBeatGrid) {
    AddConductor();
    Character* a = AddPerformer("A");
    beat = AddBeatClock();
    Open();
    // Puts the assignment off the grid, so that the warm-up does not end on a beat. The voice then
    // has to begin inside its clip: if the last beat was 0.37 s ago, at 0.37 s.
    Wait(0.37);
    a->UpdateCharacter("6");
    ASSERT_TRUE(t.StepUntil([&] { return Singing(a); }, 3.0));
    EXPECT_NEAR(a->audioSource->PlaybackTime(), beat->TimeSinceBeat(), 1.0 / 48000.0);
    EXPECT_GT(a->audioSource->PlaybackTime(), 0.1)
        << "it did not start at its beginning off the beat";
}

TEST_F(BeatTest, AnUnMutedVoiceRejoinsTheBeatGridAtItsCurrentPhase) {
    // Muted for part of a bar, then back: it sings where the beat grid is,
    // not where it stopped.
    AddConductor();
    Character* a = AddPerformer("A");
    Character* b = AddPerformer("B");
    beat = AddBeatClock();
    Open();
    Sing(a, "6");
    Sing(b, "6");
    StepToBeat();
    Wait(0.2);
    a->Mute();
    Wait(0.3);
    conductor->MuteAll();  // B through the stage-wide control
    Wait(0.77);
    // About 0.2 + 0.3 + 0.77 = 1.27 s of the 2 s bar are gone. The positions are read right after
    // the second MuteAll with no frame between, so un-muting itself must bring both voices into
    // phase, not a later beat.
    ASSERT_GT(beat->nextBeatTime - audio.OutputTime(), 0.1) << "still in the bar";
    conductor->MuteAll();
    ASSERT_TRUE(Singing(a));
    ASSERT_TRUE(Singing(b));
    for (const Character* c : {a, b})
        EXPECT_NEAR(c->audioSource->PlaybackTime(), beat->TimeSinceBeat(), 1.0 / 48000.0)
            << c->characterId;
}

TEST_F(BeatTest, WithACueDelayTheBeatsDancesWaitForItsSoundToBeHeard) {
    AddConductor();
    Character* a = AddPerformer("A");
    beat = AddBeatClock();
    Open();
    audio.SetCueDelay(0.1);
    Sing(a, "3");
    const double due = beat->nextBeatTime;
    ASSERT_TRUE(t.StepUntil([&] { return beat->nextBeatTime > due; }, 3.0));
    EXPECT_NEAR(a->audioSource->PlaybackTime(), beat->TimeSinceBeat(), 1.0 / 48000.0)
        << "the voice restarts on the beat itself";
    const double restartedAt = audio.OutputTime();
    const double stateTime = a->animator->StateTime();
    // A state time that falls back shows that the dance has started over. The delay of 0.1 s is
    // six frames, and the tolerance of one frame is there because the change is seen at frame
    // steps.
    ASSERT_TRUE(t.StepUntil([&] { return a->animator->StateTime() < stateTime; }, 1.0));
    EXPECT_NEAR(audio.OutputTime() - restartedAt, 0.1, 1.0 / 60.0 + 1e-6)
        << "the dance follows 0.1 s later, when the beat reaches the ears";
}

TEST_F(BeatTest, AThresholdMinusOneObjectDancesOnceAndThenOnlyOnTheBeat) {
    AddConductor();
    Character* a = AddPerformer("A");
    beat = AddBeatClock();
    Open();
    a->UpdateCharacter("2");
    Wait(2.1);  // the single automatic dance is behind

    int offBeat = 0;
    int onBeat = 0;
    // 360 frames are 6 s, which hold three beats of 2 s.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        const double due = beat->nextBeatTime;
        // CountDances steps the frame, so it has to stand between the two readings of
        // nextBeatTime. If the value changed, this frame took a beat and its dance counts as on
        // the beat.
        const int danced = CountDances(a, 1);
        const bool beatTaken = beat->nextBeatTime > due;
        (beatTaken ? onBeat : offBeat) += danced;
    }
    EXPECT_EQ(offBeat, 0);
    EXPECT_EQ(onBeat, 3);
}

}  // namespace
}  // namespace KAV::stagetest
