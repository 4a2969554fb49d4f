#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class CharacterController;

// The input side of a CharacterController on the same object: the readers
// that turn the player's input into the controller's operations, and the
// camera step that turns the controller's view.
//
// The controller runs InputStep() first thing in its frame update; it calls
// the readers in this order:
//   MoveInput, CrouchInput, StrafeInput, JumpInput, RollInput.
// The step is skipped while the time scale is 0 and while `lockInput` is on.
// CameraInputStep() runs in the controller's after-update step: it reads
// CameraAxes() (x turns the view about the vertical, y tilts it), applies the
// invert options, turns the view, then zooms it by ZoomInput() unless
// `lockCameraInput` is on. The camera lock does not stop turning.
//
// The readers here are the desktop's own: the "Horizontal"/"Vertical" axes
// move, and the action keys the host feeds from the keyboard (kSprintKey and
// the others) sprint while held, toggle crouch, jump and roll; a mouse drag
// turns the view. A game supplies its own by deriving from this component and
// overriding the readers it wants (a touch stick and on-screen buttons, say);
// the order and the skip rules stay the engine's.
class CharacterInput : public Component {
public:
    // The keys the default readers read (see the desktop host's input mapper).
    static constexpr const char* kSprintKey = "Sprint";
    static constexpr const char* kCrouchKey = "Crouch";
    static constexpr const char* kJumpKey = "Jump";
    static constexpr const char* kRollKey = "Roll";
    static constexpr const char* kStrafeKey = "Strafe";

    // --- Authored settings -------------------------------------------------
    // Skips the whole input step.
    bool lockInput = false;
    // Stops zooming by input (turning goes on).
    bool lockCameraInput = false;
    bool invertCameraHorizontal = false;
    bool invertCameraVertical = false;
    // Whether each input is in use: a reader leaves an input alone that is not.
    bool useSprintInput = true;
    bool useCrouchInput = true;
    bool useStrafeInput = true;
    bool useJumpInput = true;
    bool useRollInput = true;
    // Degrees of view turn per mouse-axis unit while dragging.
    float mouseSensitivity = 2.5f;

    CharacterInput() = default;
    CharacterInput(const CharacterInput&) = default;
    ~CharacterInput() override = default;

    // The controller on the same object; null when there is none.
    CharacterController* Controller() const;

    // The input step and the camera step (see above); the controller calls
    // them.
    void InputStep();
    void CameraInputStep();

    // --- Readers -----------------------------------------------------------
    // Movement from the "Horizontal"/"Vertical" axes (unless movement input
    // is locked), the keep-direction step, and sprint while kSprintKey is held.
    virtual void MoveInput();
    // The auto-crouch step, then a crouch on a kCrouchKey press.
    virtual void CrouchInput();
    // Strafing on and off with kStrafeKey.
    virtual void StrafeInput();
    // A jump (with its stamina) on a kJumpKey press when the controller may
    // jump; sets the jumping flag.
    virtual void JumpInput();
    // A roll on a kRollKey press when the controller may roll.
    virtual void RollInput();
    // The view turn of this frame: the mouse movement while a mouse button
    // is held, times `mouseSensitivity`.
    virtual glm::vec2 CameraAxes();
    // The zoom of this frame (negative: closer). The desktop has none.
    virtual float ZoomInput() { return 0.0f; }

    // What the camera step read last (after the invert options).
    float HorizontalRotateValue() const { return horizontalRotate_; }
    float VerticalRotateValue() const { return verticalRotate_; }

protected:
    // The controller; only valid inside the readers (the step checks it).
    CharacterController& Character() const { return *controller_.Get(); }

private:
    mutable Ref<CharacterController> controller_;
    float horizontalRotate_ = 0.0f;
    float verticalRotate_ = 0.0f;
};

}  // namespace engine
