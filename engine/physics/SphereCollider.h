#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere (default radius 0.5). The object's largest scale axis stretches
// the radius, so a sphere stays round.
class SphereCollider : public Collider {
public:
    // Authored, applied through SetRadius when the collider is created (see
    // Collider); kept up to date by it.
    float radius = 0.5f;

    float Radius() const { return radius_; }
    // Negative or non-finite radii are refused with a warning.
    void SetRadius(float value);

protected:
    void ApplyAuthoredShape() override { SetRadius(radius); }
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    bool Restretch(btCollisionShape& shape, const glm::vec3& builtScale,
                   const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
