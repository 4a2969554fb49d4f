#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class CapsuleCollider;
class CharacterCamera;
class CharacterInput;
class PhysicsWorld;
class RigidBody;

// A third-person character's body and motor: an upright capsule on a
// kinematic rigid body that code moves by sweeping the capsule through the
// world (collide and slide), so walls stop it, walkable slopes lift it and
// steps no higher than `stepOffset` are climbed. The object's origin is at
// the character's feet; the capsule stands on it.
//
// Each frame, in this order:
//   update       the input component's input step (the readers set the
//                movement input and ask for sprint, crouch, jump, roll),
//                then the motor: speed from the input relative to the view,
//                gravity, sweeps, ground check, stamina, footsteps;
//   after update what the character stands on carries it (moving
//                platforms, spinning floors), the input component's camera
//                step turns the view, and the view follows.
// Pushes come through the rigid body: forces added to it (a conveyor under
// the character) are gathered and turned into a drift that fades on the
// ground. Game time drives everything, so at time scale 0 it stands still.
//
// Without a physics world the character stays where it is.
class CharacterController : public Component {
public:
    // --- Authored settings -------------------------------------------------
    // The capsule: end-to-end height standing and crouched, radius.
    float radius = 0.35f;
    float height = 1.8f;
    float crouchHeight = 1.1f;
    // The gap kept between the capsule and what it touches, so that every
    // sweep starts clear of the world.
    float skinWidth = 0.02f;
    // Steepest ground (degrees from level) that counts as ground to stand and
    // walk on; anything steeper is a wall.
    float slopeLimit = 45.0f;
    // Highest step walked up without a jump; also how far down the
    // character sticks to the ground when walking down steps and slopes.
    float stepOffset = 0.35f;
    // How far below the feet ground still counts when airborne.
    float groundCheckDistance = 0.05f;
    // Multiplies the physics world's gravity.
    float gravityScale = 1.0f;
    float maxFallSpeed = 30.0f;
    // Layers the capsule collides with (bit n: layer n; -1: every layer).
    int collisionMask = -1;

    // Speeds in metres per second at full input.
    float walkSpeed = 3.0f;
    float sprintSpeed = 6.0f;
    float crouchSpeed = 1.5f;
    // How quickly the speed follows the input (per second), on the ground and
    // in the air.
    float acceleration = 12.0f;
    float airAcceleration = 3.0f;
    // How quickly the character turns to face where it goes (per second).
    float turnSpeed = 12.0f;
    // True: speed follows how far the stick is pushed. False: any input past
    // `inputDeadZone` moves at full speed (sticks whose axes stay small).
    bool analogMovement = true;
    float inputDeadZone = 0.02f;
    // While the input is held, a view turn larger than this in one frame (a
    // cut) keeps the old movement reference until the input changes.
    float keepDirectionAngle = 45.0f;

    // Jumping: the height of a standing jump, the pause after landing before
    // the next, and its stamina cost.
    float jumpHeight = 1.2f;
    float jumpCooldown = 0.25f;
    float jumpStamina = 20.0f;
    // Rolling: speed, length in seconds, stamina cost, pause before the next.
    float rollSpeed = 7.0f;
    float rollDuration = 0.6f;
    float rollStamina = 20.0f;
    float rollCooldown = 0.2f;
    // Stamina: most, sprint cost per second, regained per second after a
    // pause of `staminaRecoveryDelay` seconds without spending.
    float maxStamina = 100.0f;
    float sprintStamina = 10.0f;
    float staminaRecovery = 25.0f;
    float staminaRecoveryDelay = 1.0f;
    // Crouch by itself under a ceiling too low to stand, and stand up again
    // once there is room.
    bool autoCrouch = true;

    // How quickly a push (conveyor) fades, per second, on the ground and in
    // the air.
    float pushDamping = 4.0f;
    float airPushDamping = 0.5f;

