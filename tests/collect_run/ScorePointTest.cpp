/*
 * Runs the score points of a run through spawning, showing, collecting and scattering. BuildRun
 * creates a catalogue, rules, sections and a spawner, then runs one frame so the spawner can put a
 * point under each marker and hide it. Teleporting the rules to an anchor shows that anchor's
 * section; a point has to be shown this way before Touch can collect it. The player's contact then
 * reaches the point's trigger, which adds to the score held by the rules and starts the pop that
 * ends in the point's removal. Scattered points take another path: they fly first and gain their
 * trigger on landing. A last test checks the ScorePoint record without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "RunFixture.h"
#include "collect_run/ScorePoint.h"
#include "collect_run/TriggerEffect.h"
#include "engine/core/Time.h"

namespace KAV::runtest {
namespace {

// Tests that need another catalogue size or section layout leave BuildRun out, fill the fields
// below themselves and run the first frame on their own.
class ScorePoints : public RunTest {
protected:
    // Three sections of two points each, catalogue of 16, rules with six
    // anchors; the first frame has run (game start).
    void BuildRun(int entries = 16) {
        catalogue = MakeCatalogue(entries);
        rules = MakeRules(100000);
        // The last argument is the catalogue entry shared by the points of that section, and entry
        // n scores n + 1. A point of section 0 is therefore worth 1, of section 1 worth 2 and of
        // section 2 worth 3.
        sections = {MakeSection(0, 2, 0), MakeSection(1, 2, 1), MakeSection(2, 2, 2)};
        spawner = MakeSpawner(catalogue, sections);
        te.Step();
    }

    // Walks the player into a point and keeps it there for `frames` frames.
    void Touch(engine::SceneObject* point, int frames = 1) {
        // The contact is noticed by the frames that follow, not by the move itself, so at least
        // one step is needed before a test reads the score.
        player->SetPosition(point->Position());
        te.Step(frames);
    }

    // The step lets the physics see the player leave. Without it, a following Touch would not
    // count as a new entry.
    void MovePlayerAway() {
        player->SetPosition({0.0f, -500.0f, 0.0f});
        te.Step();
    }

    // These stay null or empty until BuildRun or the test itself fills them. They are plain
    // pointers to components on scene objects.
    ScorePointScriptObject* catalogue = nullptr;
    ParameterManager* rules = nullptr;
    std::vector<PointList*> sections;
    SpawnPointManager* spawner = nullptr;
};

TEST_F(ScorePoints, EverySpawnedPointIsInactiveRightAfterGameStart) {
    BuildRun();
    for (PointList* section : sections)
        for (engine::SceneObject* point : PointsOf(*section)) {
            ASSERT_NE(point, nullptr);
            EXPECT_FALSE(point->ActiveSelf()) << point->Path();
            // The link runs both ways: the point is a child of its marker's object, and the marker
            // gives back the same point. Later tests read the marker to see that a point is gone.
            EXPECT_EQ(point->Parent()->GetComponent<SpawnPoint>()->SpawnedPoint(), point);
            EXPECT_EQ(point->Position(), point->Parent()->Position());
            auto* trigger = point->GetComponent<TriggerEffect>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_EQ(trigger->triggerType, TriggerType::Enter);
            EXPECT_TRUE(trigger->needDestroyWithTrigger);
            // One call per trigger means one contact adds the entry's score once.
            EXPECT_EQ(trigger->triggerEvent.CallCount(), 1u);
        }
    // A point's name is "Point" followed by its entry index. Other tests read the index back from
    // the name.
    EXPECT_EQ(PointsOf(*sections[1])[0]->Name(), "Point1");
    ASSERT_NE(spawner->PointContainer(), nullptr);
    EXPECT_EQ(spawner->PointContainer()->Name(), "PointContainer");
}

TEST_F(ScorePoints, ShowPointIndexShowsOneSectionAndAnIndexOutOfRangeHidesAll) {
    BuildRun();
    spawner->ShowPointIndex(1);
    for (int s = 0; s < 3; ++s)
        for (engine::SceneObject* point : PointsOf(*sections[static_cast<std::size_t>(s)]))
            EXPECT_EQ(point->ActiveSelf(), s == 1) << s;
    // Index 7 has to hide the section shown before. By the time -1 is tried nothing is visible, so
    // that pass shows that a negative index reveals nothing.
    for (int outside : {7, -1}) {
        spawner->ShowPointIndex(outside);
        for (PointList* section : sections)
            for (engine::SceneObject* point : PointsOf(*section))
                EXPECT_FALSE(point->ActiveSelf()) << outside;
    }
}

TEST_F(ScorePoints, ThePlayerEnteringAPointFiresItOnceAndThePointIsGoneHalfASecondLater) {
    BuildRun();
    // Two anchors belong to each section, so anchor 2 is the first of section 1. The teleport
    // makes the section's points active, which the contact needs.
    rules->Teleport(2);  // section 1: entry 1 scores 2
    engine::SceneObject* point = PointsOf(*sections[1])[0];
    // The Ref reads as empty once the object is destroyed. The plain pointer cannot tell, so it
    // must not be used after the wait below.
    engine::Ref<engine::SceneObject> ref(point);
    Touch(point, 5);  // staying inside fires nothing more
    EXPECT_EQ(rules->scoreCurrent, 2);
    EXPECT_TRUE(te.Log().Has("2"));          // the effect logs its score
    EXPECT_GT(point->LocalScale().x, 1.0f);  // swelling
    // With the five frames of 0.02 s already run, this goes past the half second at which the
    // point is removed.
    te.StepFor(0.5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(rules->scoreCurrent, 2);
    EXPECT_EQ(sections[1]->spawnPoints[0]->SpawnedPoint(), nullptr);
}

TEST_F(ScorePoints, ThePopSwellsToOneAndAQuarterThenShrinksToNothingAndDeactivates) {
    BuildRun();
    rules->Teleport(0);
    // The point is destroyed while this test still looks at it, so it is held by a Ref and tested
    // before each use in the loop.
    engine::Ref<engine::SceneObject> point(PointsOf(*sections[0])[0]);
    Touch(point.Get());
    // Both start outside the range the scale passes through, so the first sample replaces them.
    float largest = 0.0f;
    float smallest = 10.0f;
    int frames = 0;
    // The limit of 40 frames, 0.8 s, turns a pop that does not end into a failed check instead of
    // an endless loop.
    while (point && point->ActiveSelf() && frames < 40) {
        largest = std::max(largest, point->LocalScale().x);
        smallest = std::min(smallest, point->LocalScale().x);
        te.Step();
        ++frames;
    }
    // The scale is read once per frame, so the exact peak may fall between two samples; the
    // tolerance covers that.
    EXPECT_NEAR(largest, 1.25f, 0.03f);
    EXPECT_LT(smallest, 0.2f);  // the removal at 0.5 s may come a step before the end
    // The tolerance lets 23 to 27 frames pass, which is 0.46 to 0.54 s.
    EXPECT_NEAR(frames * 0.02, 0.5, 0.05) << "swell and shrink take a quarter second each";
    te.Step();
    EXPECT_FALSE(point);
}

TEST_F(ScorePoints, TriggersOfKindStayOrExitNeverFireAndOnlyThePlayerFires) {
    BuildRun();
    // The stranger has a collider and a body like a real visitor but is not tagged as the player,
    // so the tag is what keeps it from scoring.
    engine::SceneObject* stranger = te.Create("Stranger");
    stranger->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    stranger->AddComponent<engine::RigidBody>()->SetKinematic(true);
    for (TriggerType kind : {TriggerType::Stay, TriggerType::Exit}) {
        engine::SceneObject* pad = te.Create("Pad");
        pad->SetPosition({0.0f, 40.0f, 0.0f});
        pad->AddComponent<engine::SphereCollider>()->SetTrigger(true);
        pad->AddComponentWith<TriggerEffect>([&](TriggerEffect& trigger) {
            trigger.triggerType = kind;
            trigger.triggerEvent.AddCall(AddScoreCall(5));
        });
        // The two visits cover entering, staying for several frames, leaving and entering again,
        // so a kind that reacted to one of these would change the score.
        Touch(pad, 4);
        MovePlayerAway();
        Touch(pad, 2);
        MovePlayerAway();
        EXPECT_EQ(rules->scoreCurrent, 0);
    }
    engine::SceneObject* pad = te.Create("EnterPad");
    // Placed away from the two earlier pads, which are still in the scene at height 40.
    pad->SetPosition({0.0f, 60.0f, 0.0f});
    pad->AddComponent<engine::SphereCollider>()->SetTrigger(true);
    pad->AddComponentWith<TriggerEffect>([&](TriggerEffect& trigger) {
        trigger.triggerType = TriggerType::Enter;
        trigger.triggerEvent.AddCall(AddScoreCall(5));
    });
    stranger->SetPosition(pad->Position());
    te.Step(3);
    EXPECT_EQ(rules->scoreCurrent, 0) << "contacts without the tag \"Player\" are ignored";
    // Moved far from both the pad and the player's resting place, so the contacts that follow are
    // the player's alone.
    stranger->SetPosition({0, -900, 0});
    // A trigger that is not one-shot fires on every entry and stays.
    Touch(pad, 2);
    // Leaving in between makes the second touch a new entry: 5 + 5 = 10.
    MovePlayerAway();
    Touch(pad, 2);
    EXPECT_EQ(rules->scoreCurrent, 10);
    // Twice the length of a pop, so a pad that was wrongly treated as one-shot would be gone by
    // now.
    te.StepFor(1.0);
    EXPECT_TRUE(pad->ActiveSelf());
}

TEST_F(ScorePoints, ReenteringAOneShotPointDuringItsPopFiresItAgain) {
    BuildRun();
    rules->Teleport(4);  // section 2: entry 2 scores 3
    engine::SceneObject* point = PointsOf(*sections[2])[1];
    // Two frames inside, one outside and two inside again take 0.1 s, well within the half-second
    // pop. Each entry adds 3, which gives 6.
    Touch(point, 2);
    MovePlayerAway();
    Touch(point, 2);
    EXPECT_EQ(rules->scoreCurrent, 6);
    te.StepFor(0.6);
    EXPECT_EQ(sections[2]->spawnPoints[1]->SpawnedPoint(), nullptr);
}

TEST_F(ScorePoints, ACollectedPointStaysGoneWhenItsSectionIsShownAgain) {
    BuildRun();
    rules->Teleport(0);
    engine::SceneObject* point = PointsOf(*sections[0])[0];
    Touch(point);
    MovePlayerAway();
    // Waits until the pop is over and the point destroyed, so the section is shown again with one
    // marker empty.
    te.StepFor(0.6);
    // Going to section 1 hides section 0, and the next teleport shows it again.
    rules->Teleport(2);
    rules->Teleport(1);  // anchor 1 belongs to section 0 too
    // The list keeps a null in the place of a missing point, so index 1 is still the second
    // marker.
    std::vector<engine::SceneObject*> shown = PointsOf(*sections[0]);
    EXPECT_EQ(shown[0], nullptr);
    ASSERT_NE(shown[1], nullptr);
    EXPECT_TRUE(shown[1]->ActiveSelf());
    EXPECT_EQ(rules->scoreCurrent, 1);
}

TEST_F(ScorePoints, ASpawnIndexOutsideTheCatalogueLeavesThatPointEmptyWithOneWarning) {
    catalogue = MakeCatalogue(3);
    rules = MakeRules(100);
    // Section 0: entries 1 (fine) and 5 (outside); section 1: a random point
    // draws 0..15 from a catalogue of 3.
    PointList* first = MakeSection(0, 1, 1);
    // Added under the section by hand because MakeSection gives its markers one common entry, and
    // this section needs a valid and an invalid one.
    engine::SceneObject* outside = te.Create("Outside", &first->Object());
    outside->AddComponentWith<SpawnPoint>([](SpawnPoint& p) { p.id = 5; });
    first->OnCreate();  // collect the added marker too
    PointList* randoms = MakeSection(1, 12, 0, true);
    sections = {first, randoms};
    spawner = MakeSpawner(catalogue, sections);
    // Points are created in this first frame, so the markers have to be complete before it.
    te.Step();

    const std::vector<engine::SceneObject*> points = PointsOf(*first);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NE(points[0], nullptr);
    EXPECT_EQ(points[1], nullptr);
    // The message names the marker by its path, so warnings from the random section are not
    // counted here.
    EXPECT_EQ(te.Log().Count("SpawnPointManager: spawn point \"Section0/Outside\" asks for entry 5 "
                             "of a catalogue of 3; it stays empty"),
              1);
    int empty = 0;
    for (engine::SceneObject* point : PointsOf(*randoms)) {
        if (!point)
            ++empty;
        else
            EXPECT_FALSE(point->ActiveSelf()) << "all points are still hidden at the end";
    }
    // If the draws are even, all twelve landing on entries 0 to 2 has a chance of (3/16)^12, about
    // two in a billion.
    EXPECT_GT(empty, 0) << "with 12 draws of 16 values, some fall outside a catalogue of 3";
    spawner->ShowPointIndex(0);  // an empty spawn point is skipped
    EXPECT_TRUE(points[0]->ActiveSelf());
}

TEST_F(ScorePoints, ARandomSpawnPointDrawsFromTheFirstSixteenEntries) {
    // Twenty entries, more than the draw covers, so the limit is seen to be sixteen and not the
    // catalogue's size.
    catalogue = MakeCatalogue(20);
    rules = MakeRules(100);
    // With 200 even draws, the chance that one or more of the sixteen entries is missed is about 1
    // in 25,000.
    sections = {MakeSection(0, 200, 0, true)};
    spawner = MakeSpawner(catalogue, sections);
    te.Step();
    std::vector<bool> seen(20, false);
    for (engine::SceneObject* point : PointsOf(*sections[0])) {
        ASSERT_NE(point, nullptr);
        // Cuts the five letters of "Point" off, so "Point12" marks entry 12.
        seen[static_cast<std::size_t>(std::stoi(point->Name().substr(5)))] = true;
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(seen[static_cast<std::size_t>(i)]) << i;
    for (int i = 16; i < 20; ++i)
        EXPECT_FALSE(seen[static_cast<std::size_t>(i)]) << i;
}

TEST_F(ScorePoints, AScatterThrowsCountPointsOnAnArcToTheCircleWhereTheyBecomePickups) {
    // At 0.05 s a frame the one-second flight takes twenty moves, and its midpoint falls exactly
    // on a frame.
    te.SetFrameTime(0.05);
    BuildRun();
    // The distances and the child count checked below rest on these two starting values.
    ASSERT_EQ(spawner->count, 2);
    ASSERT_EQ(spawner->radius, 5.0f);
    spawner->RandomSpawnPoints(glm::vec3(0.0f));
    engine::SceneObject* container = spawner->PointContainer();
    ASSERT_EQ(container->ChildCount(), 2u);
    // The first step already moved by one frame's delta.
    for (engine::SceneObject* point : container->Children()) {
        EXPECT_EQ(point->GetComponent<TriggerEffect>(), nullptr) << "no pickup in flight";
        EXPECT_GT(point->Position().y, 0.0f);
    }
    std::vector<glm::vec3> starts;
    te.Step(9);  // t = 0.5: the peak, 2 above the straight line
    for (engine::SceneObject* point : container->Children()) {
        const glm::vec3 p = point->Position();
        // Half of the way to the circle of radius 5. The height midway is half of the final 0.6,
        // plus the arc's 2.
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 2.5f, 1e-3f);
        EXPECT_NEAR(p.y, 0.3f + 2.0f, 1e-3f);
        EXPECT_EQ(point->GetComponent<TriggerEffect>(), nullptr);
    }
    // Ten of these steps bring the flight to t = 1.0; one more goes past the end, where the point
    // must rest exactly on the circle.
    te.Step(11);
    for (engine::SceneObject* point : container->Children()) {
        const glm::vec3 p = point->Position();
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 5.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 0.6f);
        auto* trigger = point->GetComponent<TriggerEffect>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->triggerType, TriggerType::Enter);
        EXPECT_TRUE(trigger->needDestroyWithTrigger);
        EXPECT_TRUE(point->ActiveSelf());
    }
    // Sections do not touch scattered points.
    spawner->HideAllPoint();
    for (engine::SceneObject* point : container->Children())
        EXPECT_TRUE(point->ActiveSelf());
}

TEST_F(ScorePoints, AScatteredPointScoresWhenThePlayerWalksIntoItAfterItLands) {
    BuildRun();
    spawner->count = 1;
    spawner->RandomSpawnPoints(glm::vec3(0.0f, 30.0f, 0.0f));
    engine::SceneObject* point = spawner->PointContainer()->Child(0);
    te.StepFor(1.1);
    // The entry is random, so the expected score comes from the name. It is read before the touch
    // because the collected point is later destroyed.
    const int entryScore = std::stoi(point->Name().substr(5)) + 1;
    Touch(point, 2);
    EXPECT_EQ(rules->scoreCurrent, entryScore);
}

TEST_F(ScorePoints, AScatterDuringAPauseDoesNotMoveUntilPlayResumes) {
    BuildRun();
    ParameterManager::PauseGame();
    // A paused frame has to run first, because the scatter makes its first move at once with the
    // current frame's delta.
    te.Step();
    spawner->RandomSpawnPoints(glm::vec3(0.0f));
    engine::SceneObject* point = spawner->PointContainer()->Child(0);
    te.Step(100);
    // An exact comparison: a hundred paused frames may not add even a tiny movement.
    EXPECT_EQ(point->Position(), glm::vec3(0.0f));
    ParameterManager::ResumeGame();
    te.StepFor(1.1);
    EXPECT_FLOAT_EQ(point->Position().y, 0.6f);
    EXPECT_NE(point->GetComponent<TriggerEffect>(), nullptr);
}

TEST_F(ScorePoints, ACountBelowOneScattersNothing) {
    BuildRun();
    spawner->count = 0;
    spawner->RandomSpawnPoints(glm::vec3(0.0f));
    // The container exists even when nothing was scattered into it.
    EXPECT_EQ(spawner->PointContainer()->ChildCount(), 0u);
}

TEST_F(ScorePoints, RandomPositionInRadiusLiesOnTheCircleAndAboveTheCentre) {
    BuildRun();
    // The direction is random, so several draws are checked. The distance is measured on the
    // ground plane, and the height is the centre's 2 plus 0.6.
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 p = spawner->GetRandomPositionInRadius({1.0f, 2.0f, 3.0f}, 4.0f);
        EXPECT_NEAR(glm::length(glm::vec2(p.x - 1.0f, p.z - 3.0f)), 4.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 2.6f);
    }
}

TEST(ScorePointRecord, CreateScorePointFillsWhatItsKindSays) {
    engine::BoundEvent effect;
    effect.AddListener([] {});
    // The value 7 is passed on purpose: a buff-only point must ignore it and keep a score of 0.
    const ScorePoint buff =
        ScorePoint::CreateScorePoint("Heart", ScorePoint::ScoreType::BuffOnly, 7, &effect, "+30 s");
    EXPECT_EQ(buff.name, "Heart");
    EXPECT_EQ(buff.scoreType, ScorePoint::ScoreType::BuffOnly);
    EXPECT_EQ(buff.buffDescription, "+30 s");
    EXPECT_EQ(buff.scoreValue, 0.0f);
    // A null effect is accepted and leaves the record's own event empty.
    const ScorePoint emptyBuff =
        ScorePoint::CreateScorePoint("Plain", ScorePoint::ScoreType::BuffOnly, 0, nullptr, "x");
    EXPECT_EQ(emptyBuff.buffEffect.CallCount() + emptyBuff.buffEffect.ListenerCount(), 0u);

    // The reverse case: the effect text "x" is ignored and replaced by the fixed "No effect".
    const ScorePoint score =
        ScorePoint::CreateScorePoint("Coin", ScorePoint::ScoreType::ScoreOnly, 250, &effect, "x");
    EXPECT_EQ(score.scoreValue, 250.0f);
    EXPECT_EQ(score.buffType, ScorePoint::BuffType::Neutral);
    EXPECT_EQ(score.buffDescription, "No effect");

    // For these two kinds the name and kind are kept, while the value 9 and the text "x" are
    // dropped.
    for (ScorePoint::ScoreType kind : {ScorePoint::ScoreType::None, ScorePoint::ScoreType::Both}) {
        const ScorePoint other = ScorePoint::CreateScorePoint("Other", kind, 9, &effect, "x");
        EXPECT_EQ(other.name, "Other");
        EXPECT_EQ(other.scoreType, kind);
        EXPECT_EQ(other.scoreValue, 0.0f);
        EXPECT_EQ(other.buffDescription, "");
    }
}

}  // namespace
}  // namespace KAV::runtest
