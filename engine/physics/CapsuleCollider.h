#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule: a cylinder with round caps along one axis of the object.
// `height` is end to end, caps included (default radius 0.5, height 2, along
// y); a height below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    // Authored, applied through the setters when the collider is created
    // (see Collider); kept up to date by them.
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;

    float Radius() const { return radius_; }
    void SetRadius(float value);
    float Height() const { return height_; }
    void SetHeight(float value);
    Axis Direction() const { return direction_; }
    void SetDirection(Axis axis);

protected:
    void ApplyAuthoredShape() override;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

}  // namespace engine
