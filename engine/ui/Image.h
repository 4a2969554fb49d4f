#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A sprite stretched over the element's rectangle, tinted by the colour;
// without a sprite, a rectangle of the colour.
class Image : public Graphic {
public:
    // Authored settings.
    std::shared_ptr<Sprite> sprite;
};

}  // namespace engine
