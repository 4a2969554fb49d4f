/*
 * Moves a character by sweeping a capsule through the physics world and placing the object itself,
 * with the body kept kinematic. In each update the input step runs first, then Move turns input
 * into velocity, slides, steps up, falls, looks for ground and stores where the character stands
 * relative to it. The late update carries the character with ground that has moved since, then
 * lets the camera follow. Jumping, rolling and crouching change shared state that the next Move
 * reads. The object's position is the feet, and the grounded flag and ground object change
 * together.
 */
#include "engine/character/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/character/CharacterCamera.h"
#include "engine/character/CharacterInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
// Slides per move: enough for a corner of two walls and the floor.
constexpr int kMaxSlides = 4;
// Lengths below this count as zero, so no direction is made by dividing by almost nothing.
constexpr float kTiny = 1e-6f;
// Airborne for longer than this, touching down counts as a landing step.
constexpr double kLandingStepAirTime = 0.15;

bool Finite(float v) {
    return std::isfinite(v);
}

glm::vec3 Flat(const glm::vec3& v) {
    return glm::vec3(v.x, 0.0f, v.z);
}

float FlatLength(const glm::vec3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Degrees about +y from +z to `direction` (flat): 90 is +x.
float YawOf(const glm::vec3& direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}

// The inverse of YawOf: a yaw of 90 gives (1, 0, 0).
glm::vec3 ForwardOfYaw(float yaw) {
    const float r = glm::radians(yaw);
    return glm::vec3(std::sin(r), 0.0f, std::cos(r));
}

// Brings an angle into -180 up to, but not including, 180. 270 becomes 450, then 90, then -90.
// std::fmod keeps the sign of its input, hence the added turn: -190 becomes -10, then 350, then
// 170.
float WrapDegrees(float angle) {
    angle = std::fmod(angle + 180.0f, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    return angle - 180.0f;
}

// The share of the way to a target that exponential easing at `rate` per
// second covers in `dt` seconds.
float Ease(float rate, float dt) {
    // A rate of 0 or below means no easing: the target is reached at once.
    return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f;
}

}  // namespace

// Copies settings only. Stamina, ground, capsule and body are left out, because the copy sets up
// its own in OnCreate.
CharacterController::CharacterController(const CharacterController& other)
    : Component(other),
      radius(other.radius),
      height(other.height),
      crouchHeight(other.crouchHeight),
      skinWidth(other.skinWidth),
      slopeLimit(other.slopeLimit),
      stepOffset(other.stepOffset),
      groundCheckDistance(other.groundCheckDistance),
      gravityScale(other.gravityScale),
      maxFallSpeed(other.maxFallSpeed),
      collisionMask(other.collisionMask),
      walkSpeed(other.walkSpeed),
      sprintSpeed(other.sprintSpeed),
      crouchSpeed(other.crouchSpeed),
      acceleration(other.acceleration),
      airAcceleration(other.airAcceleration),
      turnSpeed(other.turnSpeed),
      analogMovement(other.analogMovement),
      inputDeadZone(other.inputDeadZone),
      keepDirectionAngle(other.keepDirectionAngle),
      jumpHeight(other.jumpHeight),
      jumpCooldown(other.jumpCooldown),
      jumpStamina(other.jumpStamina),
      rollSpeed(other.rollSpeed),
      rollDuration(other.rollDuration),
      rollStamina(other.rollStamina),
      rollCooldown(other.rollCooldown),
      maxStamina(other.maxStamina),
      sprintStamina(other.sprintStamina),
      staminaRecovery(other.staminaRecovery),
      staminaRecoveryDelay(other.staminaRecoveryDelay),
      autoCrouch(other.autoCrouch),
      pushDamping(other.pushDamping),
      airPushDamping(other.airPushDamping),
      strideLength(other.strideLength),
      onFootstep(other.onFootstep),
      cameraObject(other.cameraObject) {}

CharacterController::~CharacterController() = default;

// ---------------------------------------------------------------------------
// Set-up.

void CharacterController::OnCreate() {
    // Sizes that cannot make a capsule are mended with a warning rather than
    // left to break every sweep.
    radius_ = Finite(radius) && radius > 0.05f ? radius : 0.35f;
    // NaN differs from itself, so a radius that is not a number gets the warning too.
    if (radius_ != radius)
        Log::Warning("character controller on \"" + Object().Name() +
                     "\": radius must be above 0.05; using 0.35");
    // Half the radius is the upper limit because Sweep uses the radius less the skin, which must
    // stay above zero. The sizes are mended in order: the skin and height depend on the radius,
    // the crouched height on both.
    skinWidth = Finite(skinWidth) ? std::clamp(skinWidth, 0.001f, radius_ * 0.5f) : 0.02f;
    height_ = Finite(height) ? std::max(height, 2.0f * radius_) : 2.0f * radius_;
    crouchHeight_ =
        Finite(crouchHeight) ? std::clamp(crouchHeight, 2.0f * radius_, height_) : height_;
    if (height_ != height || crouchHeight_ != crouchHeight)
        Log::Warning("character controller on \"" + Object().Name() +
                     "\": heights must hold the capsule's two caps (crouched no taller than "
                     "standing); mended");
    if (!Finite(slopeLimit))
        slopeLimit = 45.0f;
    // Stopping at 89 degrees keeps the cosine in Walkable above zero, so an upright wall does not
    // count as ground.
    slopeLimit = std::clamp(slopeLimit, 0.0f, 89.0f);
    stepOffset = Finite(stepOffset) ? std::clamp(stepOffset, 0.0f, height_ * 0.5f) : 0.0f;
    stamina_ = std::max(0.0f, maxStamina);
    // Starts from the object's own rotation; otherwise the first UpdateFacing would turn the
    // character away from how it was placed.
    facingYaw_ = YawOf(Object().Forward());
    // The capsule must be there before ApplyShape, which records the height as applied even when
    // it finds no capsule to resize.
    EnsureBody();
    ApplyShape();
}

// Finds or adds the capsule and the body. Both branches leave the body kinematic, without the
// engine's gravity and reporting static contacts, since Move adds gravity itself and would
// otherwise compete with the simulation for the position.
void CharacterController::EnsureBody() {
    CapsuleCollider* capsule = GetComponent<CapsuleCollider>();
    if (!capsule)
        capsule = Object().AddComponent<CapsuleCollider>();
    capsule_ = capsule;
    RigidBody* body = GetComponent<RigidBody>();
    if (!body) {
        body = Object().AddComponentWith<RigidBody>([](RigidBody& b) {
            b.isKinematic = true;
            b.useGravity = false;
            b.reportStaticContacts = true;
        });
    } else {
        // Code moves this body; forces only push it through the gathered push.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetReportsStaticContacts(true);
    }
    body_ = body;
}

void CharacterController::OnEnable() {
    FindCompanions();
}

void CharacterController::OnStart() {
    // Every object of the scene exists now, wherever the file put them.
    FindCompanions();
}

// Forgets the ground, so a platform that moves while this is disabled does not drag the character
// along afterwards. The next Move looks for ground again.
void CharacterController::OnDisable() {
    LeaveGround();
}

// Runs on enable and again at start. A camera already set, for example through SetViewCamera, is
// kept; the camera object is consulted only when there is none.
void CharacterController::FindCompanions() {
    inputComponent_ = GetComponent<CharacterInput>();
    if (!camera_ && cameraObject)
        if (CharacterCamera* camera = cameraObject->GetComponent<CharacterCamera>())
            camera_ = camera;
}

void CharacterController::SetViewCamera(CharacterCamera* camera) {
    camera_ = camera;
}

PhysicsWorld* CharacterController::World() const {
    return GetEngine().Module<PhysicsWorld>();
}

// A roll uses the crouched height without setting the crouching flag, so a roll begun standing can
// end standing.
float CharacterController::CurrentHeight() const {
    return crouching_ || rolling_ ? crouchHeight_ : height_;
}

void CharacterController::ApplyShape() {
    const float h = CurrentHeight();
    if (h == appliedHeight_)
        return;
    appliedHeight_ = h;
    if (CapsuleCollider* capsule = capsule_.Get()) {
        capsule->SetRadius(radius_);
        capsule->SetHeight(h);
        capsule->SetCenter(glm::vec3(0.0f, h * 0.5f, 0.0f));
    }
}

// ---------------------------------------------------------------------------
// Queries.

CharacterController::Cast CharacterController::Sweep(const glm::vec3& feet, float capsuleHeight,
                                                     const glm::vec3& direction,
                                                     float distance) const {
    Cast cast;
    PhysicsWorld* world = World();
    // Written as a negated comparison so that a NaN distance also returns "no hit".
    if (!world || !(distance > kTiny))
        return cast;
    // The swept capsule is the collider less the skin all round, so stopping
    // it a skin short of a hit leaves the collider just touching.
    const float r = radius_ - skinWidth;
    const glm::vec3 bottom = feet + kUp * radius_;
    const glm::vec3 top = feet + kUp * (capsuleHeight - radius_);
    // The cast reaches a skin further than asked, so an obstacle just past the end of the move
    // still keeps its gap.
    const auto hit =
        world->CapsuleCast(bottom, top, r, direction, distance + skinWidth,
                           static_cast<LayerMask>(collisionMask), QueryTriggers::Ignore, &Object());
    if (!hit)
        return cast;
    cast.hit = true;
    // With a skin of 0.02, a hit at 0.08 allows 0.06 of travel. A hit at 0.01 gives 0 instead of a
    // step backwards.
    cast.travel = std::clamp(hit->distance - skinWidth, 0.0f, distance);
    cast.normal = hit->normal;
    cast.point = hit->point;
    cast.object = hit->object;
    return cast;
}

// The y of a unit normal is the cosine of the slope. A limit of 45 degrees needs about 0.707, so a
// 60 degree slope with 0.5 fails. The small margin keeps rounding from refusing a slope exactly at
// the limit.
bool CharacterController::Walkable(const glm::vec3& normal) const {
    return normal.y >= std::cos(glm::radians(slopeLimit)) - 1e-4f;
}

glm::vec3 CharacterController::SurfaceNormal(const Cast& cast) const {
    if (Walkable(cast.normal))
        return cast.normal;
    // A capsule meeting an edge reports the edge's rounded normal; the faces
    // on either side of the touching point say whether it stands on ground
    // (hanging over a ledge: the face towards the capsule; stepping onto a
    // step: the face beyond the edge).
    PhysicsWorld* world = World();
    if (!world)
        return cast.normal;
    glm::vec3 across = Flat(cast.point) - Flat(Object().Position());
    if (glm::length(across) < 1e-4f)
        return cast.normal;
    // One centimetre to either side of the touch. The rays start 5 cm above it and run 10 cm down,
    // so they find faces up to 5 cm higher or lower.
    across = glm::normalize(across) * 0.01f;
    glm::vec3 best = cast.normal;
    for (const glm::vec3& side : {-across, across}) {
        const glm::vec3 from = cast.point + side + kUp * 0.05f;
        const auto hit = world->Raycast(from, -kUp, 0.1f, static_cast<LayerMask>(collisionMask),
                                        QueryTriggers::Ignore, &Object());
        // The flattest face wins. When neither ray finds a flatter one, the reported normal
        // stands.
        if (hit && hit->normal.y > best.y)
            best = hit->normal;
    }
    return best;
}

// Sweeps the crouched capsule up by the height it would gain: 1.8 standing and 1.0 crouched need
// 0.8 free. Equal heights need no room.
bool CharacterController::CanStandAt(const glm::vec3& feet) const {
    const float rise = height_ - crouchHeight_;
    if (rise <= kTiny)
        return true;
    return !Sweep(feet, crouchHeight_, kUp, rise).hit;
}

float CharacterController::GroundAngle() const {
    if (!grounded_)
        return 0.0f;
    // Rounding can push a unit normal's y just past 1, where acos would return NaN.
    return glm::degrees(std::acos(std::clamp(groundNormal_.y, -1.0f, 1.0f)));
}

// The velocity comes from the distance really covered in Move, so running against a wall reads as
// about zero, whatever the input asks for.
float CharacterController::HorizontalSpeed() const {
    return FlatLength(velocity_);
}

float CharacterController::RollProgress() const {
    if (!rolling_ || rollDuration <= 0.0f)
        return 0.0f;
    // A roll of 0.5 s that began 0.2 s ago gives 0.4.
    return std::clamp(static_cast<float>((Time::GameTime() - rollStart_) / rollDuration), 0.0f,
                      1.0f);
}

// ---------------------------------------------------------------------------
// What readers use.

void CharacterController::SetMoveInput(const glm::vec3& input) {
    // Bad input leaves the last good one in force.
    if (!Finite(input.x) || !Finite(input.y) || !Finite(input.z))
        return;
    input_ = input;
}

SceneObject* CharacterController::ViewObject() const {
    // An authored camera object comes first, then the camera that registered itself, then the main
    // camera.
    if (cameraObject)
        return cameraObject.Get();
    if (camera_)
        return &camera_->Object();
    if (engine::Camera* main = engine::Camera::Main())
        return &main->Object();
    return nullptr;
}

glm::vec3 CharacterController::ViewForward() const {
    const SceneObject* view = ViewObject();
    if (!view)
        return glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 forward = Flat(view->Forward());
    // Looking straight down, the view's up shows where forward is.
    if (glm::length(forward) < 1e-3f)
        forward = Flat(view->Up());
    if (glm::length(forward) < 1e-3f)
        return glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::normalize(forward);
}

// Turns the input into a flat world direction relative to the view. The reference view is renewed
// every frame while the view turns gradually. Once it jumps by more than keepDirectionAngle under
// unchanged input, the reference is held, and the angle is measured from that held view until the
// input changes or the view comes back.
void CharacterController::ControlKeepDirection() {
    const glm::vec3 view = ViewForward();
    const glm::vec3 flatInput(input_.x, 0.0f, input_.z);
    const bool held = FlatLength(flatInput) > inputDeadZone;
    const bool sameInput = held && glm::length(flatInput - lastInput_) < 0.1f;
    const float turn =
        glm::degrees(std::acos(std::clamp(glm::dot(view, viewReference_), -1.0f, 1.0f)));
    // A view cut while the same input is held keeps the player running the
    // way they were; any change of input takes the new view.
    if (!(sameInput && turn > keepDirectionAngle))
        viewReference_ = view;
    lastInput_ = held ? flatInput : glm::vec3(0.0f);
    // A quarter turn of the reference: a view along +z gives a right of +x.
    const glm::vec3 right(viewReference_.z, 0.0f, -viewReference_.x);
    const glm::vec3 direction = right * input_.x + viewReference_ * input_.z;
    // Either unit length or zero. How far the stick is pushed counts later, in WantedVelocity.
    moveDirection_ =
        held && glm::length(direction) > kTiny ? glm::normalize(direction) : glm::vec3(0.0f);
}

void CharacterController::Sprint(bool value) {
    // A refused request also ends a sprint under way and is not remembered, so sprinting has to be
    // asked for again after the crouch or roll.
    if (value && (crouching_ || rolling_ || stamina_ <= 0.0f)) {
        sprinting_ = false;
        return;
    }
    sprinting_ = value;
}

// A toggle that stands up only where CanStandAt finds room. A press during a roll is dropped, not
// kept for later.
void CharacterController::Crouch() {
    if (rolling_)
        return;
    if (crouching_) {
        if (CanStandAt(Object().Position())) {
            crouching_ = false;
            autoCrouched_ = false;
        } else {
            // No room to stand: stand up by itself once there is.
            autoCrouched_ = true;
        }
    } else {
        crouching_ = true;
        autoCrouched_ = false;
        sprinting_ = false;
    }
    ApplyShape();
}

// Compares a standing and a crouched sweep along the movement. It reports a ceiling only when
// crouching would get the character further.
bool CharacterController::LowCeilingAhead() const {
    if (FlatLength(moveDirection_) < kTiny)
        return false;
    const glm::vec3 feet = Object().Position();
    const float look = radius_ + 0.25f;
    const Cast standing = Sweep(feet, height_, moveDirection_, look);
    // An upward normal belongs to a floor or slope, not to something overhead.
    if (!standing.hit || standing.normal.y > 0.0f)
        return false;
    // Only something above the crouched head makes a ceiling; lower down it
    // is a wall or a step.
    if (standing.point.y - feet.y < crouchHeight_ - skinWidth)
        return false;
    const Cast crouched = Sweep(feet, crouchHeight_, moveDirection_, look);
    // If standing stops after 0.20, a crouched travel of 0.22 means the same wall blocks both,
    // while 0.30 means there is room underneath.
    return !crouched.hit || crouched.travel > standing.travel + 0.05f;
}

void CharacterController::AutoCrouch() {
    if (!autoCrouch || rolling_)
        return;
    if (crouching_) {
        // A crouch the player chose has this flag clear and stays until toggled; a marked one ends
        // as soon as there is headroom.
        if (autoCrouched_ && CanStandAt(Object().Position())) {
            crouching_ = false;
            autoCrouched_ = false;
            ApplyShape();
        }
        return;
    }
    if (grounded_ && LowCeilingAhead()) {
        crouching_ = true;
        autoCrouched_ = true;
        sprinting_ = false;
        ApplyShape();
    }
}

void CharacterController::SpendStamina(float amount) {
    // Returning here also keeps a free action from restarting the recovery delay.
    if (amount <= 0.0f)
        return;
    stamina_ = std::max(0.0f, stamina_ - amount);
    staminaSpentAt_ = Time::GameTime();
}

void CharacterController::SetStamina(float value) {
    if (!Finite(value))
        return;
    stamina_ = std::clamp(value, 0.0f, std::max(0.0f, maxStamina));
}

void CharacterController::Jump(bool consumeStamina) {
    PhysicsWorld* world = World();
    // World gravity points down, so its size is taken for the square root below.
    const float g = world ? std::abs(world->Gravity().y * gravityScale) : 9.81f;
    // The take-off speed that rises to the jump height, from v² = 2gh: 9.81 and 1.2 give about
    // 4.85. The conditions are not tested here; JumpConditions answers that separately.
    verticalSpeed_ = std::sqrt(2.0f * g * std::max(0.0f, jumpHeight));
    jumping_ = true;
    jumpedAt_ = Time::GameTime();
    // Leaves the ground now instead of at the next ground check, so the next Move neither carries
    // the character with a platform nor snaps it back down.
    LeaveGround();
    if (consumeStamina)
        SpendStamina(jumpStamina);
}

// The cooldown runs from the last landing, not from take-off. A vertical speed above zero, such as
// from an upward push, also refuses the jump.
bool CharacterController::JumpConditions() const {
    return grounded_ && !crouching_ && !rolling_ && verticalSpeed_ <= 0.0f &&
           Time::GameTime() - landedAt_ >= jumpCooldown && stamina_ >= jumpStamina;
}

bool CharacterController::RollConditions() const {
    return grounded_ && !rolling_ && !jumping_ && Time::GameTime() >= rollEnd_ + rollCooldown &&
           stamina_ >= rollStamina;
}

void CharacterController::Roll() {
    if (!RollConditions())
        return;
    rolling_ = true;
    sprinting_ = false;
    rollStart_ = Time::GameTime();
    rollEnd_ = rollStart_ + std::max(0.0f, rollDuration);
    // The direction is fixed for the whole roll. Without movement input, the character rolls the
    // way it faces.
    rollDirection_ = FlatLength(moveDirection_) > kTiny ? moveDirection_ : ForwardOfYaw(facingYaw_);
    facingYaw_ = YawOf(rollDirection_);
    SpendStamina(rollStamina);
    ApplyShape();
}

void CharacterController::UpdateRoll() {
    if (!rolling_ || Time::GameTime() < rollEnd_)
        return;
    // Cleared before ApplyShape, which would otherwise still see a roll and keep the low capsule.
    rolling_ = false;
    // Rolling under something low ends in a crouch that stands up by itself.
    if (!crouching_ && !CanStandAt(Object().Position())) {
        crouching_ = true;
        autoCrouched_ = true;
    }
    ApplyShape();
}

void CharacterController::Teleport(const glm::vec3& feet) {
    if (!Finite(feet.x) || !Finite(feet.y) || !Finite(feet.z)) {
        Log::Warning("character controller on \"" + Object().Name() +
                     "\": teleport needs a finite point; stayed");
        return;
    }
    Object().SetPosition(feet);
    verticalSpeed_ = 0.0f;
    horizontalVelocity_ = glm::vec3(0.0f);
    push_ = glm::vec3(0.0f);
    velocity_ = glm::vec3(0.0f);
    // The stored place on the old ground must be dropped, or the next carry would move the
    // character back towards where it stood.
    LeaveGround();
}

// ---------------------------------------------------------------------------
// The frame.

void CharacterController::OnUpdate() {
    // Readers may be swapped at run time (a game's for the desktop's).
    if (!inputComponent_)
        inputComponent_ = GetComponent<CharacterInput>();
    // The input step first, so this frame's readers move this frame.
    if (CharacterInput* input = inputComponent_.Get())
        input->InputStep();
    Move(Time::Delta());
}

void CharacterController::OnLateUpdate() {
    // Platforms move in updates and tasks; what moved since the motor ran
    // takes the character with it before the view follows.
    CarryWithGround();
    if (CharacterInput* input = inputComponent_.Get())
        input->CameraInputStep();
    // Follow comes last because it reads the target's position and the wanted angles, which the
    // carry and the camera input may just have changed.
    if (CharacterCamera* camera = camera_.Get())
        camera->Follow();
}

void CharacterController::Move(float dt) {
    // A frame without time would divide by zero when the velocity is worked out below.
    if (!(dt > 0.0f) || !World())
        return;
    CarryWithGround();
    UpdateRoll();
    ControlKeepDirection();
    glm::vec3 feet = Object().Position();
    // Taken after the carry, so neither the velocity nor the footsteps count a platform's own
    // motion.
    const glm::vec3 start = feet;

    // The flat part of a push is kept apart from the walking velocity, so easing towards the input
    // does not cancel it. The upward part joins the vertical speed and can lift the character off
    // the ground.
    if (RigidBody* body = body_.Get()) {
        const glm::vec3 push = body->TakeGatheredPush();
        push_ += Flat(push);
        verticalSpeed_ += push.y;
    }
    const glm::vec3 wanted = WantedVelocity();
    // A roll takes its speed at once; other movement eases towards the wanted velocity, with
    // separate rates for ground and air.
    if (rolling_)
        horizontalVelocity_ = wanted;
    else
        horizontalVelocity_ +=
            (wanted - horizontalVelocity_) * Ease(grounded_ ? acceleration : airAcceleration, dt);
    // The eased share is what is lost: a share of 0.2 keeps 0.8 of the push.
    push_ *= 1.0f - Ease(grounded_ ? pushDamping : airPushDamping, dt);

    const float g = World()->Gravity().y * gravityScale;
    // Standing on the ground builds up no falling speed, so walking off a ledge starts the fall
    // from zero. In the air the fall is capped: with a limit of 20, a speed that would reach -20.1
    // stays at -20.
    if (!grounded_ || verticalSpeed_ > 0.0f)
        verticalSpeed_ = std::max(verticalSpeed_ + g * dt, -maxFallSpeed);
    else
        verticalSpeed_ = 0.0f;

    feet = MoveHorizontal(feet, Flat(horizontalVelocity_ + push_) * dt);
    const bool wasGrounded = grounded_;
    if (verticalSpeed_ != 0.0f)
        feet = MoveVertical(feet, verticalSpeed_ * dt);
    // Only a character that was on the ground and is not rising is held down to it. The check may
    // lower the feet, so it comes before the position is written.
    CheckGround(feet, wasGrounded && verticalSpeed_ <= 0.0f);
    Object().SetPosition(feet);

    velocity_ = (feet - start) / dt;
    UpdateFacing(dt);
    UpdateStamina(dt);
    UpdateFootsteps(FlatLength(feet - start));
    // Must follow the position and facing updates, because it stores both relative to the ground.
    RememberGround();
}

// A roll ignores both the input and the movement lock.
glm::vec3 CharacterController::WantedVelocity() const {
    if (rolling_)
        return rollDirection_ * rollSpeed;
    if (lockMovement_)
        return glm::vec3(0.0f);
    // Diagonal input of (1, 1) has length 1.41 and is cut to 1, so diagonals are no faster.
    float amount = std::min(1.0f, FlatLength(input_));
    if (amount <= inputDeadZone)
        return glm::vec3(0.0f);
    // Without analog movement, input past the dead zone means full speed: 0.4 counts as 1.
    if (!analogMovement)
        amount = 1.0f;
    const float speed = crouching_ ? crouchSpeed : sprinting_ ? sprintSpeed : walkSpeed;
    return moveDirection_ * speed * amount;
}

// Sweeps, stops at the hit, and spends what is left of the move along the surface, up to
// kMaxSlides times. `blocked` reports that something too steep to walk was met, which makes
// MoveHorizontal try a step. A walkable slope keeps its full normal, so the slide climbs it.
glm::vec3 CharacterController::SlideHorizontal(const glm::vec3& feet, const glm::vec3& delta,
                                               bool& blocked) const {
    const float h = CurrentHeight();
    glm::vec3 at = feet;
    glm::vec3 remaining = delta;
    glm::vec3 firstPlane(0.0f);
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < kTiny)
            break;
        const glm::vec3 direction = remaining / length;
        const Cast cast = Sweep(at, h, direction, length);
        if (!cast.hit) {
            at += remaining;
            break;
        }
        at += direction * cast.travel;
        glm::vec3 plane = cast.normal;
        if (!Walkable(plane)) {
            // Walls, ceilings and slopes too steep to walk slide the
            // character along them, never up them.
            blocked = true;
            plane.y = 0.0f;
            // A level ceiling has no flat direction to slide along, so the move ends.
            if (glm::length(plane) < 1e-4f)
                break;
            plane = glm::normalize(plane);
        }
        glm::vec3 rest = direction * (length - cast.travel);
        // Removes the part going into the surface. With 0.6 left along +x and a wall at 45
        // degrees, 0.3 along x and 0.3 along z remain.
        rest -= plane * glm::dot(rest, plane);
        // In a corner the second slide must not push back into the first
        // wall: go along the crease, or stop.
        if (i > 0 && glm::dot(rest, firstPlane) < 0.0f) {
            glm::vec3 crease = glm::cross(firstPlane, plane);
            if (glm::length(crease) < 1e-4f)
                break;
            crease = glm::normalize(crease);
            rest = crease * glm::dot(rest, crease);
        }
        if (i == 0)
            firstPlane = plane;
        remaining = rest;
    }
    return at;
}

