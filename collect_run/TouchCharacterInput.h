#pragma once

#include <glm/vec2.hpp>

#include "collect_run/Joystick1.h"
#include "collect_run/MoveCamera.h"
#include "engine/character/CharacterInput.h"
#include "engine/core/Ref.h"

namespace KAV {

// The character's input in the collect run: the on-screen stick moves it,
// the virtual buttons of InputSimulation sprint, crouch, jump and roll, and
// the camera drag area turns its view. The controller calls the readers in
// its own order (MoveInput, CrouchInput, its strafe input, JumpInput,
// RollInput); SprintInput is offered besides and is not part of that step.
// While the run is over or halted none of them moves the player.
class TouchCharacterInput : public engine::CharacterInput {
public:
    TouchCharacterInput() = default;
    TouchCharacterInput(const TouchCharacterInput&) = default;

    void MoveInput() override;
    void CrouchInput() override;
    void JumpInput() override;
    void RollInput() override;
    void SprintInput();
    // The drag area's axes, as the camera step reads them.
    glm::vec2 CameraAxes() override;

    // For editor-bound button events.
    void Action_Jump();
    void Action_Crouch();
    void Action_Strafe();
    void Action_Sprint(bool value);

    engine::Ref<Joystick1> joystick;
    engine::Ref<MoveCamera> moveCamera;

    // What the camera step read last, before the invert options.
    float verticalRotate_value = 0.0f;
    float horizontalRotate_value = 0.0f;

private:
    // The run's rules are there and the run is not being played.
    static bool RunHalted();
    void ToggleSprint();
};

}  // namespace KAV
