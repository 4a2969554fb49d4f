/*
 * The constructor fixes one scale and one origin, and the conversions only apply them, so ToScreen
 * and ToOutput undo each other up to rounding.
 */
#include "host/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace KAV::Host {

Letterbox::Letterbox(int outputWidth, int outputHeight, int gameWidth, int gameHeight)
    : output_(static_cast<float>(std::max(outputWidth, 1)),
              static_cast<float>(std::max(outputHeight, 1))),
      game_(static_cast<float>(std::max(gameWidth, 1)),
            static_cast<float>(std::max(gameHeight, 1))) {
    // The smaller ratio makes both sides fit: a 1280x720 game in 1920x1200 output gets min(1.5,
    // 1.67) = 1.5, size 1920x1080 and origin (0, 60).
    scale_ = std::min(output_.x / game_.x, output_.y / game_.y);
    size_ = game_ * scale_;
    // Whole-pixel bars keep the game's edges crisp instead of smearing them
    // over a half pixel.
    origin_ = glm::vec2(std::floor((output_.x - size_.x) * 0.5f),
                        std::floor((output_.y - size_.y) * 0.5f));
}

glm::vec2 Letterbox::ToScreen(glm::vec2 output) const {
    const glm::vec2 inside = (output - origin_) / scale_;
    return {inside.x, game_.y - inside.y};
}

// The origin cancels out of a difference between two points, so only scale and y direction matter.
glm::vec2 Letterbox::ToScreenDelta(glm::vec2 outputDelta) const {
    return glm::vec2(outputDelta.x, -outputDelta.y) / scale_;
}

glm::vec2 Letterbox::ToOutput(glm::vec2 screen) const {
    return origin_ + glm::vec2(screen.x, game_.y - screen.y) * scale_;
}

bool Letterbox::Shows(glm::vec2 output) const {
    return output.x >= origin_.x && output.x < origin_.x + size_.x && output.y >= origin_.y &&
           output.y < origin_.y + size_.y;
}

}  // namespace KAV::Host