    // Metres walked per footstep; sprinting and crouching scale it.
    float strideLength = 0.8f;
    // Fired for every footstep and landing while the surface's tag is in
    // LastFootstepTag(). Scenes may bind the sound service's footstep to it.
    BoundEvent onFootstep;

    // The view movement is relative to: an object (normally the camera's).
    // Empty: the main camera's object; no camera at all: the world axes.
    Ref<SceneObject> cameraObject;

    CharacterController() = default;
    // A copy takes the authored settings only.
    CharacterController(const CharacterController& other);
    ~CharacterController() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    // --- What input readers use --------------------------------------------
    // The movement input: x sideways (right positive), z forwards; y unused.
    glm::vec3 MoveInput() const { return input_; }
    void SetMoveInput(const glm::vec3& input);
    // Turns the movement input into a direction in the world, relative to the
    // view, keeping the reference through view cuts while the input is held.
    void ControlKeepDirection();
    // Sprint on or off; refused (stays off) while crouched, rolling or out of
    // stamina.
    void Sprint(bool value);
    bool IsSprinting() const { return sprinting_; }
    // Crouches when a ceiling ahead is too low to stand under, and stands up
    // again after such a crouch once there is room.
    void AutoCrouch();
    // Crouches, or stands up when crouched and there is room.
    void Crouch();
    bool IsCrouching() const { return crouching_; }
    // Jumps straight away; `consumeStamina` takes `jumpStamina`. Checks no
    // conditions (readers ask JumpConditions first).
    void Jump(bool consumeStamina);
    // On walkable ground, not crouched, not rolling, not already rising from
    // a jump, past the cooldown, and with enough stamina.
    bool JumpConditions() const;
    bool IsJumping() const { return jumping_; }
    void SetJumping(bool jumping) { jumping_ = jumping; }
    // Rolls forwards along the input (or facing) when RollConditions hold.
    void Roll();
    // On the ground, not rolling, not jumping, past the cooldown, enough
    // stamina.
    bool RollConditions() const;
    bool IsRolling() const { return rolling_; }
    // Strafing: the character faces the view and steps sideways.
    void Strafe(bool value) { strafing_ = value; }
    bool IsStrafing() const { return strafing_; }
    // While locked the input does not move the character (gravity, pushes
    // and platforms still do).
    bool LockMovement() const { return lockMovement_; }
    void SetLockMovement(bool locked) { lockMovement_ = locked; }

    // --- State -------------------------------------------------------------
    bool IsGrounded() const { return grounded_; }
    glm::vec3 GroundNormal() const { return groundNormal_; }
    // What the character stands on; empty in the air.
    SceneObject* Ground() const { return ground_.Get(); }
    // Degrees between the ground and level; 0 in the air.
    float GroundAngle() const;
    // Metres per second the character moved in its last step.
    glm::vec3 Velocity() const { return velocity_; }
    float HorizontalSpeed() const;
    // Where the input points in the world (unit length, or zero).
    glm::vec3 MoveDirection() const { return moveDirection_; }
    float Stamina() const { return stamina_; }
    void SetStamina(float value);
    float CurrentHeight() const;
    // The tag of the surface of the last footstep, and how many there were.
    const std::string& LastFootstepTag() const { return footstepTag_; }
    int FootstepCount() const { return footsteps_; }
    // Fraction of the current roll done (0..1), 0 when not rolling.
    float RollProgress() const;
    // The phase of the walk cycle in strides (grows while walking).
    float StridePhase() const { return stridePhase_; }

    // Puts the character at a point (feet) at once, with no sweep: a spawn
    // or teleport. Vertical speed and pushes are dropped.
    void Teleport(const glm::vec3& feet);

