#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Resources.h"

namespace engine {

// A rectangle of an image drawn as one quad. Sprites come from a small JSON
// sidecar next to the image or from a whole PNG (see SpriteLoader).
class Sprite : public Asset {
public:
    // Pixels inside the image, measured from its top-left corner (the order
    // an image file stores its rows in and the host's textures use).
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    std::string name;
    std::string image;   // the image file on disk
    int imageWidth = 0;  // the whole image, in pixels
    int imageHeight = 0;
    Rect rect;
    glm::vec2 pivot{0.5f, 0.5f};  // 0..1 across the rect from its bottom-left corner
    float pixelsPerUnit = 100.0f;

    // The rect's size in world units.
    glm::vec2 WorldSize() const;
    // The rect in world units around the pivot: bottom-left and top-right
    // corners, before any transform.
    glm::vec2 LocalMin() const;
    glm::vec2 LocalMax() const;
};

}  // namespace engine
