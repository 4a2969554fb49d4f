/*
 * Keeps a sphere's radius valid and turns it into a Bullet shape. SetRadius reports a real change
 * through ShapeChanged, BuildShape makes the shape from radius_, and Restretch rescales an
 * existing one.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace engine {

namespace {
// BuildShape's floor: a radius or scale of 0 still gives a sphere of this size.
constexpr float kMinRadius = 0.0005f;
}  // namespace

void SphereCollider::SetRadius(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("sphere collider" + Where() +
                     ": radius must be finite and not negative; kept the old one");
        radius = radius_;
        return;
    }
    radius = value;
    // Compared with radius_, since ApplyAuthoredShape passes radius itself.
    if (radius_ == value)
        return;
    radius_ = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) const {
    const float stretch = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(radius_ * stretch, kMinRadius));
}

bool SphereCollider::Restretch(btCollisionShape& shape, const glm::vec3& builtScale,
                               const glm::vec3& scale) const {
    // Bullet reads a sphere's radius off the x scaling; the largest axis
    // stretches it, as in BuildShape.
    const float ratio = std::max({scale.x, scale.y, scale.z}) /
                        std::max({builtScale.x, builtScale.y, builtScale.z});
    // The shape's radius already includes builtScale, so only the ratio is set: built at 2, now 3,
    // gives 1.5.
    shape.setLocalScaling(btVector3(ratio, ratio, ratio));
    return true;
}

KAV_REGISTER(SphereCollider, "SphereCollider",
             .Extends<Collider>().Field("radius", &SphereCollider::radius));

}  // namespace engine