    // The input component that drives this character (found on its object),
    // and the view that follows it (a CharacterCamera whose target it is, or
    // the one on `cameraObject`).
    CharacterInput* InputComponent() const { return inputComponent_.Get(); }
    CharacterCamera* ViewCamera() const { return camera_.Get(); }
    void SetViewCamera(CharacterCamera* camera);

private:
    struct Cast {
        bool hit = false;
        float travel = 0.0f;  // how far the capsule may go before the skin touches
        glm::vec3 normal{0.0f};
        glm::vec3 point{0.0f};
        Ref<SceneObject> object;
    };

    PhysicsWorld* World() const;
    void EnsureBody();
    void FindCompanions();
    void ApplyShape();
    void SpendStamina(float amount);

    Cast Sweep(const glm::vec3& feet, float capsuleHeight, const glm::vec3& direction,
               float distance) const;
    bool Walkable(const glm::vec3& normal) const;
    glm::vec3 SurfaceNormal(const Cast& cast) const;
    bool CanStandAt(const glm::vec3& feet) const;

    void Move(float dt);
    glm::vec3 WantedVelocity() const;
    glm::vec3 ViewForward() const;
    glm::vec3 SlideHorizontal(const glm::vec3& feet, const glm::vec3& delta, bool& blocked) const;
    glm::vec3 MoveHorizontal(const glm::vec3& feet, const glm::vec3& delta) const;
    glm::vec3 MoveVertical(const glm::vec3& feet, float dy);
    glm::vec3 MoveAlong(const glm::vec3& feet, const glm::vec3& delta) const;
    SceneObject* ViewObject() const;
    void CheckGround(glm::vec3& feet, bool snap);
    void Land();
    void UpdateFacing(float dt);
    void UpdateStamina(float dt);
    void UpdateRoll();
    void UpdateFootsteps(float distance);
    void Footstep();
    void CarryWithGround();
    void RememberGround();
    void LeaveGround();
    bool LowCeilingAhead() const;

    // Settings as applied (checked) at creation.
    float radius_ = 0.35f;
    float height_ = 1.8f;
    float crouchHeight_ = 1.1f;

    Ref<CapsuleCollider> capsule_;
    Ref<RigidBody> body_;
    Ref<CharacterInput> inputComponent_;
    Ref<CharacterCamera> camera_;

    glm::vec3 input_{0.0f};
    glm::vec3 moveDirection_{0.0f};
    glm::vec3 viewReference_{0.0f, 0.0f, 1.0f};  // flat forward movement is relative to
    glm::vec3 lastInput_{0.0f};
    glm::vec3 horizontalVelocity_{0.0f};
    glm::vec3 push_{0.0f};
    glm::vec3 velocity_{0.0f};
    float verticalSpeed_ = 0.0f;
    float facingYaw_ = 0.0f;  // degrees about +y, 0 facing +z

    bool grounded_ = false;
    double airborneSince_ = 0.0;
    float appliedHeight_ = -1.0f;
    glm::vec3 groundNormal_{0.0f, 1.0f, 0.0f};
    Ref<SceneObject> ground_;
    glm::mat4 groundInverse_{1.0f};  // the ground's world matrix inverted, when last looked
    glm::vec3 groundLocalFeet_{0.0f};
    glm::vec3 groundLocalForward_{0.0f, 0.0f, 1.0f};

    bool sprinting_ = false;
    bool crouching_ = false;
    bool autoCrouched_ = false;
    bool jumping_ = false;
    bool rolling_ = false;
    bool strafing_ = false;
    bool lockMovement_ = false;
    glm::vec3 rollDirection_{0.0f, 0.0f, 1.0f};
    double rollStart_ = -1e9;
    double rollEnd_ = -1e9;
    double landedAt_ = -1e9;
    double jumpedAt_ = -1e9;
    double staminaSpentAt_ = -1e9;
    float stamina_ = 100.0f;

    float strideDistance_ = 0.0f;
    float stridePhase_ = 0.0f;
    std::string footstepTag_;
    int footsteps_ = 0;
};

}  // namespace engine
