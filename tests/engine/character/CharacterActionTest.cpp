/*
 * Drives a character controller through scripted button presses and stepped frames, then checks
 * jumps, rolls, crouching, locks, pausing, footsteps and view-relative movement. Most tests set a
 * press or a direction on the fixture's input, step the engine so that the controller takes it in,
 * and then look at the feet and the controller's state. Two tables pair a starting situation with
 * whether a jump or a roll may begin from it. Two tests add a second character with the default
 * readers and feed it keys and axes through the input module instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "tests/engine/character/CharacterFixture.h"

namespace engine {
namespace {

class CharacterActions : public CharacterFixture {
protected:
    // Each test starts from a character settled on the ground; the table rows without a
    // preparation depend on that.
    void SetUp() override {
        Spawn();
        Settle();
    }
};

// --- Jumping -----------------------------------------------------------------

struct JumpCase {
    const char* name;
    std::function<void(CharacterActions&)> before;  // what the character is doing first
    bool jumps;
};

std::ostream& operator<<(std::ostream& out, const JumpCase& c) {
    return out << c.name;
}

class JumpConditions : public CharacterActions, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpConditions, JumpOnlyWhenTheyHold) {
    const JumpCase& c = GetParam();
    if (c.before)
        c.before(*this);
    // Stamina and JumpConditions are read before the press, as the jump itself would change them.
    // The query and the press must then agree.
    const float staminaBefore = controller->Stamina();
    const bool conditions = controller->JumpConditions();
    input->jumpPress = true;
    te.Step();
    te.StepFor(0.3);
    EXPECT_EQ(conditions, c.jumps);
    if (c.jumps) {
        EXPECT_GT(Feet().y, 0.5f);
        EXPECT_TRUE(controller->IsJumping());
        EXPECT_NEAR(controller->Stamina(), staminaBefore - controller->jumpStamina, 0.5f);
    } else {
        EXPECT_FALSE(controller->IsJumping());
        EXPECT_LE(controller->Velocity().y, 0.0f);
    }
}

// The names become test names, so they must be unique and made of letters, digits or underscores.
// Presses and teleports are followed by steps so that the controller takes them in.
// RightAfterLanding drops the character from 0.3 and stops once it is grounded: touching the
// ground is not enough by itself to jump again.
const JumpCase kJumpCases[] = {
    {"StandingOnTheGround", nullptr, true},
    {"Crouched",
     [](CharacterActions& t) {
         t.input->crouchPress = true;
         t.te.Step();
     },
     false},
    {"InTheAir",
     [](CharacterActions& t) {
         t.controller->Teleport(glm::vec3(0, 2, 0));
         t.te.Step();
     },
     false},
    {"RightAfterLanding",
     [](CharacterActions& t) {
         t.controller->Teleport(glm::vec3(0, 0.3f, 0));
         t.te.StepUntil([&] { return t.controller->IsGrounded(); }, 1.0);
     },
     false},
    {"WithoutTheStamina", [](CharacterActions& t) { t.controller->SetStamina(5.0f); }, false},
    {"WhileRolling",
     [](CharacterActions& t) {
         t.input->rollPress = true;
         t.te.Step();
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, JumpConditions, ::testing::ValuesIn(kJumpCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterActions, AJumpReachesItsHeightAndLandsAgain) {
    input->jumpPress = true;
    float highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        te.Step();
        // The landing check needs the whole flight to be stepped through, so the peak is collected
        // on the way; it can fall between two frames, hence the tolerance below.
        highest = std::max(highest, Feet().y);
    }
    EXPECT_NEAR(highest, controller->jumpHeight, 0.08f);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_FALSE(controller->IsJumping());
    EXPECT_NEAR(Feet().y, 0.0f, 0.01f);
}

TEST_F(CharacterActions, AHeadAgainstACeilingEndsTheRise) {
    Box("Ceiling", glm::vec3(0, 2.5f, 0), glm::vec3(4, 0.2f, 4));
    input->jumpPress = true;
    float highest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        te.Step();
        highest = std::max(highest, Feet().y);
    }
    // The ceiling's underside is at 2.5 - 0.1 = 2.4, so the feet can rise to 2.4 less the
    // capsule's height; a capsule 1.8 tall would stop at 0.6.
    EXPECT_LT(highest, 2.4f - controller->height + 0.01f);
    EXPECT_TRUE(controller->IsGrounded());
}

// --- Rolling -----------------------------------------------------------------

struct RollCase {
    const char* name;
    std::function<void(CharacterActions&)> before;
    bool rolls;
};

std::ostream& operator<<(std::ostream& out, const RollCase& c) {
    return out << c.name;
}

class RollConditions : public CharacterActions, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollConditions, RollOnlyWhenTheyHold) {
    const RollCase& c = GetParam();
    if (c.before)
        c.before(*this);
    // For the case that is already rolling: the new roll is refused, yet IsRolling stays true
    // because the first one goes on.
    const int rollsBefore = controller->IsRolling() ? 1 : 0;
    const bool conditions = controller->RollConditions();
    const float zBefore = Feet().z;
    // Taken after the preparation, so a roll begun in a crouch must end at crouch height and not
    // at full height.
    const float heightBefore = controller->CurrentHeight();
    input->rollPress = true;
    te.Step();
    EXPECT_EQ(conditions, c.rolls);
    EXPECT_EQ(controller->IsRolling(), c.rolls || rollsBefore == 1);
    if (c.rolls) {
        EXPECT_NEAR(controller->CurrentHeight(), controller->crouchHeight, 1e-4f);
        te.StepFor(controller->rollDuration + 0.1);
        EXPECT_FALSE(controller->IsRolling());
        EXPECT_NEAR(controller->CurrentHeight(), heightBefore, 1e-4f);
        // Forwards (it faces +z), most of rollSpeed x rollDuration.
        EXPECT_GT(Feet().z - zBefore, 0.8f * controller->rollSpeed * controller->rollDuration);
    }
}

// Unlike a jump, a roll may start from a crouch. RightAfterARoll presses again about 0.02 s after
// the first roll's time is up, when a new one is still refused.
const RollCase kRollCases[] = {
    {"StandingOnTheGround", nullptr, true},
    {"Crouched",
     [](CharacterActions& t) {
         t.input->crouchPress = true;
         t.te.Step();
     },
     true},
    {"InTheAir",
     [](CharacterActions& t) {
         t.controller->Teleport(glm::vec3(0, 2, 0));
         t.te.Step();
     },
     false},
    {"Jumping",
     [](CharacterActions& t) {
         t.input->jumpPress = true;
         t.te.Step();
     },
     false},
    {"AlreadyRolling",
     [](CharacterActions& t) {
         t.input->rollPress = true;
         t.te.Step();
     },
     false},
    {"WithoutTheStamina", [](CharacterActions& t) { t.controller->SetStamina(10.0f); }, false},
    {"RightAfterARoll",
     [](CharacterActions& t) {
         t.input->rollPress = true;
         t.te.Step();
         t.te.StepFor(t.controller->rollDuration + 0.02);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RollConditions, ::testing::ValuesIn(kRollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Crouching ---------------------------------------------------------------

TEST_F(CharacterActions, CrouchingLowersTheCapsuleAndSlowsTheWalk) {
    input->crouchPress = true;
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(1.5);
    EXPECT_TRUE(controller->IsCrouching());
    auto* capsule = hero->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_NEAR(capsule->Height(), controller->crouchHeight, 1e-4f);
    EXPECT_NEAR(controller->HorizontalSpeed(), controller->crouchSpeed, 0.05f);
    // The press is a toggle: the first one crouched and this one stands up again. The capsule
    // pointer from before is read once more, so the same collider must be resized rather than
    // replaced.
    input->crouchPress = true;
    te.Step();
    EXPECT_FALSE(controller->IsCrouching());
    EXPECT_NEAR(capsule->Height(), controller->height, 1e-4f);
}

TEST_F(CharacterActions, CrouchesByItselfUnderALowCeilingAndStandsUpAfter) {
    // A slab whose underside is 1.4 above the ground, from z = 2 to z = 4.
    Box("Slab", glm::vec3(0, 1.6f, 3), glm::vec3(4, 0.4f, 2));
    input->move = glm::vec3(0, 0, 1);
    bool crouchedUnder = false;
    // No crouch press is given. The condition also takes notes on the way: it remembers a crouch
    // seen beyond z = 2.5, past the slab's front edge at z = 2, because the character must be
    // standing again when the walk ends at z = 6.
    te.StepUntil(
        [&] {
            crouchedUnder = crouchedUnder || (controller->IsCrouching() && Feet().z > 2.5f);
            return Feet().z > 6.0f;
        },
        6.0);
    EXPECT_TRUE(crouchedUnder);
    EXPECT_GT(Feet().z, 6.0f);
    EXPECT_FALSE(controller->IsCrouching());
}

TEST_F(CharacterActions, StaysCrouchedWhereThereIsNoRoomToStand) {
    Box("Slab", glm::vec3(0, 1.6f, 0), glm::vec3(4, 0.4f, 4));
    // With automatic crouching on, the low slab could keep the character down by itself, and the
    // second press would prove nothing.
    controller->autoCrouch = false;
    input->crouchPress = true;
    te.Step();
    ASSERT_TRUE(controller->IsCrouching());
    input->crouchPress = true;  // try to stand up under the slab
    te.Step();
    EXPECT_TRUE(controller->IsCrouching());
}

// --- Locks, pause and the readers --------------------------------------------

TEST_F(CharacterActions, LockedMovementInputDoesNotMoveIt) {
    controller->SetLockMovement(true);
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(1.0);
    EXPECT_NEAR(Feet().z, 0.0f, 1e-4f);
    EXPECT_EQ(controller->MoveInput(), glm::vec3(0.0f));  // the reader left it alone
    // The direction is still held in the input, so unlocking alone must set the character moving.
    controller->SetLockMovement(false);
    te.StepFor(1.0);
    EXPECT_GT(Feet().z, 1.0f);
}

TEST_F(CharacterActions, ALockedMoveStillFallsAndRides) {
    // The movement lock covers walking only: gravity still brings the character down from a height
    // of 2.
    controller->SetLockMovement(true);
    controller->Teleport(glm::vec3(0, 2, 0));
    te.StepFor(1.0);
    EXPECT_NEAR(Feet().y, 0.0f, 0.01f);
}

TEST_F(CharacterActions, TimeScaleZeroStopsItAndItsInputStep) {
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(0.5);
    const glm::vec3 paused = Feet();
    te->SetTimeScale(0.0);
    // Cleared after pausing, so that calls made during the walk don't count. The position is
    // compared exactly, as no drift at all is accepted.
    input->calls.clear();
    te.StepFor(1.0);
    EXPECT_EQ(Feet(), paused);
    EXPECT_TRUE(input->calls.empty());
    te->SetTimeScale(1.0);
    te.StepFor(0.5);
    EXPECT_GT(Feet().z, paused.z + 0.5f);
}

TEST_F(CharacterActions, TheInputStepCallsTheReadersInOrderEveryFrame) {
    input->calls.clear();
    te.Step(2);
    // The whole list is compared, so an extra, missing or swapped call fails: two frames give ten
    // calls.
    const std::vector<std::string> once{"Move", "Crouch", "Strafe", "Jump", "Roll"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(input->calls, twice);
}

TEST_F(CharacterActions, ALockedInputSkipsTheInputStep) {
    // This lock sits in the input and keeps the readers from being called at all, whereas
    // SetLockMovement is set on the controller.
    input->lockInput = true;
    input->calls.clear();
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(0.5);
    EXPECT_TRUE(input->calls.empty());
    EXPECT_NEAR(Feet().z, 0.0f, 1e-4f);
}

TEST_F(CharacterActions, AnInputNotInUseIsLeftAlone) {
    TestEngine::Options options;
    te.GetEngine().AddModule<InputSystem>();
    // The default readers, on a second character far from the first.
    SceneObject* other = te.Create("Other");
    other->SetPosition(glm::vec3(20, 0, 0));
    auto* c = other->AddComponent<CharacterController>();
    auto* readers = other->AddComponent<CharacterInput>();
    readers->useSprintInput = false;
    te.StepFor(0.25);
    Input::Feed().SetAxis("Vertical", 1.0f);
    Input::Feed().SetKey(CharacterInput::kSprintKey, true);
    te.StepFor(1.0);
    EXPECT_FALSE(c->IsSprinting());
    // The key is still down from before, so turning the reader on is the only change that can
    // start the sprint.
    readers->useSprintInput = true;
    te.Step(2);
    EXPECT_TRUE(c->IsSprinting());
}

// --- The desktop's own readers -----------------------------------------------

TEST_F(CharacterActions, TheDefaultReadersFollowTheKeysAndTheStick) {
    te.GetEngine().AddModule<InputSystem>();
    SceneObject* other = te.Create("Other");
    other->SetPosition(glm::vec3(20, 0, 0));
    auto* c = other->AddComponent<CharacterController>();
    other->AddComponent<CharacterInput>();
    te.StepFor(0.25);

    Input::Feed().SetAxis("Horizontal", 1.0f);
    te.StepFor(1.0);
    EXPECT_GT(other->Position().x, 21.5f);
    EXPECT_NEAR(c->MoveInput().x, 1.0f, 1e-6f);
    Input::Feed().SetAxis("Horizontal", 0.0f);

    Input::Feed().SetKey(CharacterInput::kJumpKey, true);
    te.Step(2);
    Input::Feed().SetKey(CharacterInput::kJumpKey, false);
    EXPECT_TRUE(c->IsJumping());
    // Waits out the jump, since the roll further down would be refused in the air.
    te.StepFor(1.5);

    Input::Feed().SetKey(CharacterInput::kCrouchKey, true);
    te.Step(2);
    Input::Feed().SetKey(CharacterInput::kCrouchKey, false);
    EXPECT_TRUE(c->IsCrouching());
    te.Step(2);
    // The two steps with the key up make this a new press, which toggles the crouch off.
    Input::Feed().SetKey(CharacterInput::kCrouchKey, true);
    te.Step(2);
    Input::Feed().SetKey(CharacterInput::kCrouchKey, false);
    EXPECT_FALSE(c->IsCrouching());

    Input::Feed().SetKey(CharacterInput::kRollKey, true);
    te.Step(2);
    Input::Feed().SetKey(CharacterInput::kRollKey, false);
    EXPECT_TRUE(c->IsRolling());
}

// --- Footsteps and the view --------------------------------------------------

TEST_F(CharacterActions, FootstepsCarryTheTagOfTheSurface) {
    ground->SetTag("Grass");
    int heard = 0;
    controller->onFootstep.AddListener([&] { ++heard; });
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(3.0);
    const float walked = Feet().z;
    EXPECT_EQ(controller->LastFootstepTag(), "Grass");
    EXPECT_EQ(heard, controller->FootstepCount());
    // One footstep per stride, give or take one: 6.3 walked with a stride of 1.5 would be 4.2, cut
    // to 4, so 3 to 5 would pass.
    EXPECT_NEAR(heard, static_cast<int>(walked / controller->strideLength), 1);
}

TEST_F(CharacterActions, NoFootstepsWhileStandingStill) {
    const int before = controller->FootstepCount();
    te.StepFor(2.0);
    EXPECT_EQ(controller->FootstepCount(), before);
}

TEST_F(CharacterActions, MovementIsRelativeToTheView) {
    SceneObject* view = te.Create("View");
    // Looking along +x.
    view->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    controller->cameraObject = view;
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(1.0);
    // A turn of 90 degrees about y takes +z to +x, so pushing forward moves the character along +x
    // and leaves z alone.
    EXPECT_GT(Feet().x, 1.5f);
    EXPECT_NEAR(Feet().z, 0.0f, 0.01f);
    input->move = glm::vec3(1, 0, 0);  // right of +x is -z
    te.StepFor(1.0);
    EXPECT_LT(Feet().z, -1.0f);
}

TEST_F(CharacterActions, AViewCutKeepsTheDirectionWhileTheInputIsHeld) {
    SceneObject* view = te.Create("View");
    controller->cameraObject = view;
    input->move = glm::vec3(0, 0, 1);
    te.StepFor(0.5);
    view->SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    te.StepFor(0.5);
    EXPECT_GT(controller->MoveDirection().z, 0.99f);  // still along +z
    // Only the amount changes, from 1 to 0.5, not the direction; that is enough for the turned
    // view to take effect, and forward is now -z.
    input->move = glm::vec3(0, 0, 0.5f);              // the player changes the input
    te.Step();
    EXPECT_LT(controller->MoveDirection().z, -0.99f);
}

}  // namespace
}  // namespace engine
