#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

// The six planes of a camera's view, from its view-projection matrix (clip
// depth 0..1, as Camera::ProjectionMatrix gives). Each plane keeps inside
// points on its positive side.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    // False only when the box is wholly outside one plane: a box near a
    // corner may pass without being seen, which costs a draw, never a gap.
    bool Intersects(const glm::vec3& min, const glm::vec3& max) const;

private:
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine
