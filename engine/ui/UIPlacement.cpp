#include "engine/ui/UIPlacement.h"

#include <glm/common.hpp>

#include "engine/core/Screen.h"

namespace engine {

ScreenRect UIPlacement::Screen() const {
    // A negative scale mirrors the element; its rectangle on screen is the
    // same area either way.
    const glm::vec2 a = ToScreen(rectMin);
    const glm::vec2 b = ToScreen(rectMax);
    return {glm::min(a, b), glm::max(a, b)};
}

UIPlacement UIPlacement::FullScreen(float scaleFactor) {
    UIPlacement p;
    p.scale = glm::vec2(scaleFactor);
    p.rectMax = glm::vec2(static_cast<float>(engine::Screen::Width()),
                          static_cast<float>(engine::Screen::Height())) /
                scaleFactor;
    return p;
}

}  // namespace engine
