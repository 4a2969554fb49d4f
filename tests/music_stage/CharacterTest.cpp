/*
 * Drives performers through assignment, warm-up, singing, dancing, hover, removal, mute and solo,
 * and reads the outcome from their fields, their voice, the log and the recorder's reports. A
 * typical test adds a conductor, performers and icons, calls Open(), assigns an object with
 * UpdateCharacter and lets time pass before it checks sound or dances. The order matters because
 * an assignment works in two stages: sprite and threshold change at once, while clip, controller
 * and dance list follow when the warm-up ends. Object ids stand for cases, with "0" as the empty
 * performer and "1" as a bright loop with two dances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "StageFixture.h"

namespace KAV::stagetest {
namespace {

class CharacterTest : public StageTest {
protected:
    // Assigns and waits out the warm-up, so the performer sings.
    void Sing(Character* c, const std::string& id) {
        // Needs AddConductor() beforehand, since the wait is read from the conductor. The extra
        // 0.05 s carries the scene past the frame in which the warm-up ends.
        c->UpdateCharacter(id);
        Wait(conductor->waitTime + 0.05);
    }
};

// ---- creation and initialisation ------------------------------------------

TEST_F(CharacterTest, APerformerTakesItsPartsAndItsObjectsNameAsIdentity) {
    AddConductor();
    Character* named = AddPerformer("Singer");
    Character* authored = AddPerformer("Other");
    // A value set before Open() is kept, while the performer whose characterId was left alone
    // takes the name of its object.
    authored->characterId = "guitar";  // as a scene file sets it before creation
    Open();

    EXPECT_EQ(named->characterId, "Singer");
    EXPECT_EQ(authored->characterId, "guitar");
    EXPECT_TRUE(named->animator);
    EXPECT_TRUE(named->audioSource);
    EXPECT_TRUE(named->spriteRenderer);
    ASSERT_TRUE(named->tipMenu);
    EXPECT_EQ(named->tipMenu->Name(), "TipMenu");
}

TEST_F(CharacterTest, InitTakesTheHoverLookAndTheStartingLookAFifthOfASecondAfterTheStart) {
    AddConductor();
    Character* c = AddPerformer("P", "1");
    // Build() and a single Step() replace Open() here, because the check needs the moment before
    // Init has run. Open() already leads past it: the next test finds Init's log line directly
    // afterwards.
    Build();
    t.Step();
    EXPECT_EQ(c->selectedSprite, nullptr);
    t.StepFor(0.2);

    EXPECT_EQ(c->selectedSprite, version.so->sprite_selected);
    EXPECT_EQ(c->spriteRenderer->sprite, version["1"].sprite_normal);
    EXPECT_EQ(c->musicObjectData, &version["1"]);
    EXPECT_FLOAT_EQ(c->threshold, version["1"].threshold);
    Open();
}

TEST_F(CharacterTest, WithoutAConductorInitLogsAndLeavesThePerformerAlone) {
    Character* c = AddPerformer("P", "1");
    Open();
    EXPECT_TRUE(t.Log().Contains("舞台没有选定的版本"));
    EXPECT_EQ(c->musicObjectData, nullptr);
    // Three seconds outlast the warm-up of about two, so a clip that merely started late would be
    // noticed too.
    Wait(3.0);
    EXPECT_FALSE(Singing(c));
}

// ---- assignment -----------------------------------------------------------

TEST_F(CharacterTest, AnAssignmentShowsTheNewLookAtOnceButTheClipStartsOnlyAfterTheWarmUp) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();

    c->UpdateCharacter("1");
    EXPECT_EQ(c->spriteRenderer->sprite, version["1"].sprite_normal);
    EXPECT_EQ(c->animator->controller, nullptr);
    EXPECT_FALSE(Singing(c));
    EXPECT_FLOAT_EQ(c->threshold, version["1"].threshold);

    // The waits enclose the end of the warm-up. At 1.9 s plus three frames nothing may have
    // started, and 0.15 s later clip, loop flag, controller and dance list must all be in place.
    Wait(1.9);
    EXPECT_FALSE(Singing(c)) << "still warming up";
    EXPECT_EQ(c->animator->controller, nullptr);
    EXPECT_EQ(CountDances(c, 3), 0);

    Wait(0.15);
    EXPECT_TRUE(Singing(c));
    EXPECT_TRUE(c->audioSource->Loop());
    EXPECT_EQ(Voice(c), version["1"].audioClips[0].get());
    EXPECT_EQ(c->animator->controller, version["1"].animatorController);
    EXPECT_EQ(c->animationClips, version["1"].animationClips);
}

TEST_F(CharacterTest, AssignmentLeavesThePerformerAudibleAndClearsHoverAndTheAutomaticDance) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    // Hover, mute and isStart are set first so that the assignment has something to undo; on a
    // fresh performer the checks below could pass without any reset.
    c->UpdateSprite(true);
    c->Mute();
    c->isStart = true;

    c->UpdateCharacter("1");

    EXPECT_TRUE(Audible(c));
    EXPECT_TRUE(c->animator->Enabled());
    EXPECT_FALSE(c->isSelecting);
    EXPECT_FALSE(c->isStart);
}

TEST_F(CharacterTest, AssigningAndEmptyingWithinTheWarmUpTakesTheIdleControllerAndPlaysNothing) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();

    c->UpdateCharacter("1");
    // Each assignment starts a swap of its own. The first is due at about 2.0 s and the second at
    // about 2.5 s, so the check at 0.5 + 1.6 = 2.1 s sees the work of the first alone. It has to
    // read the id when it wakes; one remembered from the start would make the emptied performer
    // sing "1".
    Wait(0.5);
    c->UpdateCharacter("0");
    EXPECT_EQ(c->spriteRenderer->sprite, version["0"].sprite_normal);
    EXPECT_FLOAT_EQ(c->threshold, 0.0f);

    Wait(1.6);  // the first swap wakes, on the id held now
    EXPECT_EQ(c->animator->controller, version["0"].animatorController);
    EXPECT_EQ(c->animationClips, version["0"].animationClips);
    EXPECT_FALSE(Singing(c));
    EXPECT_EQ(Voice(c), nullptr);
}

TEST_F(CharacterTest, TwoAssignmentsWithinTheWarmUpPlayTheClipDrawnLast) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();

    c->UpdateCharacter("3");
    // With the same spacing as above, 2.1 s shows the first swap and 2.6 s the second. Both draws
    // must land on audioClips[0] of "6", so the test would become random if that entry gained a
    // second clip.
    Wait(0.5);
    c->UpdateCharacter("6");

    Wait(1.6);  // the first swap wakes and draws from the id held now
    EXPECT_TRUE(Singing(c));
    EXPECT_EQ(Voice(c), version["6"].audioClips[0].get());
    EXPECT_EQ(c->animator->controller, version["6"].animatorController);

    Wait(0.5);  // the second swap draws again
    EXPECT_TRUE(Singing(c));
    EXPECT_EQ(Voice(c), version["6"].audioClips[0].get());
}

TEST_F(CharacterTest, AnIdMissingFromTheVersionLeavesAClearLineAndASilentPerformer) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();

    c->UpdateCharacter("404");
    // Waiting out the warm-up shows that the pending swap also copes with a performer whose
    // musicObjectData is null.
    Wait(2.1);

    EXPECT_TRUE(t.Log().Contains("版本中没有音乐对象 404"));
    EXPECT_EQ(c->musicObjectData, nullptr);
    EXPECT_FALSE(Singing(c));
    EXPECT_EQ(c->animator->controller, nullptr);
}

TEST_F(CharacterTest, AnObjectWithoutClipsDancesSilentlyAndOneWithoutDancesSingsStill) {
    AddConductor();
    Character* silent = AddPerformer("Silent");
    Character* still = AddPerformer("Still");
    Open();

    silent->UpdateCharacter("5");
    still->UpdateCharacter("6");
    Wait(2.05);
    EXPECT_FALSE(Singing(silent));
    EXPECT_EQ(Dance(silent), "Twirl");
    EXPECT_TRUE(Singing(still));
    EXPECT_EQ(CountDances(still, 120), 0);
}

// ---- dancing --------------------------------------------------------------

TEST_F(CharacterTest, AThresholdMinusOneObjectDancesExactlyOnceAfterItsWarmUp) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();

    c->UpdateCharacter("2");
    // About two of the six seconds are warm-up, which leaves some four in which an unwanted second
    // dance would be counted. The dance sets isStart, and that blocks a repeat until
    // UpdateCharacter clears it again.
    EXPECT_EQ(CountDances(c, 60 * 6), 1);
    EXPECT_EQ(Dance(c), "Spin");
    EXPECT_TRUE(c->isStart);

    c->UpdateCharacter("2");  // a new assignment allows one more
    EXPECT_EQ(CountDances(c, 60 * 3), 1);
}

TEST_F(CharacterTest, ASoundTriggeredDanceNeedsTheLevelStrictlyAboveTheThreshold) {
    struct Case {
        const char* id;
        float sensitivity;
        bool dances;
    };
    AddConductor();
    const std::vector<Case> cases = {
        {"4", 1.0f, false},   // a silent voice: level 0 equals threshold 0
        {"1", 1.0f, true},    // bright: far above 0.001
        {"1", 0.05f, false},  // the same level scaled below the threshold
    };
    std::vector<Character*> performers;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        performers.push_back(AddPerformer("P" + std::to_string(i)));
        performers.back()->sensitivity = cases[i].sensitivity;
    }
    Open();
    for (std::size_t i = 0; i < cases.size(); ++i)
        performers[i]->UpdateCharacter(cases[i].id);
    Wait(2.05);

    // Every CountDances call steps the shared scene by a frame, so 120 rounds over three
    // performers run 360 frames. The performers live in one scene and therefore differ only in
    // object and sensitivity.
    std::vector<int> dances(cases.size(), 0);
    for (int frame = 0; frame < 120; ++frame)
        for (std::size_t i = 0; i < cases.size(); ++i)
            dances[i] += CountDances(performers[i], 1);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(dances[i] > 0, cases[i].dances)
            << "object " << cases[i].id << " at sensitivity " << cases[i].sensitivity;
}

TEST_F(CharacterTest, SoundTriggeredDancesKeepTheObjectsIntervalApart) {
    AddConductor();
    Character* c = AddPerformer("P");
    // The performer's own idle interval is another value: the sound rule
    // reads the music object's.
    c->duration = 2.5f;
    Open();
    Sing(c, "1");
    // Proves that the assignment did not copy the object's interval into the performer, so the two
    // values really differ while the gaps are measured.
    ASSERT_FLOAT_EQ(c->duration, 2.5f);

    // Stepping one frame at a time lets Now() date each dance to its frame. Four dances are
    // required below: at the performer's own 2.5 s, five seconds would hold three at most, at 0,
    // 2.5 and 5 s, so reading the wrong interval fails.
    std::vector<double> times;
    for (int frame = 0; frame < 60 * 5; ++frame)
        if (CountDances(c, 1) > 0)
            times.push_back(Now());

    ASSERT_GE(times.size(), 4u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], version["1"].duration - 1e-4);
    EXPECT_LE(times[1] - times[0], version["1"].duration + 0.05) << "dances as soon as it may";
}

TEST_F(CharacterTest, DancesAreDrawnFromAllOfTheObjectsDances) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    Sing(c, "1");
    std::vector<std::string> danced;
    // Twelve seconds gather enough draws for both names to turn up; the minimum of eight makes
    // sure the search below does not judge a nearly empty list.
    for (int frame = 0; frame < 60 * 12; ++frame)
        if (CountDances(c, 1) > 0)
            danced.push_back(Dance(c));
    ASSERT_GE(danced.size(), 8u);
    for (const char* dance : {"Jump", "Wave"})
        EXPECT_NE(std::find(danced.begin(), danced.end(), dance), danced.end()) << dance;
}

TEST_F(CharacterTest, TheWarmUpDrawsItsLoopFromAllOfTheObjectsLoops) {
    AddConductor();
    std::vector<Character*> performers;
    // Each performer draws once, so eight of them stand in for eight draws. If both loops are
    // equally likely, all eight agree in 2 of 256 cases. The sum of 8 further down also rules out
    // a voice with no clip or a foreign one.
    for (int i = 0; i < 8; ++i)
        performers.push_back(AddPerformer("P" + std::to_string(i)));
    Open();
    for (Character* c : performers)
        c->UpdateCharacter("3");
    Wait(2.1);
    int first = 0;
    int second = 0;
    for (const Character* c : performers) {
        first += Voice(c) == version["3"].audioClips[0].get() ? 1 : 0;
        second += Voice(c) == version["3"].audioClips[1].get() ? 1 : 0;
    }
    EXPECT_EQ(first + second, 8);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
}

TEST_F(CharacterTest, NeitherRuleDancesWhileHovered) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    Sing(c, "1");
    // The flag is set directly because UpdateSprite(true) would also take the controller away, and
    // then the missing dances could not be put down to the hover alone.
    c->isSelecting = true;
    EXPECT_EQ(CountDances(c, 120), 0);
}

TEST_F(CharacterTest, AnEmptyPerformerStandsStillUntilAHoverEndsOnIt) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    EXPECT_EQ(c->animator->controller, nullptr);
    EXPECT_EQ(CountDances(c, 60 * 4), 0);

    // Ending a hover is what hands out the idle controller, even if none was begun. Four seconds
    // then exceed the longest idle interval of 3 s, so at least one dance must fall into them.
    c->UpdateSprite(false);
    EXPECT_EQ(c->animator->controller, version["0"].animatorController);
    EXPECT_GE(CountDances(c, 60 * 4), 1);
    EXPECT_EQ(Dance(c), "Hop");
    EXPECT_GE(c->duration, 0.5f);
    EXPECT_LE(c->duration, 3.0f);
}

TEST_F(CharacterTest, AfterARemovalTheIdleDancesAreThoseOfTheEmptyEntry) {
    AddConductor();
    Character* c = AddPerformer("P");
    // PushThis empties a performer only if an icon carries its id; without this one the removal
    // would not start.
    AddIcon("Icon1", "1");
    Open();
    Sing(c, "1");
    c->PushThis();
    Wait(0.6);
    EXPECT_EQ(c->id, "0");
    EXPECT_EQ(c->animationClips, version["0"].animationClips);

    // The hover and its end start the idle dancing. A dance left over from object "1" would now be
    // asked of the idle controller, which is why both the dance name and the log are checked.
    c->UpdateSprite(true);
    c->UpdateSprite(false);
    EXPECT_GE(CountDances(c, 60 * 4), 1);
    EXPECT_EQ(Dance(c), "Hop");
    EXPECT_FALSE(t.Log().Contains("has no state"));
}

TEST_F(CharacterTest, TheIdleRuleDrawsANewIntervalAfterEachIdleDance) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    c->UpdateSprite(false);

    std::vector<double> times;
    std::vector<float> intervals;
    for (int frame = 0; frame < 60 * 12; ++frame)
        if (CountDances(c, 1) > 0) {
            times.push_back(Now());
            // Read right after a dance, duration already holds the interval drawn for the next
            // one. That is why the gap between times[i - 1] and times[i] is compared with
            // intervals[i - 1] and not with intervals[i].
            intervals.push_back(c->duration);
        }
    ASSERT_GE(times.size(), 3u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], intervals[i - 1] - 1e-4);
        // The idle dance can only start on a frame, so it may come up to one frame late; 0.02 s is
        // slightly more than a frame at 60 per second.
        EXPECT_LE(times[i] - times[i - 1], intervals[i - 1] + 0.02);
    }
    // Each dance drew its own interval from 0.5 to 3 s: none kept the
    // authored 1 s, and no two draws came out the same.
    for (float interval : intervals) {
        EXPECT_NE(interval, 1.0f);
        EXPECT_GE(interval, 0.5f);
        EXPECT_LE(interval, 3.0f);
    }
    std::vector<float> distinct = intervals;
    std::sort(distinct.begin(), distinct.end());
    // std::unique only removes equal neighbours, hence the sort before it. It returns the end
    // exactly when no two intervals are equal.
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
}

// ---- treble level ---------------------------------------------------------

TEST_F(CharacterTest, TheTrebleLevelIsTheMeanOfBins180To255) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    struct Case {
        const char* what;
        int from;
        float value;
        float level;
    };
    // The band has 256 - 180 = 76 bins. The last case fills the 38 bins from 218 with 2.0, which
    // gives 76 / 76 = 1.0, the same mean as the full band at 1.0. The second case fills bins 0 to
    // 179 and must read 0, so a band starting one bin too low would show.
    for (const Case& k :
         {Case{"silence", 0, 0.0f, 0.0f}, Case{"below the band only", 0, 1.0f, 0.0f},
          Case{"the whole band", 180, 1.0f, 1.0f}, Case{"half the band", 218, 2.0f, 1.0f}}) {
        // The spectrum is written and evaluated without a step in between, as a frame of the
        // running scene could replace the values.
        c->spectrumData.fill(0.0f);
        const int to = k.from == 0 ? 180 : 256;
        for (int i = k.from; i < to; ++i)
            c->spectrumData[static_cast<std::size_t>(i)] = k.value;
        EXPECT_FLOAT_EQ(c->CalculateHighFrequencyAverage(), k.level) << k.what;
    }
}

TEST_F(CharacterTest, AnEmptyBandHasNoLevelAndNeverStartsADance) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    // Starting at 256 leaves no bins, so the mean is 0 / 0, a NaN. Comparing a NaN with a
    // threshold is false, which keeps even the bright object "1" from dancing.
    c->highFrequencyRangeStart = 256;
    EXPECT_TRUE(std::isnan(c->CalculateHighFrequencyAverage()));
    Sing(c, "1");
    EXPECT_EQ(CountDances(c, 120), 0);
}

TEST_F(CharacterTest, TheBrightFixtureLoopReallyReadsAsTreble) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    Sing(c, "1");
    t.Step();
    // Guards the fixture that the dance tests rest on. The level must beat the threshold of 0.001
    // at full sensitivity, yet stay below 0.02 so that the case with sensitivity 0.05 fails it:
    // 0.02 * 0.05 = 0.001.
    EXPECT_GT(c->CalculateHighFrequencyAverage(), 0.01f);
}

// ---- hover ----------------------------------------------------------------

TEST_F(CharacterTest, HoverShowsTheSelectedLookWithoutControllerAndLeavingGivesTheIdleOne) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();

    c->UpdateSprite(true);
    EXPECT_TRUE(t.Log().Has("UpdateSprite: True"));
    EXPECT_TRUE(c->isSelecting);
    EXPECT_EQ(c->spriteRenderer->sprite, version.so->sprite_selected);
    EXPECT_EQ(c->animator->controller, nullptr);

    // The performer holds no object, so leaving it returns the look and controller of entry "0".
    c->UpdateSprite(false);
    EXPECT_TRUE(t.Log().Has("UpdateSprite: False"));
    EXPECT_FALSE(c->isSelecting);
    EXPECT_EQ(c->spriteRenderer->sprite, version["0"].sprite_normal);
    EXPECT_EQ(c->animator->controller, version["0"].animatorController);
}

// ---- tip menu and removal -------------------------------------------------

TEST_F(CharacterTest, TheTipMenuIsVisibleExactlyWhileThePerformerHoldsAnObject) {
    AddConductor();
    Character* c = AddPerformer("P");
    DragHandler* icon = AddIcon("Icon1", "1");
    Open();
    EXPECT_FALSE(c->tipMenu->ActiveSelf());

    c->UpdateCharacter("1");
    // Marked by hand, because UpdateCharacter is called directly and no drag has taken place.
    icon->isSelected = true;
    t.Step();
    EXPECT_TRUE(c->tipMenu->ActiveSelf()) << "already while warming up";

    c->PushThis();
    // The id changes when the sink reaches its bottom after about 0.3 s: at 0.25 s the performer
    // still holds its object and the menu stays, at 0.35 s both are gone.
    Wait(0.25);
    EXPECT_TRUE(c->tipMenu->ActiveSelf());
    Wait(0.1);
    EXPECT_EQ(c->id, "0");
    EXPECT_FALSE(c->tipMenu->ActiveSelf());
}

TEST_F(CharacterTest, TappingAPerformerFreesItsMusicBoxAndEmptiesItAtTheBottomOfTheSink) {
    AddConductor();
    Character* c = AddPerformer("P", "0", glm::vec3(3.0f, 1.0f, 0.0f));
    DragHandler* icon = AddIcon("Icon1", "1");
    Open();
    Sing(c, "1");
    icon->isSelected = true;

    // The tap frees the icon immediately but leaves the id alone until the bottom, so for about
    // 0.3 s the box can be chosen again while the performer is still on its way down.
    c->OnPointerDown(engine::PointerEvent{});
    EXPECT_FALSE(icon->isSelected) << "free at once";
    EXPECT_EQ(c->id, "1");

    // The sink covers 5 units in about 0.3 s. From a height of 1, half the time gives 1 - 2.5 =
    // -1.5 and 0.31 s gives about -4; the tolerances allow for the frame on which the check falls.
    Wait(0.15);
    EXPECT_NEAR(c->Object().Position().y, 1.0f - 2.5f, 0.2f) << "half-way down";
    Wait(0.16);
    EXPECT_EQ(c->id, "0");
    EXPECT_FALSE(Singing(c));
    EXPECT_NEAR(c->Object().Position().y, 1.0f - 5.0f, 0.5f) << "at the bottom";

    Wait(0.25);
    // The performer returns to its x but not exactly to its height: it may come to rest up to 0.5
    // above or below the old one, here between 0.5 and 1.5.
    const glm::vec3 rest = c->Object().Position();
    EXPECT_FLOAT_EQ(rest.x, 3.0f);
    EXPECT_GE(rest.y, 0.5f);
    EXPECT_LE(rest.y, 1.5f);
}

TEST_F(CharacterTest, AfterARemovalTheHeightIsClampedTo0To1_5) {
    struct Case {
        float start;
        float lowest;
        float highest;
    };
    // Bounds are the start plus or minus 0.5, then clamped. From 2.0 the range 1.5 to 2.5
    // collapses to 1.5, from -1.0 the range -1.5 to -0.5 becomes 0, and from 1.2 the range 0.7 to
    // 1.7 is cut at 1.5.
    const std::vector<Case> cases = {
        {2.0f, 1.5f, 1.5f}, {-1.0f, 0.0f, 0.0f}, {0.75f, 0.25f, 1.25f}, {1.2f, 0.7f, 1.5f}};
    AddConductor();
    std::vector<Character*> performers;
    for (std::size_t i = 0; i < cases.size(); ++i)
        performers.push_back(
            AddPerformer("P" + std::to_string(i), "0", glm::vec3(0.0f, cases[i].start, 0.0f)));
    AddIcon("Icon", "1");
    Open();
    for (Character* c : performers) {
        c->UpdateCharacter("1");
        // Removal is started during the warm-up, so it does not depend on the performer singing.
        // One icon serves the four of them, since they all hold "1".
        c->PushThis();
    }
    Wait(0.7);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const float y = performers[i]->Object().Position().y;
        EXPECT_GE(y, cases[i].lowest) << "from " << cases[i].start;
        EXPECT_LE(y, cases[i].highest) << "from " << cases[i].start;
    }
}

TEST_F(CharacterTest, TappingAnEmptyPerformerOrOneWhoseBoxIsNotOnTheStageDoesNothing) {
    AddConductor();
    Character* empty = AddPerformer("Empty");
    Character* orphan = AddPerformer("Orphan");
    AddIcon("Icon1", "1");
    Open();
    orphan->UpdateCharacter("6");
    Wait(2.1);
    // Counted after the warm-up, when its swap is over, so that a task ending by itself cannot
    // hide a sink that PushThis should not have started.
    const std::size_t tasks = t->Tasks().Count();

    empty->PushThis();
    orphan->PushThis();

    EXPECT_EQ(t->Tasks().Count(), tasks);
    Wait(1.0);
    EXPECT_EQ(orphan->id, "6");
    EXPECT_TRUE(Singing(orphan));
}

TEST_F(CharacterTest, TwoIconsWithThePerformersIdStartTwoSinks) {
    AddConductor();
    Character* c = AddPerformer("P");
    DragHandler* first = AddIcon("IconA", "1");
    DragHandler* second = AddIcon("IconB", "1");
    DragHandler* other = AddIcon("IconC", "3");
    Open();
    Sing(c, "1");
    first->isSelected = second->isSelected = other->isSelected = true;
    const std::size_t tasks = t->Tasks().Count();

    c->PushThis();

    // One task is started per icon with a matching id, so two run side by side on the same
    // performer. The icon of "3" stays selected, and emptying the performer twice still ends at
    // "0".
    EXPECT_EQ(t->Tasks().Count(), tasks + 2);
    EXPECT_FALSE(first->isSelected);
    EXPECT_FALSE(second->isSelected);
    EXPECT_TRUE(other->isSelected);
    Wait(0.7);
    EXPECT_EQ(c->id, "0");
}

// ---- mute and solo --------------------------------------------------------

TEST_F(CharacterTest, MuteSilencesAndFreezesAndMuteCancelUndoesItBothIdempotent) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    Sing(c, "1");

    // Muting does not discard the voice: Singing turns false, yet MuteCancel alone brings it back
    // without a new assignment. The doubled calls would expose a toggle or a counter behind either
    // method.
    c->Mute();
    c->Mute();
    EXPECT_FALSE(Audible(c));
    EXPECT_FALSE(c->animator->Enabled());
    EXPECT_FALSE(Singing(c));

    c->MuteCancel();
    c->MuteCancel();
    EXPECT_TRUE(Audible(c));
    EXPECT_TRUE(c->animator->Enabled());
    EXPECT_TRUE(Singing(c)) << "the voice goes on from where it was";

    c->MuteToggle();
    EXPECT_FALSE(Audible(c));
    c->MuteToggle();
    EXPECT_TRUE(Audible(c));
}

TEST_F(CharacterTest, AVoiceMutedDuringItsWarmUpKeepsItsClipWithoutAWarning) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    c->UpdateCharacter("1");
    c->Mute();
    Wait(2.1);

    // The swap still hands over the clip but must not try to play it on a disabled voice, which
    // would leave the warning searched for below.
    EXPECT_EQ(Voice(c), version["1"].audioClips[0].get());
    EXPECT_FALSE(Singing(c));
    EXPECT_FALSE(t.Log().Contains("is disabled; it does not play"));
}

// Builds a stage of performers named A, B, C and so on, one for each id, and waits out their
// warm-up. Audibility() writes one letter per performer in that order, 'o' for audible and 'x' for
// muted, so "oxxx" means that only A is heard.
class SoloTest : public CharacterTest {
protected:
    std::vector<Character*> performers;
    void SetUpStage(const std::vector<std::string>& ids) {
        AddConductor();
        for (std::size_t i = 0; i < ids.size(); ++i)
            performers.push_back(AddPerformer(std::string(1, static_cast<char>('A' + i))));
        Open();
        for (std::size_t i = 0; i < ids.size(); ++i)
            performers[i]->UpdateCharacter(ids[i]);
        Wait(2.1);
    }
    std::string Audibility() const {
        std::string s;
        for (const Character* c : performers)
            s += Audible(c) ? 'o' : 'x';
        return s;
    }
};

TEST_F(SoloTest, TheFirstPressMutesTheOthersAndTheSecondLeavesTheFirstOtherAudible) {
    // Four different ids and no "0", because the toggle passes over empty performers and those
    // sharing the presser's id.
    SetUpStage({"1", "3", "6", "4"});
    Character* a = performers[0];

    a->MuteOtherToggle();
    EXPECT_EQ(Audibility(), "oxxx");

    a->MuteOtherToggle();
    EXPECT_EQ(Audibility(), "ooxx")
        << "the inner pass un-mutes B, C, D; the outer pass mutes C, D again";
}

TEST_F(SoloTest, TheTipMenuSwitchesShowMuteAndSolo) {
    AddConductor();
    std::vector<engine::Button*> mutes;
    std::vector<engine::Button*> solos;
    for (const char* name : {"A", "B", "C"}) {
        Character* c = AddPerformer(name);
        mutes.push_back(t.Create(std::string(name) + "Mute", c->Object().Root())
                            ->AddComponent<engine::Button>());
        solos.push_back(t.Create(std::string(name) + "Solo", c->Object().Root())
                            ->AddComponent<engine::Button>());
        c->muteButton = mutes.back();
        c->soloButton = solos.back();
        performers.push_back(c);
    }
    Open();
    for (std::size_t i = 0; i < performers.size(); ++i)
        performers[i]->UpdateCharacter(i == 2 ? "0" : std::to_string(i + 1));
    Wait(2.1);
    const auto shown = [&] {
        std::string s;
        // Two characters per performer, mute then solo: "-SM---" reads as A soloed, B muted and C
        // with neither switch on.
        for (std::size_t i = 0; i < performers.size(); ++i)
            s += std::string(mutes[i]->ShownOn() ? "M" : "-") + (solos[i]->ShownOn() ? "S" : "-");
        return s;
    };
    EXPECT_EQ(shown(), "------");
    // Nobody pressed a solo switch here. C is empty, so muting B leaves A as the only one singing,
    // which shows that the solo look follows from the state of the stage. The step is needed for
    // the switches to pick up the change.
    performers[1]->Mute();
    t.Step();
    EXPECT_EQ(shown(), "-SM---") << "A is the only one singing: soloed; B muted";
    performers[1]->MuteCancel();
    performers[0]->Mute();
    t.Step();
    EXPECT_EQ(shown(), "M--S--");
    performers[0]->MuteCancel();
    performers[0]->MuteOtherToggle();
    t.Step();
    EXPECT_EQ(shown(), "-SM---") << "the solo switch of A";
}

TEST_F(SoloTest, PerformersThatAreEmptyOrShareThePressersIdAreLeftAlone) {
    SetUpStage({"1", "1", "0", "3"});
    // B shares A's id and C is empty, which leaves D as the only one to mute.
    performers[0]->MuteOtherToggle();
    EXPECT_EQ(Audibility(), "ooox");
}

TEST_F(SoloTest, AnAudiblePerformerMetInTheInnerPassEndsTheWholeToggle) {
    SetUpStage({"1", "3", "6", "4"});
    performers[1]->Mute();  // B muted, C and D audible
    // Meeting C must end the outer pass together with the inner one; if only the inner pass
    // stopped, the outer one could go on muting performers.
    performers[0]->MuteOtherToggle();
    // B is muted: the inner pass meets B (muted, un-mutes it), then C audible: the end.
    EXPECT_EQ(Audibility(), "oooo");
}

// ---- sound operations -----------------------------------------------------

TEST_F(CharacterTest, PlayAudioClipIgnoresWhatDoesNotFitAndOtherwiseLoopsTheChosenClip) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    Sing(c, "3");
    const engine::AudioClip* drawn = Voice(c);

    // Object "3" has two clips, so 2 is the first index past its end. The clip drawn at random is
    // remembered because either of them may be on the voice.
    for (int index : {-1, 2, 99}) {
        c->PlayAudioClip(index, false);
        EXPECT_EQ(Voice(c), drawn) << "index " << index;
    }
    for (int index : {0, 1}) {
        c->PlayAudioClip(index, false);
        EXPECT_EQ(Voice(c), version["3"].audioClips[static_cast<std::size_t>(index)].get());
        EXPECT_TRUE(Singing(c));
        EXPECT_TRUE(c->audioSource->Loop());
    }

    c->musicObjectData = nullptr;
    // Index 0 would be valid for the object, but without musicObjectData the call changes nothing,
    // and the voice keeps clip 1 from the last round of the loop.
    c->PlayAudioClip(0, false);
    EXPECT_EQ(Voice(c), version["3"].audioClips[1].get());
}

TEST_F(CharacterTest, PlayAudioPlaysOnlyOnAVoiceWithoutClip) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    auto clip = make::Clip("loose");

    c->PlayAudio(clip);
    EXPECT_EQ(t.Log().Count("播放"), 1);
    EXPECT_EQ(Voice(c), clip.get());
    EXPECT_TRUE(Singing(c));
    EXPECT_TRUE(c->audioSource->Loop());

    // The voice already has a clip, so this call must neither replace it nor write the log line a
    // second time.
    c->PlayAudio(make::Clip("another"));
    EXPECT_EQ(t.Log().Count("播放"), 1);
    EXPECT_EQ(Voice(c), clip.get());
}

TEST_F(CharacterTest, PlayAudioFromAControlNamesTheClipByItsPathAndAMissingOneIsLogged) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    c->PlayAudioResource("Stage/NoSuchLoop");
    EXPECT_TRUE(t.Log().Contains("找不到音频 Stage/NoSuchLoop"));
    EXPECT_EQ(Voice(c), nullptr);
}

TEST_F(CharacterTest, StopAudioStopsAPlayingVoiceAndResetAudioSettingClearsIt) {
    AddConductor();
    Character* c = AddPerformer("P");
    Open();
    Sing(c, "1");

    // Stopping keeps the clip on the voice, while the reset drops both clip and loop flag.
    // PlayAudio depends on that difference, since it plays only on a voice without a clip.
    c->StopAudio();
    EXPECT_FALSE(Singing(c));
    EXPECT_NE(Voice(c), nullptr);

    c->ResetAudioSetting();
    EXPECT_EQ(Voice(c), nullptr);
    EXPECT_FALSE(c->audioSource->Loop());
}

// ---- reports to the recorder ----------------------------------------------

TEST_F(CharacterTest, EachChangeOfTheSoundStateIsReportedAsTheTableSays) {
    AddConductor();
    Character* c = AddPerformer("P");
    AddListeningRecorder();
    Open();

    struct Step {
        const char* what;
        void (*act)(Character*);
        std::vector<std::string> reports;
    };
    // The rows run in order on the same performer, and each starts from the state the previous one
    // left. A repeated mute, un-mute or stop changes nothing and so reports nothing. Emptying
    // reports the removal even though the voice was stopped before.
    const std::vector<Step> steps = {
        {"placement", [](Character* p) { p->UpdateCharacter("1"); }, {"P/1/PlaceMusicBox"}},
        {"mute", [](Character* p) { p->Mute(); }, {"P/1/Mute"}},
        {"mute again", [](Character* p) { p->Mute(); }, {}},
        {"un-mute", [](Character* p) { p->MuteCancel(); }, {"P/1/UnMute"}},
        {"un-mute again", [](Character* p) { p->MuteCancel(); }, {}},
        {"solo", [](Character* p) { p->MuteOtherToggle(); }, {"P/1/MuteOthers"}},
        {"chosen clip", [](Character* p) { p->PlayAudioClip(0, true); }, {"P/1/PlaceMusicBox"}},
        {"chosen clip unreported", [](Character* p) { p->PlayAudioClip(0, false); }, {}},
        {"stop", [](Character* p) { p->StopAudio(); }, {"P/1/RemoveMusicBox"}},
        {"stop a stopped voice", [](Character* p) { p->StopAudio(); }, {}},
        {"emptying", [](Character* p) { p->UpdateCharacter("0"); }, {"P/1/RemoveMusicBox"}},
    };
    for (const Step& step : steps) {
        // The list of reports keeps growing, so only what comes after this count belongs to the
        // row. A report made during the Wait at the end of a round falls before the next count and
        // is not charged to the following step.
        const std::size_t before = Reports().size();
        step.act(c);
        const std::vector<std::string> all = Reports();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  step.reports)
            << step.what;
        Wait(0.2);  // beyond the recorder's duplicate filter
    }
}

TEST_F(CharacterTest, AnAssignmentReportsBeforeItLiftsTheMute) {
    AddConductor();
    Character* c = AddPerformer("P");
    AddListeningRecorder();
    Open();
    c->Mute();
    // Keeps the reports of the assignment clear of the one from Mute.
    Wait(0.2);

    c->UpdateCharacter("3");

    const std::vector<std::string> reports = Reports();
    ASSERT_GE(reports.size(), 2u);
    // Both reports carry "3", so the id has changed before either is sent, and the placement comes
    // ahead of the un-mute.
    EXPECT_EQ(reports[reports.size() - 2], "P/3/PlaceMusicBox");
    EXPECT_EQ(reports.back(), "P/3/UnMute");
}

TEST_F(CharacterTest, WithoutARecorderEveryOperationStillDoesItsWork) {
    AddConductor();
    Character* c = AddPerformer("P");
    Character* other = AddPerformer("Other");
    Open();
    // Ends the test if a recorder is present, for instance one left by another test; the
    // operations below would then prove nothing about working without one.
    ASSERT_EQ(AudioRecordManager::Instance(), nullptr);
    Sing(c, "1");
    Sing(other, "3");
    EXPECT_TRUE(Singing(c));
    c->Mute();
    EXPECT_FALSE(Audible(c));
    c->MuteCancel();
    EXPECT_TRUE(Audible(c));
    c->MuteOtherToggle();
    EXPECT_FALSE(Audible(other)) << "the solo still mutes the others";
    c->PlayAudioClip(0, true);
    EXPECT_TRUE(Singing(c));
    c->UpdateCharacter("0");
    EXPECT_EQ(c->id, "0");
    EXPECT_EQ(Voice(c), nullptr);
    // Doing without a recorder is a normal state: the operations must skip their reports silently,
    // with neither a recording line nor a warning in the log.
    EXPECT_FALSE(t.Log().Contains("[录制"));
    EXPECT_FALSE(t.Log().Contains("[警告]"));
}

}  // namespace
}  // namespace KAV::stagetest
