#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kMinRadius = 0.0005f;
}  // namespace

void CapsuleCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        Log::Warning("capsule collider" + Where() +
                     ": radius must be finite and not negative; kept the old one");
        return;
    }
    if (radius_ == radius)
        return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!std::isfinite(height) || height < 0.0f) {
        Log::Warning("capsule collider" + Where() +
                     ": height must be finite and not negative; kept the old one");
        return;
    }
    if (height_ == height)
        return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
    const int index = static_cast<int>(axis);
    if (index < 0 || index > 2) {
        Log::Warning("capsule collider" + Where() +
                     ": direction must be X, Y or Z; kept the old one");
        return;
    }
    if (direction_ == axis)
        return;
    direction_ = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
    const int along = static_cast<int>(direction_);
    // The radius stretches with the larger of the two cross axes so the
    // capsule stays round in section.
    const float across = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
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

}  // namespace engine
