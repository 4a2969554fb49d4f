#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere (default radius 0.5). The object's largest scale axis stretches
// the radius, so a sphere stays round.
class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    // Negative or non-finite radii are refused with a warning.
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    bool Restretch(btCollisionShape& shape, const glm::vec3& builtScale,
                   const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
