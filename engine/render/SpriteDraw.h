#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteDisplay;

// One sprite to draw this frame, in screen pixels (origin bottom-left, y up).
struct SpriteDraw {
    Ref<SpriteDisplay> display;      // reads empty once the display is gone
    std::shared_ptr<Sprite> sprite;  // kept alive until the list is rebuilt
    // The quad's corners on screen: the image's bottom-left, bottom-right,
    // top-right and top-left as shown (flips applied), so a rotated sprite
    // draws rotated.
    std::array<glm::vec2, 4> corners{};
    glm::vec2 min{0.0f};  // the screen rectangle around the corners
    glm::vec2 max{0.0f};
    float depth = 0.0f;  // distance of the sprite's origin along the camera's view
    Color color;
    glm::vec2 textureOffset{0.0f};
    int sortingOrder = 0;
    std::uint32_t sequence = 0;  // place in discovery order among this frame's draws
};

}  // namespace engine