glm::vec3 CharacterController::MoveHorizontal(const glm::vec3& feet, const glm::vec3& delta) const {
    if (glm::length(delta) < kTiny)
        return feet;
    bool blocked = false;
    const glm::vec3 slid = SlideHorizontal(feet, delta, blocked);
    // In the air, or when nothing steep was met, the plain slide is the answer.
    if (!blocked || !grounded_ || stepOffset <= 0.0f)
        return slid;
    // Something stopped the character on the ground: try it as a step. Up by
    // the step offset (less under a ceiling), along, and back down onto
    // walkable ground; the step wins when it got further.
    const float h = CurrentHeight();
    const Cast up = Sweep(feet, h, kUp, stepOffset);
    const float lift = up.hit ? up.travel : stepOffset;
    if (lift < 0.01f)
        return slid;
    bool blockedHigh = false;
    // Tries the whole move again from the starting place, raised by the lift, not just what the
    // first slide had left over.
    const glm::vec3 along = SlideHorizontal(feet + kUp * lift, delta, blockedHigh);
    const Cast down = Sweep(along, h, -kUp, lift);
    // What it would stand on must be ground, and no higher than a step: a
    // capsule resting on the edge of something taller does not count.
    if (!down.hit || down.point.y - feet.y > stepOffset + skinWidth ||
        !Walkable(SurfaceNormal(down)))
        return slid;
    const glm::vec3 landed = along - kUp * down.travel;
    // Compared over the flat distance: a step that gets 0.08 beats a slide of 0.03. The margin
    // settles near ties for the slide.
    if (FlatLength(landed - feet) <= FlatLength(slid - feet) + 1e-4f)
        return slid;
    return landed;
}

