#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/physics/BulletMath.h"

namespace engine {

namespace {
// Bullet's box needs some thickness; a flat box (a floor of size y = 0) gets
// a millimetre.
constexpr float kMinHalfExtent = 0.0005f;
// Bullet rounds a box's edges by its margin (4 cm by default), which casts
// grazing an edge notice; a centimetre keeps its collision sound and the
// edges close to square.
constexpr float kBoxMargin = 0.01f;
}  // namespace

void BoxCollider::SetSize(const glm::vec3& value) {
    const bool finite = std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
    if (!finite || value.x < 0.0f || value.y < 0.0f || value.z < 0.0f) {
        Log::Warning("box collider" + Where() +
                     ": size must be finite and not negative; kept the old one");
        size = size_;
        return;
    }
    size = value;
    if (size_ == value)
        return;
    size_ = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
    const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(kMinHalfExtent));
    auto box = std::make_unique<btBoxShape>(bullet::ToBt(half));
    // The margin lies inside the box; keep it within a tenth of the thinnest side.
    box->setMargin(std::min({kBoxMargin, half.x * 0.1f, half.y * 0.1f, half.z * 0.1f}));
    return box;
}

bool BoxCollider::Restretch(btCollisionShape& shape, const glm::vec3& builtScale,
                            const glm::vec3& scale) const {
    // Bullet keeps the margin while it scales the box around it.
    static_cast<btBoxShape&>(shape).setLocalScaling(bullet::ToBt(scale / builtScale));
    return true;
}

KAV_REGISTER(BoxCollider, "BoxCollider", .Extends<Collider>().Field("size", &BoxCollider::size));

}  // namespace engine
