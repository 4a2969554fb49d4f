#include "collect_run/ThirdCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/physics/PhysicsWorld.h"

namespace KAV {

using engine::SceneObject;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Yaw about the world's up after pitch about the sideways axis: turning the
// forward axis (+z) right for a positive yaw and down for a positive pitch.
glm::quat FromYawPitch(float yawDegrees, float pitchDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), kUp) *
           glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
}

// A normalised straight-line blend, along the shorter way round.
glm::quat LerpRotation(const glm::quat& from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0.0f)
        to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

// The rotation that turns the forward axis (+z) toward `direction`, keeping
// the world's up as up.
glm::quat LookRotation(const glm::vec3& direction) {
    const float length = glm::length(direction);
    if (length <= 1e-6f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 forward = direction / length;
    glm::vec3 right = glm::cross(kUp, forward);
    if (glm::length(right) <= 1e-6f)
        right = glm::vec3(1.0f, 0.0f, 0.0f);
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, up, forward));
}

}  // namespace

void ThirdCamera::OnCreate() {
    Register(ServiceScope::Scene);
}

void ThirdCamera::OnDestroy() {
    Unregister();
}

void ThirdCamera::OnStart() {
    if (currentTarget)
        MakePivot();
}

void ThirdCamera::OnLateUpdate() {
    if (!currentTarget)
        return;
    // A target given after the start still gets its pivot.
    if (!targetLookAt)
        MakePivot();
    AdjustCameraDistance();
    CameraMovement();
    if (moveCamera)
        RotateCamera(moveCamera->m_CameraX_VirtualAxis, moveCamera->m_CameraY_VirtualAxis);
    else
        RotateCamera(0.0f, 0.0f);
}

void ThirdCamera::SetTarget(SceneObject* target, float newDistance) {
    currentTarget = target;
    defaultDistance = newDistance;
}

SceneObject* ThirdCamera::SetCamera() {
    if (currentTarget)
        Object().SetParent(currentTarget.Get());
    return &Object();
}

void ThirdCamera::RotateCamera(float x, float y) {
    mouseX += x;
    // The lower limit is applied last, so it wins if the limits cross.
    mouseY = std::max(std::min(mouseY + y, limitMouse.y), limitMouse.x);
    if (!targetLookAt)
        return;
    const glm::quat wanted = FromYawPitch(mouseX + offsetMouse.x, mouseY + offsetMouse.y);
    const float blend = Clamp01(smoothCameraRotation * engine::Time::Delta());
    targetLookAt->SetRotation(LerpRotation(targetLookAt->Rotation(), wanted, blend));
    Object().SetRotation(LookRotation(targetLookAt->Position() - Object().Position()));
}

void ThirdCamera::CameraMovement() {
    if (!currentTarget || !targetLookAt)
        return;
    const glm::vec3 pivotPosition = currentTarget->Position() + kUp * height;
    desired_cPos = pivotPosition - targetLookAt->Forward() * distance;
    // A fixed share per frame, not scaled by time.
    current_cPos += (desired_cPos - current_cPos) * Clamp01(positionDamping);
    Object().SetPosition(current_cPos);
    targetLookAt->SetPosition(pivotPosition);
}

void ThirdCamera::AdjustCameraDistance() {
    if (!targetLookAt)
        return;
    const float dt = engine::Time::Delta();
    const glm::vec3 pivot = targetLookAt->Position();
    const glm::vec3 camera = Object().Position();
    const glm::vec3 d = pivot - camera;
    const float length = glm::length(d);
    const glm::vec3 toPivot = length > 0.00001f ? d / length : glm::vec3(0.0f);
    engine::PhysicsWorld* world = GetEngine().Module<engine::PhysicsWorld>();
    if (world && length > 0.00001f) {
        if (auto hit = world->Raycast(camera, toPivot, length, cullingLayer)) {
            const float wanted = std::clamp(hit->distance - kObstacleMargin, 0.0f, defaultDistance);
            distance += (wanted - distance) * Clamp01(dt * zoomSpeed);
        } else if (!world->SphereCast(pivot, kClearanceRadius, -toPivot, defaultDistance,
                                      cullingLayer)) {
            distance += (defaultDistance - distance) * Clamp01(dt * zoomSpeed);
        }
    } else {
        // Nothing can block the view (no physics, or the camera sits on the
        // pivot): the distance eases back to the wanted one.
        distance += (defaultDistance - distance) * Clamp01(dt * zoomSpeed);
    }
    // Overridden by CameraMovement in the same frame; only the distance lasts.
    const glm::vec3 eased = pivot - toPivot * distance;
    Object().SetPosition(camera + (eased - camera) * Clamp01(dt * smoothBetweenState));
}

void ThirdCamera::MakePivot() {
    SceneObject* pivot = GetEngine().CreateObject(kPivotName);
    pivot->SetPosition(currentTarget->Position());
    pivot->SetRotation(currentTarget->Rotation());
    targetLookAt = pivot;
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(ThirdCamera, "ThirdCamera",
    .Field("moveCamera", &ThirdCamera::moveCamera)
    .Field("smoothCameraRotation", &ThirdCamera::smoothCameraRotation)
    .Field("defaultDistance", &ThirdCamera::defaultDistance)
    .Field("height", &ThirdCamera::height)
    .Field("offsetMouse", &ThirdCamera::offsetMouse)
    .Field("limitMouse", &ThirdCamera::limitMouse)
    .Field("positionDamping", &ThirdCamera::positionDamping)
    .Field("smoothBetweenState", &ThirdCamera::smoothBetweenState)
    .Field("zoomSpeed", &ThirdCamera::zoomSpeed));
// clang-format on

}  // namespace KAV
