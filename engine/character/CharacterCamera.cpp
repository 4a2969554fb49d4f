/*
 * Keeps a camera on an orbit around a target. Start-up and SetTarget line the view up behind the
 * target, while RotateCamera and Zoom change only the wanted angles and distance. Follow then
 * eases towards those, shortens the distance in front of obstacles and writes the object's
 * position and rotation. It should run once a frame, since each call advances the easing by a
 * whole frame time.
 */
#include "engine/character/CharacterCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/character/CharacterController.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Exponential easing, so two half steps cover the same share as one whole step. Rate 14 over 1/60
// s covers about 0.21 of the way; a rate of 0 or below covers it at once.
float Ease(float rate, float dt) {
    return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f;
}

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

// Copies the authored settings alone. Angles, placement and driver keep their defaults, so the
// copy takes its target afresh in its own OnStart.
CharacterCamera::CharacterCamera(const CharacterCamera& other)
    : Component(other),
      target(other.target),
      distance(other.distance),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      height(other.height),
      pitchLimits(other.pitchLimits),
      startPitch(other.startPitch),
      horizontalSpeed(other.horizontalSpeed),
      verticalSpeed(other.verticalSpeed),
      rotationSmoothing(other.rotationSmoothing),
      distanceSmoothing(other.distanceSmoothing),
      collisionRadius(other.collisionRadius),
      collisionOffset(other.collisionOffset),
      collisionMask(other.collisionMask) {}

void CharacterCamera::OnStart() {
    TakeTarget();
}

void CharacterCamera::OnLateUpdate() {
    // An active controller calls Follow from its own late update; following here as well would
    // ease twice in one frame.
    if (!driver_ || !driver_->IsActiveAndEnabled())
        Follow();
}

void CharacterCamera::SetTarget(SceneObject* newTarget, float newDistance) {
    target = newTarget;
    if (Finite(newDistance) && newDistance > 0.0f)
        distance = newDistance;
    TakeTarget();
}

void CharacterCamera::TakeTarget() {
    // Cleared before the null check, so that losing the target also drops the old driver.
    placed_ = false;
    driver_.Reset();
    SceneObject* t = target.Get();
    if (!t)
        return;
    const glm::vec3 forward = t->Forward();
    // Measured from +z towards +x: a forward of (1, 0, 0) gives 90. Setting the eased and wanted
    // angles together leaves no turn to ease.
    targetYaw_ = yaw_ = glm::degrees(std::atan2(forward.x, forward.z));
    targetPitch_ = pitch_ =
        std::clamp(startPitch, pitchLimits.x, std::max(pitchLimits.x, pitchLimits.y));
    if (CharacterController* controller = t->GetComponent<CharacterController>()) {
        controller->SetViewCamera(this);
        driver_ = controller;
    }
}

void CharacterCamera::RotateCamera(float x, float y) {
    // A NaN added to the wanted yaw would stay there for good.
    if (!Finite(x) || !Finite(y))
        return;
    targetYaw_ += x * horizontalSpeed;
    // Keep the yaw small so its float keeps its precision over long play;
    // the eased yaw moves by the same turn.
    if (std::abs(targetYaw_) > 3600.0f) {
        // A wanted yaw of 3610 loses 3600 and becomes 10; an eased yaw of 3605 becomes 5, so the 5
        // degrees left to turn are unchanged.
        const float wrap = std::round(targetYaw_ / 360.0f) * 360.0f;
        targetYaw_ -= wrap;
        yaw_ -= wrap;
    }
    // std::clamp needs its low bound no higher than its high one, so limits in the wrong order
    // collapse to x.
    const float high = std::max(pitchLimits.x, pitchLimits.y);
    targetPitch_ = std::clamp(targetPitch_ + y * verticalSpeed, pitchLimits.x, high);
}

void CharacterCamera::Zoom(float amount) {
    if (!Finite(amount) || amount == 0.0f)
        return;
    distance = std::clamp(distance + amount, minDistance, std::max(minDistance, maxDistance));
}

void CharacterCamera::Follow() {
    SceneObject* t = target.Get();
    if (!t)
        return;
    const float dt = Time::Delta();
    const float turn = placed_ ? Ease(rotationSmoothing, dt) : 1.0f;
    yaw_ += (targetYaw_ - yaw_) * turn;
    pitch_ += (targetPitch_ - pitch_) * turn;
    // Pitch applies first and yaw second, which keeps the horizon level.
    const glm::quat rotation = glm::angleAxis(glm::radians(yaw_), glm::vec3(0.0f, 1.0f, 0.0f)) *
                               glm::angleAxis(glm::radians(pitch_), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 pivot = t->Position() + glm::vec3(0.0f, height, 0.0f);

    const float wanted = std::max(0.0f, distance);
    float clear = wanted;
    blocked_ = false;
    if (PhysicsWorld* world = GetEngine().Module<PhysicsWorld>(); world && wanted > 0.0f) {
        const auto hit =
            world->SphereCast(pivot, collisionRadius, -forward, wanted,
                              static_cast<LayerMask>(collisionMask), QueryTriggers::Ignore, t);
        if (hit) {
            // A hit at 2.0 with an offset of 0.1 leaves 1.9; a hit nearer than the offset puts the
            // camera on the pivot.
            clear = std::max(0.0f, hit->distance - collisionOffset);
            blocked_ = true;
        }
    }
    // In at once, out gently: the character is never hidden, and the view
    // does not jump back the moment a wall is passed.
    if (!placed_ || clear < current_)
        current_ = clear;
    else
        current_ += (clear - current_) * Ease(distanceSmoothing, dt);
    placed_ = true;

    Object().SetPosition(pivot - forward * current_);
    Object().SetRotation(rotation);
}

// A new authored setting needs an entry here and in the copy constructor, which name the same
// members.
KAV_REGISTER(CharacterCamera, "CharacterCamera",
             .Field("target", &CharacterCamera::target)
                 .Field("distance", &CharacterCamera::distance)
                 .Field("minDistance", &CharacterCamera::minDistance)
                 .Field("maxDistance", &CharacterCamera::maxDistance)
                 .Field("height", &CharacterCamera::height)
                 .Field("pitchLimits", &CharacterCamera::pitchLimits)
                 .Field("startPitch", &CharacterCamera::startPitch)
                 .Field("horizontalSpeed", &CharacterCamera::horizontalSpeed)
                 .Field("verticalSpeed", &CharacterCamera::verticalSpeed)
                 .Field("rotationSmoothing", &CharacterCamera::rotationSmoothing)
                 .Field("distanceSmoothing", &CharacterCamera::distanceSmoothing)
                 .Field("collisionRadius", &CharacterCamera::collisionRadius)
                 .Field("collisionOffset", &CharacterCamera::collisionOffset)
                 .Field("collisionMask", &CharacterCamera::collisionMask)
                 .Operation("Zoom", &CharacterCamera::Zoom));

}  // namespace engine
