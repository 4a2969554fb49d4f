#pragma once

#include <cmath>

#include <glm/glm.hpp>

namespace engine {

// Axis-aligned boxes moved into the world.
struct WorldBox {
    // The box around a local box [lo, hi] after `m`: the centre moves with
    // the matrix, the half-size is the absolute matrix times the local one
    // (no eight corners to transform).
    static void Transform(const glm::mat4& m, const glm::vec3& lo, const glm::vec3& hi,
                          glm::vec3& min, glm::vec3& max) {
        const glm::vec3 centre = (lo + hi) * 0.5f;
        const glm::vec3 half = (hi - lo) * 0.5f;
        const glm::vec3 worldCentre = glm::vec3(m * glm::vec4(centre, 1.0f));
        glm::vec3 worldHalf(0.0f);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                worldHalf[row] += std::abs(m[col][row]) * half[col];
        min = worldCentre - worldHalf;
        max = worldCentre + worldHalf;
    }
};

}  // namespace engine
