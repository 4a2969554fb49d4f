/*
 * Turns pointer events into clicks and paints the button's state onto its target image. Pointer
 * down and up, a change of the on state and the per-frame update all go through ShowLook. It
 * starts from the image's own sprite and colour, applies the on look, then the pressed or disabled
 * one.
 */
#include "engine/ui/Button.h"

#include "engine/data/Registration.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {

// Multiplies channel by channel, alpha included: 0.8 tinted by 0.75 gives 0.6.
Color Tinted(const Color& base, const Color& tint) {
    return Color{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

}  // namespace

void Button::OnCreate() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Image>();
}

void Button::Click() {
    if (IsInteractable())
        onClick.Invoke();
}

void Button::SetShownOn(bool on) {
    if (shownOn_ == on)
        return;
    shownOn_ = on;
    ShowLook();
}

// Works from the stored base look on each call, so tints don't pile up: a white image pressed at
// 0.75 is still 0.75 a frame later.
void Button::ShowLook() {
    Image* image = targetGraphic.Get();
    if (!image)
        return;
    // Someone else changed the image since: that is its look now.
    if (!looked_ || image->sprite != shownSprite_)
        baseSprite_ = image->sprite;
    // Sprite and colour are checked separately, so a new sprite leaves the base colour alone.
    if (!looked_ || !(image->color == shownColor_))
        baseColor_ = image->color;
    looked_ = true;

    const bool usable = IsInteractable();
    std::shared_ptr<Sprite> sprite = shownOn_ && onSprite ? onSprite : baseSprite_;
    Color color = shownOn_ ? Tinted(baseColor_, onColor) : baseColor_;
    if (transition == ButtonTransition::ColorTint) {
        // Disabled takes precedence over pressed.
        if (!usable)
            color = Tinted(color, disabledColor);
        else if (pressed_)
            color = Tinted(color, pressedColor);
    } else if (transition == ButtonTransition::SpriteSwap) {
        // A state with no sprite of its own keeps the on or base sprite.
        if (!usable && disabledSprite)
            sprite = disabledSprite;
        else if (usable && pressed_ && pressedSprite)
            sprite = pressedSprite;
    }
    if (image->sprite != sprite)
        image->sprite = sprite;
    image->color = color;
    // Remembered so that the next call can tell this button's own writes from outside changes.
    shownSprite_ = image->sprite;
    shownColor_ = color;
}

void Button::OnPointerDown(const PointerEvent&) {
    // A press that lands while the button is not interactable stays unpressed, even if it becomes
    // interactable before release.
    pressed_ = IsInteractable();
    ShowLook();
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ShowLook();
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

KAV_REGISTER_ENUM(ButtonTransition, "ButtonTransition",
                  {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}});

KAV_REGISTER(Button, "Button",
             .Extends<UIControl>()
                 .Field("onClick", &Button::onClick)
                 .Field("targetGraphic", &Button::targetGraphic)
                 .Field("transition", &Button::transition)
                 .Field("pressedColor", &Button::pressedColor)
                 .Field("disabledColor", &Button::disabledColor)
                 .Field("pressedSprite", &Button::pressedSprite)
                 .Field("disabledSprite", &Button::disabledSprite)
                 .Field("onSprite", &Button::onSprite)
                 .Field("onColor", &Button::onColor)
                 .Operation("Click", &Button::Click)
                 .Operation("SetShownOn", &Button::SetShownOn));

}  // namespace engine
