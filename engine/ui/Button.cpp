#include "engine/ui/Button.h"

#include "engine/data/Registration.h"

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

KAV_REGISTER(
    Button, "Button",
    .Extends<UIControl>().Field("onClick", &Button::onClick).Operation("Click", &Button::Click));

}  // namespace engine
