#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

// One pointer event as a handler receives it. Positions and movement are in
// screen pixels (origin bottom-left, y up).
struct PointerEvent {
    int pointerId = 0;  // the touch id; the mouse is touch 0
    glm::vec2 position{0.0f};
    // Drag and begin-drag: the movement since the previous drag event (the
    // first ones: since the press), so the deltas of a drag add up to the
    // whole way the pointer went. Up: the movement since the last event.
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};  // where the pointer went down
    // The object that took the pointer-down (null when nothing did).
    Ref<SceneObject> pressedObject;
    // The top-most object under the pointer now that takes pointer hits: a
    // UI element, else a world object; null over nothing. Drop logic reads it.
    Ref<SceneObject> hitObject;
    bool dragging = false;  // a drag began since the press
};

}  // namespace engine
