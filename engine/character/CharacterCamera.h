#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class CharacterController;

// The third-person view of a character: put on the camera's object, it
// orbits `target` at `distance` behind a pivot `height` above the target's
// feet, turned by yaw (unbounded) and pitch (within `pitchLimits`), both
// eased. A sphere swept from the pivot towards the camera finds whatever
// stands between: the camera comes in in front of it at once, so walls never
// hide the character, and eases back out once the way is clear.
//
// Positive pitch looks down from above; positive yaw turns the view to the
// right. When the target carries a CharacterController, the controller moves
// the view after it has moved (and turned it by its input component's camera
// step); otherwise the view follows in its own after-update step.
class CharacterCamera : public Component {
public:
    // --- Authored settings -------------------------------------------------
    Ref<SceneObject> target;
    // Wanted distance from the pivot, and the range zooming keeps it in.
    float distance = 4.5f;
    float minDistance = 1.5f;
    float maxDistance = 9.0f;
    // Pivot height above the target's origin.
    float height = 1.5f;
    // Pitch limits in degrees: x the lowest, y the highest.
    glm::vec2 pitchLimits{-35.0f, 60.0f};
    // Starting pitch in degrees (yaw starts behind the target).
    float startPitch = 15.0f;
    // Degrees of turn per unit of camera axis.
    float horizontalSpeed = 1.0f;
    float verticalSpeed = 1.0f;
    // Easing rates per second (0: none) of turning and of easing back out
    // after an obstacle.
    float rotationSmoothing = 14.0f;
    float distanceSmoothing = 4.0f;
    // The swept sphere's radius, the gap kept in front of an obstacle, and
    // the layers that block the view (-1: every layer).
    float collisionRadius = 0.25f;
    float collisionOffset = 0.1f;
    int collisionMask = -1;

    CharacterCamera() = default;
    CharacterCamera(const CharacterCamera& other);
    ~CharacterCamera() override = default;

    void OnStart() override;
    void OnLateUpdate() override;

    void SetTarget(SceneObject* newTarget, float newDistance);
    // Turns the view: x degrees (times horizontalSpeed) of yaw, y of pitch.
    void RotateCamera(float x, float y);
    // Changes the wanted distance by `amount`, within the zoom range.
    void Zoom(float amount);
    // Places the camera for this frame (see the class comment for who calls
    // it); the first call after a new target snaps rather than eases.
    void Follow();

    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }
    // Where the turns are heading (the eased yaw and pitch follow these).
    float TargetYaw() const { return targetYaw_; }
    float TargetPitch() const { return targetPitch_; }
    // The distance used this frame, after obstacles.
    float CurrentDistance() const { return current_; }
    bool Blocked() const { return blocked_; }

private:
    void TakeTarget();

    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    float targetYaw_ = 0.0f;
    float targetPitch_ = 0.0f;
    float current_ = 0.0f;
    bool blocked_ = false;
    bool placed_ = false;
    Ref<CharacterController> driver_;  // the target's controller, which calls Follow
};

}  // namespace engine