// Rising is a single sweep. Falling stops on walkable ground and slides down anything steeper.
glm::vec3 CharacterController::MoveVertical(const glm::vec3& feet, float dy) {
    const float h = CurrentHeight();
    if (dy > 0.0f) {
        const Cast cast = Sweep(feet, h, kUp, dy);
        if (!cast.hit)
            return feet + kUp * dy;
        // A head against a ceiling ends the rise.
        verticalSpeed_ = 0.0f;
        return feet + kUp * cast.travel;
    }
    glm::vec3 at = feet;
    glm::vec3 remaining(0.0f, dy, 0.0f);
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < kTiny)
            break;
        const glm::vec3 direction = remaining / length;
        const Cast cast = Sweep(at, h, direction, length);
        if (!cast.hit) {
            at += remaining;
            break;
        }
        at += direction * cast.travel;
        const glm::vec3 normal = SurfaceNormal(cast);
        if (Walkable(normal))
            break;  // landed: the ground check takes it from here
        // Too steep to stand on: slide down it.
        glm::vec3 rest = direction * (length - cast.travel);
        // Uses the touched normal and not the one SurfaceNormal chose, since this is the plane the
        // capsule rests against. A fall of 0.1 onto a 60 degree slope becomes about 0.043 sideways
        // and 0.075 down.
        rest -= cast.normal * glm::dot(rest, cast.normal);
        remaining = rest;
    }
    return at;
}

