#pragma once

#include <glm/vec2.hpp>

namespace KAV::Host {

// Where the game's fixed-size screen sits in a window of any size: scaled
// uniformly to fit and centred, with black bars on the two sides that are
// left over. The game's screen has its origin at the bottom-left with y up;
// window and render-target pixels have theirs at the top-left with y down,
// so every conversion between the two goes through here.
class Letterbox {
public:
    Letterbox() = default;
    // `outputWidth` x `outputHeight`: the window or render target in its own
    // pixels. `gameWidth` x `gameHeight`: the game's screen. Sizes below one
    // pixel are taken as one, so a minimised window never divides by zero.
    Letterbox(int outputWidth, int outputHeight, int gameWidth, int gameHeight);

    // Output pixels per game-screen pixel.
    float Scale() const { return scale_; }
    // The game's area in output pixels: top-left corner and size.
    glm::vec2 Origin() const { return origin_; }
    glm::vec2 Size() const { return size_; }
    glm::vec2 OutputSize() const { return output_; }
    glm::vec2 GameSize() const { return game_; }

    // An output point (top-left origin) to game-screen pixels (bottom-left
    // origin). Points on the bars map outside the screen, which is what
    // they are; nothing is clamped.
    glm::vec2 ToScreen(glm::vec2 output) const;
    // A movement in output pixels (y down) to a movement on the game's
    // screen (y up).
    glm::vec2 ToScreenDelta(glm::vec2 outputDelta) const;
    // A game-screen point to output pixels.
    glm::vec2 ToOutput(glm::vec2 screen) const;
    // True when the output point lies on the game's area rather than a bar.
    bool Shows(glm::vec2 output) const;

    friend bool operator==(const Letterbox&, const Letterbox&) = default;

private:
    glm::vec2 output_{1.0f};
    glm::vec2 game_{1.0f};
    float scale_ = 1.0f;
    glm::vec2 origin_{0.0f};
    glm::vec2 size_{1.0f};
};

}  // namespace KAV::Host
