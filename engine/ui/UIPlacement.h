#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/ScreenRect.h"

namespace engine {

// Where one UI element sits on screen. UI elements neither rotate nor shear,
// so an element's local units map to screen pixels by a scale and an offset:
// its local origin is its pivot, and its rectangle runs from `rectMin` to
// `rectMax` around it.
struct UIPlacement {
    glm::vec2 origin{0.0f};  // the pivot, in screen pixels
    glm::vec2 scale{1.0f};   // screen pixels per local unit
    glm::vec2 rectMin{0.0f};
    glm::vec2 rectMax{0.0f};

    glm::vec2 ToScreen(glm::vec2 local) const { return origin + scale * local; }
    glm::vec2 Size() const { return rectMax - rectMin; }
    ScreenRect Screen() const;

    // A canvas: the whole screen, measured in units of `scaleFactor` pixels,
    // with its origin at the lower-left corner.
    static UIPlacement FullScreen(float scaleFactor);
};

}  // namespace engine