// Carries the character with its ground in any direction, sliding along whatever it meets, so a
// platform cannot push it through a wall. Unlike the walking moves it tries no steps and tests no
// slopes.
glm::vec3 CharacterController::MoveAlong(const glm::vec3& feet, const glm::vec3& delta) const {
    const float h = CurrentHeight();
    glm::vec3 at = feet;
    glm::vec3 remaining = delta;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < kTiny)
            break;
        const glm::vec3 direction = remaining / length;
        const Cast cast = Sweep(at, h, direction, length);
        if (!cast.hit) {
            at += remaining;
            break;
        }
        at += direction * cast.travel;
        glm::vec3 rest = direction * (length - cast.travel);
        rest -= cast.normal * glm::dot(rest, cast.normal);
        remaining = rest;
    }
    return at;
}

void CharacterController::CheckGround(glm::vec3& feet, bool snap) {
    // While rising, the probe would find the floor just left and cancel the jump.
    if (verticalSpeed_ > 0.0f) {
        LeaveGround();
        return;
    }
    // On the ground the character sticks to it down steps and slopes; in the
    // air only ground right under the feet catches it.
    const float probe = snap ? std::max(stepOffset, groundCheckDistance) : groundCheckDistance;
    const Cast cast = Sweep(feet, CurrentHeight(), -kUp, probe);
    if (!cast.hit) {
        LeaveGround();
        return;
    }
    const glm::vec3 normal = SurfaceNormal(cast);
    if (!Walkable(normal)) {
        LeaveGround();
        return;
    }
    // Closes the gap found by the probe; the caller's feet change because they are passed by
    // reference.
    feet -= kUp * cast.travel;
    const bool landing = !grounded_;
    grounded_ = true;
    groundNormal_ = normal;
    ground_ = cast.object;
    verticalSpeed_ = 0.0f;
    // Runs after the ground is stored, since a landing step reads the ground's tag.
    if (landing)
        Land();
}

