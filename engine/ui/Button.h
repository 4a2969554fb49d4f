#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"
#include "engine/ui/UIControl.h"

namespace engine {

// Fires `onClick` when the player clicks it: the pointer went down and came
// up on it, without a drag in between, while it is interactable.
class Button : public UIControl,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    BoundEvent onClick;

    // Clicks it as the player would: fires only while interactable.
    void Click();
    // Held down by a pointer right now (for the pressed look).
    bool IsPressed() const { return pressed_; }

    void OnDisable() override { pressed_ = false; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

private:
    bool pressed_ = false;
};

}  // namespace engine
