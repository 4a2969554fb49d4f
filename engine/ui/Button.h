#pragma once

#include <memory>

#include "engine/core/BoundEvent.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"
#include "engine/ui/UIControl.h"

namespace engine {

class Image;
class Sprite;

// How a button shows that it is held down or cannot be used.
enum class ButtonTransition {
    None,        // it always looks the same
    ColorTint,   // its image is tinted (the default)
    SpriteSwap,  // its image shows another sprite
};

// Fires `onClick` when the player clicks it: the pointer went down and came
// up on it, without a drag in between, while it is interactable.
//
// It answers on screen: while held down it looks pressed, while it cannot be
// used it looks disabled, and a button that switches something (pause, mute)
// can show whether that is on (SetShownOn), with a sprite of its own. The
// look goes on its target image, by default the image on its own object.
// Whatever else sets that image's sprite or colour (a re-skin) becomes the
// look it starts from.
class Button : public UIControl,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    BoundEvent onClick;

    // Authored looks.
    Ref<Image> targetGraphic;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    // While shown on: this sprite (when set) and this tint.
    std::shared_ptr<Sprite> onSprite;
    Color onColor = Color::White();

    // Clicks it as the player would: fires only while interactable.
    void Click();
    // Held down by a pointer right now (for the pressed look).
    bool IsPressed() const { return pressed_; }

    // What a switching button shows: on or off. Cheap to call every frame.
    void SetShownOn(bool on);
    bool ShownOn() const { return shownOn_; }

    void OnCreate() override;
    void OnDisable() override { pressed_ = false; }
    void OnUpdate() override { ShowLook(); }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

    // Puts the look for the button's state on its image now (the frame does
    // it anyway).
    void ShowLook();

private:
    bool shownOn_ = false;
    bool pressed_ = false;
    // The image's own look, and what this button last put there.
    std::shared_ptr<Sprite> baseSprite_;
    Color baseColor_ = Color::White();
    std::shared_ptr<Sprite> shownSprite_;
    Color shownColor_ = Color::White();
    bool looked_ = false;
};

}  // namespace engine