void CharacterController::Land() {
    jumping_ = false;
    const double now = Time::GameTime();
    landedAt_ = now;
    // A drop of 0.1 s is silent; one of 0.4 s sounds a step.
    if (now - airborneSince_ > kLandingStepAirTime)
        Footstep();
}

void CharacterController::LeaveGround() {
    // The clock starts only on the change from ground to air. Calls in later airborne frames must
    // not restart it, or the air time would stay near zero.
    if (grounded_)
        airborneSince_ = Time::GameTime();
    grounded_ = false;
    ground_.Reset();
    groundNormal_ = kUp;
}

void CharacterController::UpdateFacing(float dt) {
    // With nothing to turn to, the facing stays. Strafing comes before rolling, and rolling before
    // the movement direction.
    float wanted = facingYaw_;
    if (strafing_)
        wanted = YawOf(viewReference_);
    else if (rolling_)
        wanted = YawOf(rollDirection_);
    else if (FlatLength(moveDirection_) > kTiny && !lockMovement_)
        wanted = YawOf(moveDirection_);
    // Wrapping the difference turns the short way: from 170 to -170 is 20 degrees, not -340.
    facingYaw_ = WrapDegrees(facingYaw_ + WrapDegrees(wanted - facingYaw_) * Ease(turnSpeed, dt));
    Object().SetRotation(glm::angleAxis(glm::radians(facingYaw_), kUp));
}

