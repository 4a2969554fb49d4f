#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/UIControl.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// An on/off switch: a click flips it while interactable, and every change
// fires `onValueChanged` with the new state. Its check mark is shown while on.
class Toggle : public UIControl, public PointerClickHandler {
public:
    // Authored settings.
    bool isOn = true;
    Ref<Graphic> checkmark;
    ValueEvent<bool> onValueChanged;

    // Sets the state; fires the event when it changes.
    void SetIsOn(bool on);
    // Sets the state without telling anyone (loading saved settings).
    void SetIsOnWithoutNotify(bool on);
    // Turns it over, as a click does (but whether interactable or not).
    void Flip() { SetIsOn(!isOn); }

    void OnEnable() override { ShowState(); }
    void OnPointerClick(const PointerEvent& event) override;

private:
    void ShowState();
};

}  // namespace engine
