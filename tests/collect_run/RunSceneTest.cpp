// The authored collect run: the scene as the game loads it, its sections,
// teleporters, catalogue, movers and head-up display, and a few seconds of
// play on it.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "RunSceneFixture.h"
#include "collect_run/AudioCenter.h"
#include "collect_run/CollisionHandler.h"
#include "collect_run/EffectOperation.h"
#include "collect_run/FastTransition.h"
#include "collect_run/InputSimulation.h"
#include "collect_run/Joystick1.h"
#include "collect_run/MoveCamera.h"
#include "collect_run/RotateObject.h"
#include "collect_run/ScorePointScriptObject.h"
#include "collect_run/StageTeleportation.h"
#include "collect_run/TextureOffsetController.h"
#include "collect_run/TouchCharacterInput.h"
#include "collect_run/TransitionSimulation.h"
#include "collect_run/TriggerEffect.h"
#include "collect_run/VirtualButton.h"
#include "engine/character/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UIRect.h"

namespace KAV::runtest {
namespace {

using engine::SceneObject;

// Gives one entry per marker, in order, with null where a marker is missing or has no point.
std::vector<SceneObject*> Points(const PointList& section) {
    std::vector<SceneObject*> out;
    for (const auto& marker : section.spawnPoints)
        out.push_back(marker ? marker->SpawnedPoint() : nullptr);
    return out;
}

// Which sections show points: for each section, whether any of its points
// is active.
std::vector<bool> ShownSections(const SpawnPointManager& spawner) {
    // The result has one flag per section in the spawner's order. Comparing it with a list of
    // three therefore also checks that there are exactly three sections.
    std::vector<bool> shown;
    for (const auto& section : spawner.pointLists) {
        bool any = false;
        for (SceneObject* point : Points(*section))
            any = any || (point && point->ActiveSelf());
        shown.push_back(any);
    }
    return shown;
}

TEST_F(RunScene, TheRunLoadsWithoutFaultsAndTheStartPadShowsSectionZero) {
    Start();
    EXPECT_EQ(Errors(), 0);
    EXPECT_TRUE(t.Log().Has("开始游戏"));
    EXPECT_EQ(ParameterManager::GameStage, SystemStage::GameStageType::Playing);
    // The player begins on the start pad, and a few frames let the pad's teleport happen and the
    // section's points appear.
    t.Step(3);
    SceneObject* player = rules->player.Get();
    ASSERT_NE(player, nullptr);
    const glm::vec3 start = rules->transforms[0]->Position();
    // The distance is not compared with zero, because the character may settle a little after it
    // arrives.
    EXPECT_LT(glm::length(player->Position() - start), 0.2f) << "teleported to anchor 0";
    EXPECT_EQ(ShownSections(*spawner), (std::vector<bool>{true, false, false}));
}

TEST_F(RunScene, TheRulesAreTunedForAMinuteAndEveryAnchorBelongsToItsSection) {
    Start();
    EXPECT_EQ(rules->countdownTimer, 60.0f);
    EXPECT_EQ(rules->scoreTarget, 6000);
    ASSERT_EQ(rules->transforms.size(), 6u);
    ASSERT_GE(spawner->pointLists.size(), 3u);
    for (std::size_t k = 0; k < rules->transforms.size(); ++k) {
        ASSERT_TRUE(rules->transforms[k]) << k;
        // Two anchors belong to each section: 0 and 1 to section 0, 2 and 3 to section 1, 4 and 5
        // to section 2. The size check above keeps this index in range.
        const SceneObject& section = spawner->pointLists[k / 2]->Object();
        // The anchors hang somewhere under the section's parent, beside the point list and not
        // beneath it.
        EXPECT_TRUE(rules->transforms[k]->IsDescendantOf(section.Parent())) << "anchor " << k;
    }
    EXPECT_EQ(rules->textTarget->text, "6000");
}

TEST_F(RunScene, TheCatalogueHasSixteenEntriesWiredToEveryEffect) {
    Start();
    const std::vector<ScorePoint>& catalogue = spawner->ScorePoints();
    ASSERT_EQ(catalogue.size(), 16u);
    std::set<std::string> operations;
    for (const ScorePoint& entry : catalogue) {
        ASSERT_NE(entry.template_, nullptr) << entry.name;
        // Asserted before the first call is read, so that the index 0 just below is valid.
        ASSERT_EQ(entry.buffEffect.CallCount(), 1u) << entry.name;
        operations.insert(entry.buffEffect.Calls()[0]->operation);
    }
    // The set equals this list exactly, so each operation is used by at least one entry and no
    // other name occurs. The names are compared letter for letter with those stored in the scene.
    EXPECT_EQ(operations, (std::set<std::string>{"AddScore", "Infinite", "Expolosion", "Love",
                                                 "Debuff", "Dead"}));
    // Every spawn point got its point (no index fell outside), and each is a
    // one-shot pickup with a trigger volume on its root.
    int spawned = 0;
    // At least 12 markers in each of at least three sections give the minimum of 36 below.
    for (const auto& section : spawner->pointLists) {
        EXPECT_GE(section->spawnPoints.size(), 12u);
        for (SceneObject* point : Points(*section)) {
            ASSERT_NE(point, nullptr);
            ++spawned;
            auto* collider = point->GetComponent<engine::Collider>();
            // Asserted because the trigger check that follows goes through this pointer.
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->IsTrigger());
            EXPECT_NE(point->GetComponent<TriggerEffect>(), nullptr);
        }
    }
    EXPECT_GE(spawned, 36);
}

TEST_F(RunScene, TeleportersJoinTheSectionsBothWaysAndInALoop) {
    Start();
    std::map<std::string, int> targets;
    for (StageTeleportation* gate : t->FindComponents<StageTeleportation>(true))
        targets[gate->Object().Path()] = gate->targetStage;
    // The targets are anchor numbers, not section numbers. Going forward leads to the even anchor
    // of a section (2 for the second, 4 for the third) and going back to the odd one (1 and 3).
    // The last gate returns to anchor 0 and closes the loop.
    EXPECT_EQ(targets["Stage0/StartPad"], 0);
    EXPECT_EQ(targets["Stage0/ToFactory"], 2);
    EXPECT_EQ(targets["Stage1/BackToMeadow"], 1);
    EXPECT_EQ(targets["Stage1/ToHarbour"], 4);
    EXPECT_EQ(targets["Stage2/BackToFactory"], 3);
    EXPECT_EQ(targets["Stage2/ToMeadow"], 0);

    // Walking onto the factory gate: the player arrives at anchor 2 and the
    // factory's points show.
    t.Step(3);
    // By now the start pad has done its own teleport, which could otherwise pull the player away
    // from the gate.
    auto* character = rules->player->GetComponent<engine::CharacterController>();
    ASSERT_NE(character, nullptr);
    // Placing the character on the gate stands in for walking there. The gate's trigger then fires
    // during the next frames.
    character->Teleport(Find("Stage0/ToFactory")->Position());
    t.Step(3);
    EXPECT_LT(glm::length(rules->player->Position() - rules->transforms[2]->Position()), 0.3f);
    // Anchor 2 belongs to section 2 / 2 = 1, so the middle section shows its points and the first
    // one hides them again.
    EXPECT_EQ(ShownSections(*spawner), (std::vector<bool>{false, true, false}));
}

TEST_F(RunScene, TheStagesCarryEveryKindOfMover) {
    Start();
    std::vector<FastTransition*> belts = t->FindComponents<FastTransition>(true);
    EXPECT_GE(belts.size(), 2u);
    // A platform with four or more waypoints is counted as going round a loop, while two are
    // enough to go back and forth.
    int loops = 0;
    for (TransitionSimulation* mover : t->FindComponents<TransitionSimulation>(true)) {
        EXPECT_GE(mover->paths.size(), 2u);
        EXPECT_GT(mover->waitTime, 0.0f);
        loops += mover->paths.size() >= 4 ? 1 : 0;
    }
    EXPECT_GE(loops, 1) << "a platform that goes round a loop of waypoints";
    // Obstacles are sorted by their isLoop flag: set means a swing that reverses, clear means a
    // steady spinner. The scene needs at least two of each.
    int spinning = 0, swinging = 0;
    for (RotateObject* rotate : t->FindComponents<RotateObject>(true)) {
        // Obstacles carry colliders; pickups only turn their looks.
        if (!rotate->Object().GetComponentInChildren<engine::Collider>(true))
            continue;
        (rotate->isLoop ? swinging : spinning) += 1;
    }
    EXPECT_GE(spinning, 2);
    EXPECT_GE(swinging, 2);
    EXPECT_GE(t->FindComponents<TextureOffsetController>(true).size(), 3u);
    std::vector<CollisionHandler*> scenery = t->FindComponents<CollisionHandler>(true);
    ASSERT_GE(scenery.size(), 1u);
    // The sound may sit on the object itself or on one of its ancestors, so several pieces of
    // scenery can share one.
    auto* chime = scenery[0]->Object().GetComponentInParent<AudioCenter>();
    ASSERT_NE(chime, nullptr);
    EXPECT_NE(chime->triggerSound, nullptr);
}

TEST_F(RunScene, TheHudAndTheTouchControlsSitWhereTheRulesExpectThem) {
    Start();
    // Looks up the rectangle beside a text. Both are expected on the same object, since the result
    // is used without a check.
    const auto place = [](const engine::Ref<engine::Text>& text) {
        return text->Object().GetComponent<engine::UIRect>()->anchoredPosition;
    };
    EXPECT_EQ(place(rules->addText), glm::vec2(650.0f, -92.0f));
    EXPECT_EQ(place(rules->addTimeText), glm::vec2(230.0f, 386.0f));
    // The two pop-up texts start hidden. The coin test below shows the score text becoming active
    // once something is picked up.
    EXPECT_FALSE(rules->addText->Object().ActiveSelf());
    EXPECT_FALSE(rules->addTimeText->Object().ActiveSelf());

    std::map<std::string, std::string> buttons;  // the virtual button each presses
    for (VirtualButton* button : t->FindComponents<VirtualButton>(true)) {
        // Asserted not to be empty because the first call is read next. Its argument must be a
        // string, or std::get throws.
        const auto calls = button->onPointerDown.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0]->operation, "SetButtonDown");
        buttons[std::get<std::string>(calls[0]->argument)] = button->Object().Name();
        EXPECT_FALSE(button->keys.empty()) << button->Object().Name();
    }
    // The map is keyed by the name a button presses. Five keys, with all five names found among
    // them, mean that no other name is pressed.
    EXPECT_EQ(buttons.size(), 5u);
    for (const char* name : {"Action", "Jump", "Roll", "Sprint", "Crouch"})
        EXPECT_TRUE(buttons.count(name)) << name;

    auto* input = rules->player->GetComponent<TouchCharacterInput>();
    ASSERT_NE(input, nullptr);
    // The character's input needs both the stick and the drag area wired in the scene, and the
    // drag area needs its own touch rectangle.
    ASSERT_TRUE(input->joystick);
    ASSERT_TRUE(input->moveCamera);
    EXPECT_TRUE(input->moveCamera->touchArea);
    // The shared button state lives on the same object as the rules.
    EXPECT_EQ(InputSimulation::Instance(), rules->Object().GetComponent<InputSimulation>());
}

