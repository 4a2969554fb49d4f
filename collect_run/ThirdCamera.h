#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "collect_run/MoveCamera.h"
#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"

namespace KAV {

// The game's follow camera, on the camera object: it orbits a target at a
// distance behind a pivot above the target, eases its position, pulls in
// when something on `cullingLayer` comes between it and the pivot, and turns
// by the drag area's axes. It stays idle until it has a target (SetTarget
// before the first frame, so its pivot is made at start).
class ThirdCamera : public engine::Component, public Service<ThirdCamera> {
public:
    static constexpr const char* kPivotName = "targetLookAt";
    // How far in front of an obstacle the camera stops.
    static constexpr float kObstacleMargin = 0.5f;
    static constexpr float kClearanceRadius = 0.2f;

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    void SetTarget(engine::SceneObject* target, float distance);
    // Makes the camera a child of the target; gives the camera's object.
    engine::SceneObject* SetCamera();
    void RotateCamera(float x, float y);
    void CameraMovement();
    virtual void AdjustCameraDistance();

    engine::Ref<MoveCamera> moveCamera;
    float smoothCameraRotation = 12.0f;
    float defaultDistance = 30.0f;
    float height = 2.0f;
    glm::vec2 offsetMouse{0.0f, 0.0f};
    glm::vec2 limitMouse{-35.0f, 60.0f};
    float positionDamping = 0.1f;
    engine::LayerMask cullingLayer = engine::kNoLayers;
    float smoothBetweenState = 0.1f;
    float zoomSpeed = 1.0f;

    engine::SceneObject* Target() const { return currentTarget.Get(); }
    engine::SceneObject* Pivot() const { return targetLookAt.Get(); }
    float Distance() const { return distance; }
    glm::vec2 MouseAngles() const { return {mouseX, mouseY}; }

private:
    void MakePivot();

    engine::Ref<engine::SceneObject> currentTarget;
    engine::Ref<engine::SceneObject> targetLookAt;
    float distance = 30.0f;
    glm::vec3 current_cPos{0.0f};
    glm::vec3 desired_cPos{0.0f};
    float mouseX = 0.0f;
    float mouseY = 0.0f;
};

}  // namespace KAV