void CharacterController::UpdateStamina(float dt) {
    // A sprint costs stamina only while the character really moves; held at a standstill, it lets
    // stamina recover.
    if (sprinting_ && HorizontalSpeed() > 0.1f) {
        SpendStamina(sprintStamina * dt);
        // An empty store ends the sprint, and recovery alone does not start it again.
        if (stamina_ <= 0.0f)
            sprinting_ = false;
        return;
    }
    if (Time::GameTime() - staminaSpentAt_ >= staminaRecoveryDelay)
        stamina_ = std::min(std::max(0.0f, maxStamina), stamina_ + staminaRecovery * dt);
}

void CharacterController::UpdateFootsteps(float distance) {
    if (!grounded_ || rolling_ || distance <= 0.0f)
        return;
    // A stride length of 1.5 becomes 2.1 sprinting and 1.05 crouched. The lower limit keeps the
    // divisions below from meeting zero.
    const float stride = std::max(0.05f, strideLength * (sprinting_   ? 1.4f
                                                         : crouching_ ? 0.7f
                                                                      : 1.0f));
    // Counts strides, with fractions, and wraps at 1024 so the float keeps its precision on long
    // walks.
    stridePhase_ = std::fmod(stridePhase_ + distance / stride, 1024.0f);
    strideDistance_ += distance;
    if (strideDistance_ < stride)
        return;
    // Keeps the remainder for the next step: 1.6 walked at a stride of 1.5 leaves 0.1. A move
    // longer than several strides still sounds one step.
    strideDistance_ = std::fmod(strideDistance_, stride);
    Footstep();
}

