#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An axis-aligned box in the object's space, `size` across (default 1 x 1 x 1).
class BoxCollider : public Collider {
public:
    // Authored, applied through SetSize when the collider is created (see
    // Collider); kept up to date by it.
    glm::vec3 size{1.0f};

    const glm::vec3& Size() const { return size_; }
    // Negative or non-finite sizes are refused with a warning.
    void SetSize(const glm::vec3& value);

protected:
    void ApplyAuthoredShape() override { SetSize(size); }
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    bool Restretch(btCollisionShape& shape, const glm::vec3& builtScale,
                   const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
