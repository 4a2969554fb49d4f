#pragma once

#include <string>
#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"

namespace KAV {

// An on-screen button that reports being pressed and let go (a click is not
// enough for a button held down), the way the touch controls' buttons drive
// the virtual buttons of InputSimulation. Keys named in `keys` press it
// too, so a desktop player's Space presses the jump button the screen shows.
//
// Its events fire in the after-update step of the frame of the press: after
// that frame's character input step. A tap of InputSimulation (released
// 0.01 s later, in the next frame's task phase) is then seen by exactly one
// input step, the next frame's, as a tap should be.
class VirtualButton : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler {
public:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDisable() override;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    void Press();
    void Release();
    // Whether its press has been reported (and its release not yet).
    bool IsPressed() const { return pressed_; }

    engine::BoundEvent onPointerDown;
    engine::BoundEvent onPointerUp;
    // Key names as the keyboard reports them ("Space", "Left Shift", "C").
    std::vector<std::string> keys;
    // Tinted while pressed; its own colour otherwise.
    engine::Ref<engine::Graphic> targetGraphic;
    engine::Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};

private:
    void ShowPressed(bool pressed);

    void ReadKeys();
    bool Held() const { return pointerDown_ || keysDown_ > 0; }

    engine::Color normalColor_{};
    bool pointerDown_ = false;
    int keysDown_ = 0;
    bool pressedSinceLastStep_ = false;  // a press (perhaps already let go) not yet reported
    bool pressed_ = false;
};

}  // namespace KAV
