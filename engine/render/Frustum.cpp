#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix: a clip point (x, y, z, w) is inside when
    // -w <= x <= w, -w <= y <= w and 0 <= z <= w; each bound is a plane.
    const auto row = [&m](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 x = row(0);
    const glm::vec4 y = row(1);
    const glm::vec4 z = row(2);
    const glm::vec4 w = row(3);
    planes_ = {w + x, w - x, w + y, w - y, z, w - z};
    for (glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f)
            p /= length;
    }
}

bool Frustum::Intersects(const glm::vec3& min, const glm::vec3& max) const {
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 half = (max - min) * 0.5f;
    for (const glm::vec4& p : planes_) {
        const glm::vec3 n(p);
        // How far the box reaches towards the plane's inside, at most.
        const float reach =
            std::abs(n.x) * half.x + std::abs(n.y) * half.y + std::abs(n.z) * half.z;
        if (glm::dot(n, centre) + p.w + reach < 0.0f)
            return false;
    }
    return true;
}

}  // namespace engine
