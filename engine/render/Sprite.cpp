#include "engine/render/Sprite.h"

#include <cmath>

namespace engine {

glm::vec2 Sprite::WorldSize() const {
    // A broken scale would blow every size up to infinity; such a sprite is
    // refused when loaded, and one built by code shows at one pixel per unit.
    const float ppu = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    return glm::vec2(rect.w, rect.h) / ppu;
}

glm::vec2 Sprite::LocalMin() const {
    return -pivot * WorldSize();
}

glm::vec2 Sprite::LocalMax() const {
    return (glm::vec2(1.0f) - pivot) * WorldSize();
}

}  // namespace engine
