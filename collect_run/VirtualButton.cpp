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

// Reports what happened since the last step: a press (even one already let
// go again, so a quick tap is never lost), then a release.
void VirtualButton::OnLateUpdate() {
    ReadKeys();
    if ((pressedSinceLastStep_ || Held()) && !pressed_) {
        pressed_ = true;
        Press();
    }
    pressedSinceLastStep_ = false;
    if (!Held() && pressed_) {
        pressed_ = false;
        Release();
    }
}

// A key acts like a finger.
void VirtualButton::ReadKeys() {
    for (const std::string& key : keys) {
        if (engine::Input::GetKeyDown(key)) {
            ++keysDown_;
            pressedSinceLastStep_ = true;
        }
        if (engine::Input::GetKeyUp(key) && keysDown_ > 0)
            --keysDown_;
    }
}

// A button hidden while held lets go, so nothing stays pressed unseen.
void VirtualButton::OnDisable() {
    pointerDown_ = false;
    keysDown_ = 0;
    pressedSinceLastStep_ = false;
    if (!pressed_)
        return;
    pressed_ = false;
    Release();
}

void VirtualButton::OnPointerDown(const engine::PointerEvent& /*event*/) {
    pointerDown_ = true;
    pressedSinceLastStep_ = true;
}

void VirtualButton::OnPointerUp(const engine::PointerEvent& /*event*/) {
    pointerDown_ = false;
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
