#include "collect_run/VirtualButton.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/input/Input.h"

namespace KAV {

void VirtualButton::OnStart() {
    if (!targetGraphic)
        targetGraphic = Object().GetComponent<engine::Graphic>();
    if (targetGraphic)
        normalColor_ = targetGraphic->color;
}

// A key acts like a finger: its press and release fire the same events.
void VirtualButton::OnUpdate() {
    for (const std::string& key : keys) {
        if (engine::Input::GetKeyDown(key)) {
            const bool wasPressed = IsPressed();
            ++keysDown_;
            if (!wasPressed)
                Press();
        }
        if (engine::Input::GetKeyUp(key) && keysDown_ > 0) {
            --keysDown_;
            if (!IsPressed())
                Release();
        }
    }
}

// A button hidden while held lets go, so nothing stays pressed unseen.
void VirtualButton::OnDisable() {
    if (!IsPressed())
        return;
    pointerDown_ = false;
    keysDown_ = 0;
    Release();
}

void VirtualButton::OnPointerDown(const engine::PointerEvent& /*event*/) {
    if (pointerDown_)
        return;
    const bool wasPressed = IsPressed();
    pointerDown_ = true;
    if (!wasPressed)
        Press();
}

void VirtualButton::OnPointerUp(const engine::PointerEvent& /*event*/) {
    if (!pointerDown_)
        return;
    pointerDown_ = false;
    if (!IsPressed())
        Release();
}

void VirtualButton::Press() {
    ShowPressed(true);
    onPointerDown.Invoke();
}

void VirtualButton::Release() {
    ShowPressed(false);
    onPointerUp.Invoke();
}

void VirtualButton::ShowPressed(bool pressed) {
    if (targetGraphic)
        targetGraphic->color = pressed ? pressedColor : normalColor_;
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(VirtualButton, "VirtualButton",
    .Field("onPointerDown", &VirtualButton::onPointerDown)
    .Field("onPointerUp", &VirtualButton::onPointerUp)
    .Field("keys", &VirtualButton::keys)
    .Field("targetGraphic", &VirtualButton::targetGraphic)
    .Field("pressedColor", &VirtualButton::pressedColor));
// clang-format on

}  // namespace KAV
