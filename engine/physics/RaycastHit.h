#pragma once

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Collider;

// What a ray or sphere cast hit first (or, for RaycastAll, each thing it hit).
struct RaycastHit {
    // How far along the cast the hit lies: for a ray, from the origin to the
    // hit point; for a sphere, how far the sphere's centre travelled before it
    // first touched.
    float distance = 0.0f;
    glm::vec3 point{0.0f};   // the touching point, in world space
    glm::vec3 normal{0.0f};  // surface normal there, facing the caster
    Ref<Collider> collider;
    Ref<SceneObject> object;
};

}  // namespace engine
