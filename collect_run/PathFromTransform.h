#pragma once

#include <glm/vec3.hpp>

namespace KAV {

// One leg of a moving platform: where to go (local position) and how many
// seconds to take.
struct PathFromTransform {
    glm::vec3 targetPosition{0.0f};
    float time = 0.0f;
};

}  // namespace KAV
