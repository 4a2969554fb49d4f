#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {

// The light the world is drawn with this frame.
struct WorldLight {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
    Color color = Color::Black();            // times its intensity; black: no light
    Color ambient = Color::White();
};

}  // namespace engine
