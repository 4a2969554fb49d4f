/*
 * Turns player input into calls on the CharacterController of the same object, in two separate
 * steps. InputStep settles that a controller exists and then runs the readers, which use the
 * cached reference without a check of their own. CameraInputStep looks the controller up for
 * itself, keeps the rotation it read and hands it to the view camera.
 */
#include "engine/character/CharacterInput.h"

#include "engine/character/CharacterCamera.h"
#include "engine/character/CharacterController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/input/Input.h"

namespace engine {

// The lookup repeats while the cached reference is null, so a controller added later is still
// found.
CharacterController* CharacterInput::Controller() const {
    if (!controller_)
        controller_ = GetComponent<CharacterController>();
    return controller_.Get();
}

void CharacterInput::InputStep() {
    // Controller() has to run before the readers: it fills controller_, which Character()
    // dereferences unchecked.
    if (!Controller() || Time::Scale() == 0.0)
        return;
    if (lockInput)
        return;
    MoveInput();
    CrouchInput();
    StrafeInput();
    JumpInput();
    RollInput();
}

void CharacterInput::CameraInputStep() {
    CharacterController* controller = Controller();
    if (!controller)
        return;
    // Neither lockInput nor the time scale is tested in this step, so the view still turns while
    // game time stands still.
    const glm::vec2 axes = CameraAxes();
    horizontalRotate_ = invertCameraHorizontal ? -axes.x : axes.x;
    verticalRotate_ = invertCameraVertical ? -axes.y : axes.y;
    CharacterCamera* camera = controller->ViewCamera();
    // The rotate values are stored before this test, so they stay current even when there is no
    // camera to turn.
    if (!camera)
        return;
    camera->RotateCamera(horizontalRotate_, verticalRotate_);
    if (!lockCameraInput)
        camera->Zoom(ZoomInput());
}

void CharacterInput::MoveInput() {
    CharacterController& c = Character();
    if (!c.LockMovement()) {
        // Starting from the controller's present vector keeps its y; only x and z are replaced.
        glm::vec3 input = c.MoveInput();
        input.x = Input::GetAxis("Horizontal");
        input.z = Input::GetAxis("Vertical");
        c.SetMoveInput(input);
    }
    c.ControlKeepDirection();
    // The key's state is passed on each step, held or not, so a release reaches the controller
    // too.
    if (useSprintInput)
        c.Sprint(Input::GetKey(kSprintKey));
}

void CharacterInput::CrouchInput() {
    CharacterController& c = Character();
    // Runs even with useCrouchInput off, which only silences the key.
    c.AutoCrouch();
    if (useCrouchInput && Input::GetKeyDown(kCrouchKey))
        c.Crouch();
}

void CharacterInput::StrafeInput() {
    CharacterController& c = Character();
    if (useStrafeInput && Input::GetKeyDown(kStrafeKey))
        c.Strafe(!c.IsStrafing());
}

void CharacterInput::JumpInput() {
    CharacterController& c = Character();
    // A press made while the conditions fail is dropped, not kept for later.
    if (useJumpInput && Input::GetKeyDown(kJumpKey) && c.JumpConditions()) {
        c.Jump(true);
        c.SetJumping(true);
    }
}

void CharacterInput::RollInput() {
    CharacterController& c = Character();
    if (useRollInput && Input::GetKeyDown(kRollKey) && c.RollConditions())
        c.Roll();
}

glm::vec2 CharacterInput::CameraAxes() {
    if (!Input::GetMouseButton(0) && !Input::GetMouseButton(1))
        return glm::vec2(0.0f);
    // An axis value of 0.4 at the default sensitivity of 2.5 turns the view by 1 degree.
    return glm::vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")) * mouseSensitivity;
}

KAV_REGISTER(CharacterInput, "CharacterInput",
             .Field("lockInput", &CharacterInput::lockInput)
                 .Field("lockCameraInput", &CharacterInput::lockCameraInput)
                 .Field("invertCameraHorizontal", &CharacterInput::invertCameraHorizontal)
                 .Field("invertCameraVertical", &CharacterInput::invertCameraVertical)
                 .Field("useSprintInput", &CharacterInput::useSprintInput)
                 .Field("useCrouchInput", &CharacterInput::useCrouchInput)
                 .Field("useStrafeInput", &CharacterInput::useStrafeInput)
                 .Field("useJumpInput", &CharacterInput::useJumpInput)
                 .Field("useRollInput", &CharacterInput::useRollInput)
                 .Field("mouseSensitivity", &CharacterInput::mouseSensitivity));

}  // namespace engine
