/*
 * Follows input from buttons, keys, stick and drag area through the game's readers to a character
 * controller, camera and footsteps. The fixture wires these objects together on flat ground, and a
 * recording subclass notes the reader calls while passing them on, so the character behaves as it
 * does in play. Most tests press something, step a few frames and read the controller's state. How
 * many frames run after a press matters, because sprint and crouch are toggles and a press acted
 * on twice would cancel itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "collect_run/AudioManager.h"
#include "collect_run/InputSimulation.h"
#include "collect_run/Joystick1.h"
#include "collect_run/MoveCamera.h"
#include "collect_run/SurfaceFootsteps.h"
#include "collect_run/TouchCharacterInput.h"
#include "collect_run/VirtualButton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/character/CharacterCamera.h"
#include "engine/character/CharacterController.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"

namespace KAV::runtest {
namespace {

// The game's readers, writing down the order the controller calls them in.
class RecordingInput : public TouchCharacterInput {
public:
    // Each override notes its name and then runs the game's own reader. Leaving out the second
    // part would keep the order test passing but cut the controller off from its input.
    void MoveInput() override {
        calls.push_back("Move");
        TouchCharacterInput::MoveInput();
    }
    void CrouchInput() override {
        calls.push_back("Crouch");
        TouchCharacterInput::CrouchInput();
    }
    void StrafeInput() override {
        calls.push_back("Strafe");
        TouchCharacterInput::StrafeInput();
    }
    void JumpInput() override {
        calls.push_back("Jump");
        TouchCharacterInput::JumpInput();
    }
    void RollInput() override {
        calls.push_back("Roll");
        TouchCharacterInput::RollInput();
    }
    // Grows with each reader call, including those made while the fixture settles, so a test
    // clears it before looking at it.
    std::vector<std::string> calls;
};

// A character on flat ground (top at y = 0) with the game's readers, a stick,
// a drag area and the virtual buttons.
class Readers : public RunTest {
protected:
    // The stick and the drag area are made before the hero, because its input component is given
    // pointers to both as it is set up. The camera comes after the hero for the same reason.
    void SetUp() override {
        engine::SceneObject* ground = te.Create("Ground");
        ground->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});
        buttons = te.Create("Controls")->AddComponent<InputSimulation>();
        engine::SceneObject* knob = te.Create("Knob");
        knob->AddComponent<engine::UIRect>();
        stick = knob->AddComponentWith<Joystick1>(
            [](Joystick1& j) { j.sensitivityX = j.sensitivityY = 1.0f; });
        drag = te.Create("CameraArea")->AddComponent<MoveCamera>();
        hero = te.Create("Hero");
        hero->SetTag("Player");
        controller = hero->AddComponent<engine::CharacterController>();
        input = hero->AddComponentWith<RecordingInput>([&](RecordingInput& r) {
            r.joystick = stick;
            r.moveCamera = drag;
        });
        engine::SceneObject* cameraObject = te.Create("Camera");
        view = cameraObject->AddComponentWith<engine::CharacterCamera>(
            [&](engine::CharacterCamera& c) { c.target = hero; });
        sound = te.Create(AudioManager::kObjectName)->AddComponent<AudioManager>();
        // Half a second is 25 frames. Tests that jump or walk rely on the character being grounded
        // when they begin.
        te.StepFor(0.5);  // settle on the ground
    }

    // Counts the jump sound objects that are alive now, not all those ever played. Destroyed
    // objects can still be in the list, so they are skipped.
    int JumpSounds() {
        int n = 0;
        for (const auto& object : te->Objects())
            if (!object->IsDestroyed() && object->Name() == "Effect Jump")
                ++n;
        return n;
    }

    InputSimulation* buttons = nullptr;
    Joystick1* stick = nullptr;
    MoveCamera* drag = nullptr;
    engine::SceneObject* hero = nullptr;
    engine::CharacterController* controller = nullptr;
    RecordingInput* input = nullptr;
    engine::CharacterCamera* view = nullptr;
    AudioManager* sound = nullptr;
};

TEST_F(Readers, TheControllerCallsTheGamesReadersInItsOrderEveryFrame) {
    // Drops the calls from the settling frames. Two frames are then compared, ten calls in all,
    // which shows that the order repeats and that no reader runs twice in a frame.
    input->calls.clear();
    te.Step(2);
    const std::vector<std::string> frame{"Move", "Crouch", "Strafe", "Jump", "Roll"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(input->calls, twice);
}

TEST_F(Readers, TheStickMovesTheCharacter) {
    ASSERT_TRUE(controller->IsGrounded());
    // The lambda is called on the spot just to build an event with its position filled in.
    stick->OnDrag([] {
        engine::PointerEvent e;
        e.position = {0.0f, 100.0f};
        return e;
    }());
    // The touch is held at the point the stick was dragged to, so both sources agree while the
    // frames run.
    engine::Input::Feed().SetTouch(0, {0.0f, 100.0f});
    te.Step();
    // A drag of 100 straight up reaches full deflection, which is 1 forward and nothing sideways.
    EXPECT_FLOAT_EQ(controller->MoveInput().z, 1.0f);
    EXPECT_FLOAT_EQ(controller->MoveInput().x, 0.0f);
    const glm::vec3 before = hero->Position();
    // Only the distance covered is checked, not the direction.
    te.StepFor(1.0);
    EXPECT_GT(glm::length(hero->Position() - before), 1.5f);
}

TEST_F(Readers, ASprintTapSwitchesSprintOnAndTheNextOneOff) {
    buttons->SetButtonDown("Sprint");  // pressed after this frame's input step
    // Three frames give the press time to be read, and also time to be wrongly read again. Sprint
    // being on afterwards shows that it was acted on just once.
    te.Step(3);
    EXPECT_TRUE(controller->IsSprinting());
    buttons->SetButtonDown("Sprint");
    te.Step(3);
    EXPECT_FALSE(controller->IsSprinting());
}

TEST_F(Readers, AnOnScreenSprintButtonTapIsSeenByExactlyOneInputStep) {
    engine::SceneObject* object = te.Create("SprintButton");
    auto* button = object->AddComponentWith<VirtualButton>([&](VirtualButton& b) {
        // The button answers to this key as well as to the pointer, so both lead to the same
        // listener. The end of the test uses the key.
        b.keys = {"Sprint"};
        b.onPointerDown.AddListener([this] { buttons->SetButtonDown("Sprint"); });
    });
    te.Step();
    engine::PointerEvent e;
    button->OnPointerDown(e);  // as the pointer phase delivers it, before the updates
    te.Step();
    button->OnPointerUp(e);
    te.Step(5);
    EXPECT_TRUE(controller->IsSprinting()) << "a second step would have switched it off again";
    // The key is held for three frames and still counts as one press. If it counted once per
    // frame, the toggle would flip three times, and the number of frames would decide the result.
    engine::Input::Feed().SetKey("Sprint", true);
    te.Step(3);
    engine::Input::Feed().SetKey("Sprint", false);
    te.Step(3);
    EXPECT_FALSE(controller->IsSprinting());
}

TEST_F(Readers, AJumpTapJumpsWithItsSoundWhenTheConditionsHoldAndDoesNothingOtherwise) {
    const float stamina = controller->Stamina();
    buttons->SetButtonDown("Jump");
    te.Step();
    EXPECT_TRUE(controller->IsJumping());
    EXPECT_EQ(JumpSounds(), 1);
    EXPECT_LT(controller->Stamina(), stamina);
    // 0.1 s is enough to leave the ground, and the assertion makes sure the second press really
    // happens in the air.
    te.Step(5);
    ASSERT_FALSE(controller->IsGrounded());
    buttons->SetButtonDown("Jump");  // in the air: the conditions fail
    te.Step();
    // The first sound's object is still alive here, so an unchanged count of 1 means that no
    // second one was made.
    EXPECT_EQ(JumpSounds(), 1) << "no sound either";
}

TEST_F(Readers, CrouchAndRollButtonsReachTheController) {
    // The first press crouches and the second stands up again. One frame after each press is
    // enough for the controller to react.
    buttons->SetButtonDown("Crouch");
    te.Step();
    EXPECT_TRUE(controller->IsCrouching());
    buttons->SetButtonDown("Crouch");
    te.Step();
    EXPECT_FALSE(controller->IsCrouching());
    buttons->SetButtonDown("Roll");
    te.Step();
    EXPECT_TRUE(controller->IsRolling());
}

TEST_F(Readers, WhilePausedTheInputStepDoesNotRunAndAPressIsActedOnAfterResuming) {
    ParameterManager::PauseGame();
    // The pause is given a frame to take hold before the list is cleared, so a last call from that
    // frame cannot spoil the check.
    te.Step();
    input->calls.clear();
    // The press is made while no input step runs. It has to survive 30 paused frames and still be
    // there when the game resumes.
    buttons->SetButtonDown("Crouch");
    te.Step(30);
    EXPECT_TRUE(input->calls.empty());
    EXPECT_FALSE(controller->IsCrouching());
    ParameterManager::ResumeGame();
    te.Step(2);
    EXPECT_TRUE(controller->IsCrouching());
}

TEST_F(Readers, TheCameraStepTurnsTheViewByTheDragAreaAxes) {
    const float yaw = view->TargetYaw();
    drag->UpdateVirtualAxes({20.0f, 0.0f});
    // Called by hand with no frame in between, so exactly one camera step is applied. A drag of 20
    // then turns the yaw by 20 times the horizontal speed.
    input->CameraInputStep();
    EXPECT_FLOAT_EQ(input->horizontalRotate_value, 20.0f);
    EXPECT_FLOAT_EQ(view->TargetYaw(), yaw + 20.0f * view->horizontalSpeed);
}

TEST_F(Readers, DirectActionsSprintCrouchAndJump) {
    // These actions set the state straight away, with no frame needed, and the sprint action also
    // logs its argument as text.
    input->Action_Sprint(true);
    EXPECT_TRUE(te.Log().Has("True"));
    EXPECT_TRUE(controller->IsSprinting());
    input->Action_Sprint(false);
    EXPECT_TRUE(te.Log().Has("False"));
    EXPECT_FALSE(controller->IsSprinting());
    input->Action_Crouch();
    EXPECT_TRUE(controller->IsCrouching());
    // The second call ends the crouch. Standing and the jump conditions are both asserted before
    // the jump, so a failure there points at the set-up and not at Action_Jump.
    input->Action_Crouch();
    te.Step();
    ASSERT_FALSE(controller->IsCrouching());
    ASSERT_TRUE(controller->JumpConditions());
    input->Action_Jump();
    te.Step(5);
    EXPECT_FALSE(controller->IsGrounded());
    EXPECT_EQ(JumpSounds(), 0) << "and plays no sound";
}

TEST_F(Readers, FootstepsPlayTheSetOfTheSurfaceWalkedOn) {
    auto catalogue = std::make_shared<FootstepAudioDataSO>();
    // Two sets are offered so that choosing the wrong one can be told apart by its clip name.
    for (const char* tag : {"Ground", "Grass"}) {
        FootstepAudio set;
        set.Tag = tag;
        set.Clips = {engine::AudioClip::Create(std::string(tag) + "Step", 1,
                                               std::vector<float>(2400, 0.1f))};
        catalogue->FootstepAudios.push_back(set);
    }
    sound->footstepAudioData = catalogue;
    // The object is still named Ground but now tagged Grass, so the choice has to follow the tag
    // and not the name.
    te->Find("Ground")->SetTag("Grass");
    auto* steps = hero->AddComponent<SurfaceFootsteps>();
    te.Step();
    engine::Input::Feed().SetAxis("Vertical", 1.0f);  // the keys push the stick
    te.StepFor(2.0);
    ASSERT_GT(controller->FootstepCount(), 2);
    EXPECT_EQ(controller->LastFootstepTag(), "Grass");
    EXPECT_GT(steps->StepsPlayed(), 2);
    int grass = 0;
    // Sources that have no clip yet are passed over. The counter makes sure that at least one clip
    // was looked at, since the loop alone would also pass with none.
    for (engine::AudioSource* source : hero->GetComponents<engine::AudioSource>())
        if (source->Clip()) {
            EXPECT_EQ(source->Clip()->Name(), "GrassStep");
            ++grass;
        }
    EXPECT_GT(grass, 0);
}

}  // namespace
}  // namespace KAV::runtest
