/*
 * Turns an authored radius, height and axis into a Bullet capsule. Each setter checks its value: a
 * bad one is refused and the authored field is set back to the value in use, while a changed one
 * goes into the private copy and on to ShapeChanged, which has the world build the shape again if
 * the collider is in one. ApplyAuthoredShape sends the authored fields through the same setters,
 * so BuildShape reads only checked copies.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace engine {

namespace {
constexpr float kMinRadius = 0.0005f;
}  // namespace

void CapsuleCollider::SetRadius(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("capsule collider" + Where() +
                     ": radius must be finite and not negative; kept the old one");
        radius = radius_;
        return;
    }
    radius = value;
    if (radius_ == value)
        return;
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("capsule collider" + Where() +
                     ": height must be finite and not negative; kept the old one");
        height = height_;
        return;
    }
    height = value;
    if (height_ == value)
        return;
    height_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
    // An Axis can carry a number outside its three names, and BuildShape indexes the scale vector
    // with it, so the range is checked here.
    const int index = static_cast<int>(axis);
    if (index < 0 || index > 2) {
        Log::Warning("capsule collider" + Where() +
                     ": direction must be X, Y or Z; kept the old one");
        direction = direction_;
        return;
    }
    direction = axis;
    if (direction_ == axis)
        return;
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::ApplyAuthoredShape() {
    SetRadius(radius);
    SetHeight(height);
    SetDirection(direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
    const int along = static_cast<int>(direction_);
    // The radius stretches with the larger of the two cross axes so the
    // capsule stays round in section.
    const float across = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
    // With the default sizes along y and a scale of (1, 2, 3), the cross axes give 3, so the
    // radius is 1.5; the height becomes 2 * 2 = 4, which leaves 4 - 3 = 1 for the straight part.
    const float radius = std::max(radius_ * across, kMinRadius);
    // Bullet measures the straight part only, between the caps' centres.
    const float straight = std::max(height_ * scale[along] - 2.0f * radius, 0.0f);
    switch (direction_) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        case Axis::Y:
            break;
    }
    return std::make_unique<btCapsuleShape>(radius, straight);
}

KAV_REGISTER_ENUM(CapsuleCollider::Axis, "CapsuleCollider.Axis",
                  {{"X", CapsuleCollider::Axis::X},
                   {"Y", CapsuleCollider::Axis::Y},
                   {"Z", CapsuleCollider::Axis::Z}});

KAV_REGISTER(CapsuleCollider, "CapsuleCollider",
             .Extends<Collider>()
                 .Field("radius", &CapsuleCollider::radius)
                 .Field("height", &CapsuleCollider::height)
                 .Field("direction", &CapsuleCollider::direction));

}  // namespace engine
