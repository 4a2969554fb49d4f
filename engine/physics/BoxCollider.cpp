#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/core/Log.h"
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

void BoxCollider::SetSize(const glm::vec3& size) {
    const bool finite = std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z);
    if (!finite || size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        Log::Warning("box collider" + Where() +
                     ": size must be finite and not negative; kept the old one");
        return;
    }
    if (size_ == size)
        return;
    size_ = size;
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

}  // namespace engine