void CharacterController::Footstep() {
    // The tag and the count are updated before the event, so listeners read the values of this
    // step.
    if (SceneObject* ground = ground_.Get())
        footstepTag_ = ground->Tag();
    else
        footstepTag_.clear();
    ++footsteps_;
    onFootstep.Invoke();
}

// ---------------------------------------------------------------------------
// Standing on things that move.

void CharacterController::RememberGround() {
    SceneObject* ground = ground_.Get();
    if (!grounded_ || !ground)
        return;
    const glm::mat4 world = ground->WorldMatrix();
    groundInverse_ = glm::inverse(world);
    // A w of 1 makes this a point that moves with the ground; the 0 below makes a direction that
    // only turns and scales with it.
    groundLocalFeet_ = glm::vec3(groundInverse_ * glm::vec4(Object().Position(), 1.0f));
    groundLocalForward_ = glm::vec3(groundInverse_ * glm::vec4(ForwardOfYaw(facingYaw_), 0.0f));
}

// Places the stored feet with the ground's present matrix and sweeps the character there. A
// platform that moved 0.1 along x puts them 0.1 further along x.
void CharacterController::CarryWithGround() {
    SceneObject* ground = ground_.Get();
    if (!grounded_ || !ground)
        return;
    const glm::mat4 world = ground->WorldMatrix();
    const glm::vec3 carried = glm::vec3(world * glm::vec4(groundLocalFeet_, 1.0f));
    const glm::vec3 feet = Object().Position();
    const glm::vec3 delta = carried - feet;
    // A squared length, so this ignores shifts below a millionth of a unit; matrix rounding on
    // still ground then causes no sweep.
    if (glm::dot(delta, delta) > 1e-12f)
        Object().SetPosition(MoveAlong(feet, delta));
    // Takes over the turn of the ground about the up axis. If the ground tips so far that the
    // direction points nearly straight up or down, the old facing stays.
    const glm::vec3 forward = Flat(glm::vec3(world * glm::vec4(groundLocalForward_, 0.0f)));
    if (glm::length(forward) > 1e-4f) {
        facingYaw_ = YawOf(forward);
        Object().SetRotation(glm::angleAxis(glm::radians(facingYaw_), kUp));
    }
    // Stored again because this runs both in Move and in the late update. A carry cut short by a
    // wall would otherwise be tried again from the old place.
    RememberGround();
}

