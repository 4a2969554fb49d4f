#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Where a touch is in its life during the current frame.
enum class TouchPhase {
    Began,       // the finger came down since the last frame
    Moved,       // it is down and moved since the last frame
    Stationary,  // it is down and did not move
    Ended,       // it lifted since the last frame; gone next frame
};

// One finger on the screen as the current frame sees it. Positions and
// movement are in screen pixels (origin bottom-left, y up).
struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // movement since the last frame
    TouchPhase phase = TouchPhase::Ended;
    bool moved = false;  // delta is not zero this frame, whatever the phase
};

}  // namespace engine
