#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

// Shows a sprite on its object in the world: the sprite's rect in world
// units around its pivot, in the object's local x-y plane, transformed by the
// object's world matrix. The render system draws every enabled one.
class SpriteDisplay : public Component {
public:
    // Authored settings.
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();  // multiplies the image
    int sortingOrder = 0;          // higher draws later (on top)
    bool flipX = false;            // mirrored about the object's origin
    bool flipY = false;
    // Shifts the image inside the quad, in texture widths and heights (1 is
    // one whole image); the world's scrolling surfaces move this. The
    // renderer wraps the image around.
    glm::vec2 textureOffset{0.0f, 0.0f};

    // For editor-bound events, which call operations rather than set fields.
    void SetFlipX(bool flip) { flipX = flip; }
    void SetFlipY(bool flip) { flipY = flip; }
    void SetSortingOrder(int order) { sortingOrder = order; }

    // The corners of the drawn quad in world space: bottom-left,
    // bottom-right, top-right, top-left of the image as shown (after
    // flipping). False without a sprite.
    bool WorldCorners(std::array<glm::vec3, 4>& corners) const;
    // The axis-aligned box around those corners. False without a sprite.
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace engine
