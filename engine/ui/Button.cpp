#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable())
        onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = IsInteractable();
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

}  // namespace engine
