#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An axis-aligned box in the object's space, `size` across (default 1 x 1 x 1).
class BoxCollider : public Collider {
public:
    const glm::vec3& Size() const { return size_; }
    // Negative or non-finite sizes are refused with a warning.
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    bool Restretch(btCollisionShape& shape, const glm::vec3& builtScale,
                   const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
