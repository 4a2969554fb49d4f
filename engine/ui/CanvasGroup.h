#pragma once

#include "engine/core/Component.h"

namespace engine {

// Settings for a whole UI subtree: its object and everything below it.
// Nested groups combine: opacities multiply, and any group switched off
// switches its subtree off.
class CanvasGroup : public Component {
public:
    // Authored settings.
    float alpha = 1.0f;            // opacity, 0..1
    bool interactable = true;      // false: no control below takes input
    bool takesPointerHits = true;  // false: pointers pass through to what lies below

    // For editor-bound events (fading a panel, locking it while busy).
    void SetAlpha(float value) { alpha = value; }
    void SetInteractable(bool on) { interactable = on; }
};

}  // namespace engine
