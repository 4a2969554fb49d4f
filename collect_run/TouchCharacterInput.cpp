#include "collect_run/TouchCharacterInput.h"

#include "collect_run/AudioManager.h"
#include "collect_run/InputSimulation.h"
#include "engine/character/CharacterController.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV {

void TouchCharacterInput::MoveInput() {
    engine::CharacterController& c = Character();
    if (!c.LockMovement() && joystick) {
        glm::vec3 input = c.MoveInput();
        input.x = joystick->GetHorizontal();
        input.z = joystick->GetVertical();
        c.SetMoveInput(input);
    }
    c.ControlKeepDirection();
    if (InputSimulation::GetButtonState("Sprint"))
        ToggleSprint();
}

void TouchCharacterInput::SprintInput() {
    if (!Controller())
        return;
    if (useSprintInput && InputSimulation::GetButtonState("Sprint"))
        ToggleSprint();
}

void TouchCharacterInput::CrouchInput() {
    engine::CharacterController& c = Character();
    c.AutoCrouch();
    if (useCrouchInput && InputSimulation::GetButtonState("Crouch"))
        c.Crouch();
}

void TouchCharacterInput::JumpInput() {
    engine::CharacterController& c = Character();
    if (!InputSimulation::GetButtonState("Jump") || !c.JumpConditions())
        return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayEffect("Jump");
    c.Jump(true);
    c.SetJumping(true);
}

void TouchCharacterInput::RollInput() {
    engine::CharacterController& c = Character();
    if (InputSimulation::GetButtonState("Roll") && c.RollConditions())
        c.Roll();
}

glm::vec2 TouchCharacterInput::CameraAxes() {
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
