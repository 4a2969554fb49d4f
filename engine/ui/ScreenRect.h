#pragma once

#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle on screen, in pixels (origin bottom-left, y up):
// `min` is the lower-left corner, `max` the upper-right one.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    // The lower and left edges belong to the rectangle, the upper and right
    // ones do not, so a point on the edge two neighbours share is in one.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace engine