// These names match the members in the copy constructor; a new setting belongs in both lists.
KAV_REGISTER(CharacterController, "CharacterController",
             .Field("radius", &CharacterController::radius)
                 .Field("height", &CharacterController::height)
                 .Field("crouchHeight", &CharacterController::crouchHeight)
                 .Field("skinWidth", &CharacterController::skinWidth)
                 .Field("slopeLimit", &CharacterController::slopeLimit)
                 .Field("stepOffset", &CharacterController::stepOffset)
                 .Field("groundCheckDistance", &CharacterController::groundCheckDistance)
                 .Field("gravityScale", &CharacterController::gravityScale)
                 .Field("maxFallSpeed", &CharacterController::maxFallSpeed)
                 .Field("collisionMask", &CharacterController::collisionMask)
                 .Field("walkSpeed", &CharacterController::walkSpeed)
                 .Field("sprintSpeed", &CharacterController::sprintSpeed)
                 .Field("crouchSpeed", &CharacterController::crouchSpeed)
                 .Field("acceleration", &CharacterController::acceleration)
                 .Field("airAcceleration", &CharacterController::airAcceleration)
                 .Field("turnSpeed", &CharacterController::turnSpeed)
                 .Field("analogMovement", &CharacterController::analogMovement)
                 .Field("inputDeadZone", &CharacterController::inputDeadZone)
                 .Field("keepDirectionAngle", &CharacterController::keepDirectionAngle)
                 .Field("jumpHeight", &CharacterController::jumpHeight)
                 .Field("jumpCooldown", &CharacterController::jumpCooldown)
                 .Field("jumpStamina", &CharacterController::jumpStamina)
                 .Field("rollSpeed", &CharacterController::rollSpeed)
                 .Field("rollDuration", &CharacterController::rollDuration)
                 .Field("rollStamina", &CharacterController::rollStamina)
                 .Field("rollCooldown", &CharacterController::rollCooldown)
                 .Field("maxStamina", &CharacterController::maxStamina)
                 .Field("sprintStamina", &CharacterController::sprintStamina)
                 .Field("staminaRecovery", &CharacterController::staminaRecovery)
                 .Field("staminaRecoveryDelay", &CharacterController::staminaRecoveryDelay)
                 .Field("autoCrouch", &CharacterController::autoCrouch)
                 .Field("pushDamping", &CharacterController::pushDamping)
                 .Field("airPushDamping", &CharacterController::airPushDamping)
                 .Field("strideLength", &CharacterController::strideLength)
                 .Field("onFootstep", &CharacterController::onFootstep)
                 .Field("cameraObject", &CharacterController::cameraObject)
                 .Operation("Crouch", &CharacterController::Crouch)
                 .Operation("Roll", &CharacterController::Roll)
                 .Operation("Sprint", &CharacterController::Sprint)
                 .Operation("Strafe", &CharacterController::Strafe)
                 .Operation("Jump", &CharacterController::Jump)
                 .Operation("SetLockMovement", &CharacterController::SetLockMovement));

}  // namespace engine