TEST_F(RunScene, WalkingForwardFromTheStartPicksUpTheFirstCoin) {
    Start();
    t.Step(3);
    engine::Input::Feed().SetAxis("Vertical", 1.0f);
    // Stops on the first frame with a score, or gives up after 4 s. Stopping there is what lets
    // the next checks expect one coin's 100 exactly.
    const bool scored = t.StepUntil([&] { return rules->scoreCurrent > 0; }, 4.0);
    // Let go before the assertion, so the axis is released even when the assertion ends the test.
    engine::Input::Feed().SetAxis("Vertical", 0.0f);
    ASSERT_TRUE(scored);
    EXPECT_EQ(rules->scoreCurrent, 100);
    EXPECT_EQ(rules->textScore->text, "100");
    EXPECT_TRUE(rules->addText->Object().ActiveSelf());
    EXPECT_EQ(rules->addText->text, "+100");
}

TEST_F(RunScene, AnEndedRunHoldsThePlayerUntilBoughtTimeResumesIt) {
    Start();
    t.Step(3);
    // Sets the remaining time to zero, so the run ends as soon as the rules next notice it. One
    // second is the limit for that.
    rules->ResetTimer(0.0f);
    ASSERT_TRUE(t.StepUntil(
        [&] { return ParameterManager::GameStage == ParameterManager::GameStageType::GameOver; },
        1.0));
    t.StepFor(0.5);  // the player settles
    const glm::vec3 where = rules->player->Position();
    // Walking and jumping are both asked for, since either could move the player. Over 1.5 s the
    // position may differ by no more than 0.01.
    engine::Input::Feed().SetAxis("Vertical", 1.0f);
    engine::Input::Feed().SetKey(engine::CharacterInput::kJumpKey, true);
    t.StepFor(1.5);
    // Released before the run resumes, so that no jump mixes with the walk measured below. The
    // forward axis stays held on purpose.
    engine::Input::Feed().SetKey(engine::CharacterInput::kJumpKey, false);
    EXPECT_NEAR(glm::distance(rules->player->Position(), where), 0.0f, 0.01f)
        << "behind the end screen the player stays";
    // The player gained nothing while held, so the score is still what it was at the start.
    EXPECT_EQ(rules->scoreCurrent, 0);

    // The bought time: the same run goes on, and the player walks again.
    ParameterManager::ResumeGame();
    // The time ran out, so resuming alone is not enough: the clock needs new seconds for the run
    // to go on.
    rules->AddTime(30.0f);
    t.StepFor(1.0);
    engine::Input::Feed().SetAxis("Vertical", 0.0f);
    // The axis has been held since before the resume, so the player sets off without any new
    // input. Forward is +z here, and more than 1 unit in 1 s shows real walking and not just
    // settling.
    EXPECT_GT(rules->player->Position().z, where.z + 1.0f);
}

}  // namespace
}  // namespace KAV::runtest
