/*
 * Turns the stick, the named virtual buttons and the camera drag area into calls on the character
 * controller. The movement and button readers ask RunHalted afresh on each call, so a change of
 * stage takes effect at the next read. The Action_ methods are registered as operations for events
 * to call, and go straight to the controller if there is one.
 */
#include "collect_run/TouchCharacterInput.h"

#include "collect_run/AudioManager.h"
#include "collect_run/InputSimulation.h"
#include "collect_run/ParameterManager.h"
#include "engine/character/CharacterController.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV {

// A run that is over (or halted on the way home) keeps the player where the
// end came: the 30 s bought afterwards go on from the same place and score,
// not from points walked into behind the end screen.
bool TouchCharacterInput::RunHalted() {
    // Without the rules' instance nothing counts as halted, so a scene that lacks them still takes
    // input.
    return ParameterManager::Instance() &&
           ParameterManager::GameStage != ParameterManager::GameStageType::Playing;
}

void TouchCharacterInput::MoveInput() {
    engine::CharacterController& c = Character();
    const bool halted = RunHalted();
    // A halted run enters even without a stick, so the last input is replaced by zero instead of
    // carrying the player on. The stick is then not read, which keeps a null one from being used.
    if (!c.LockMovement() && (joystick || halted)) {
        glm::vec3 input = c.MoveInput();
        input.x = halted ? 0.0f : joystick->GetHorizontal();
        input.z = halted ? 0.0f : joystick->GetVertical();
        c.SetMoveInput(input);
    }
    c.ControlKeepDirection();
    if (!halted && InputSimulation::GetButtonState("Sprint"))
        ToggleSprint();
}

void TouchCharacterInput::SprintInput() {
    if (!Controller())
        return;
    // MoveInput toggles on the same button, so a call to this in the same step can toggle twice if
    // the button reads as pressed both times.
    if (useSprintInput && !RunHalted() && InputSimulation::GetButtonState("Sprint"))
        ToggleSprint();
}

void TouchCharacterInput::CrouchInput() {
    engine::CharacterController& c = Character();
    // Comes before the button test, so it runs every step, even while the run is halted or crouch
    // input is off.
    c.AutoCrouch();
    if (useCrouchInput && !RunHalted() && InputSimulation::GetButtonState("Crouch"))
        c.Crouch();
}

void TouchCharacterInput::JumpInput() {
    engine::CharacterController& c = Character();
    // All the tests come before the sound, so a refused jump is silent.
    if (RunHalted() || !InputSimulation::GetButtonState("Jump") || !c.JumpConditions())
        return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayEffect("Jump");
    c.Jump(true);
    c.SetJumping(true);
}

void TouchCharacterInput::RollInput() {
    engine::CharacterController& c = Character();
    if (!RunHalted() && InputSimulation::GetButtonState("Roll") && c.RollConditions())
        c.Roll();
}

glm::vec2 TouchCharacterInput::CameraAxes() {
    // Clears the stored axes too, so they don't keep a turn from a drag area that is gone.
    if (!moveCamera) {
        verticalRotate_value = horizontalRotate_value = 0.0f;
        return glm::vec2(0.0f);
    }
    verticalRotate_value = moveCamera->GetVertical();
    horizontalRotate_value = moveCamera->GetHorizontal();
    return {horizontalRotate_value, verticalRotate_value};
}

void TouchCharacterInput::Action_Jump() {
    engine::CharacterController* c = Controller();
    if (c && c->JumpConditions())
        c->Jump(true);
}

void TouchCharacterInput::Action_Crouch() {
    if (engine::CharacterController* c = Controller())
        c->Crouch();
}

// A jump taken whatever the jump conditions say.
void TouchCharacterInput::Action_Strafe() {
    if (engine::CharacterController* c = Controller())
        c->Jump(true);
}

void TouchCharacterInput::Action_Sprint(bool value) {
    engine::Log::Info(value ? "True" : "False");
    if (engine::CharacterController* c = Controller())
        c->Sprint(value);
}

void TouchCharacterInput::ToggleSprint() {
    engine::CharacterController& c = Character();
    // Works from the controller's own state, so a sprint set through Action_Sprint is toggled
    // correctly as well.
    c.Sprint(!c.IsSprinting());
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(TouchCharacterInput, "TouchCharacterInput",
    .Extends<engine::CharacterInput>()
    .Field("joystick", &TouchCharacterInput::joystick)
    .Field("moveCamera", &TouchCharacterInput::moveCamera)
    .Operation("Action_Jump", &TouchCharacterInput::Action_Jump)
    .Operation("Action_Crouch", &TouchCharacterInput::Action_Crouch)
    .Operation("Action_Strafe", &TouchCharacterInput::Action_Strafe)
    .Operation("Action_Sprint", &TouchCharacterInput::Action_Sprint));
// clang-format on

}  // namespace KAV
