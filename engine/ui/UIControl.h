#pragma once

#include "engine/core/Component.h"

namespace engine {

// What the player operates: buttons, toggles, sliders.
class UIControl : public Component {
public:
    // Authored settings.
    bool interactable = true;

    // For editor-bound events (a button unlocked by another one's click).
    void SetInteractable(bool on) { interactable = on; }

    // Takes the player's input now: enabled on an active object, its own
    // switch on, and no enabled canvas group on its object or above it
    // switched off.
    bool IsInteractable() const;
};

}  // namespace engine
