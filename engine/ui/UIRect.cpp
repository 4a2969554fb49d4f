/*
 * Turns a UI element's anchors, pivot, anchored position and size delta into a placement on
 * screen. PlacementOf climbs the parents to a root canvas, then PlaceIn lays out each rectangle
 * inside the one above on the way back down. Nothing is cached, so every size, bounds or position
 * query repeats the climb and sees the current fields.
 */
#include "engine/ui/UIRect.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/ui/Canvas.h"

namespace engine {

glm::vec2 UIRect::OffsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}

glm::vec2 UIRect::OffsetMax() const {
    return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
}

void UIRect::SetOffsetMin(glm::vec2 offset) {
    // The lower-left corner moves by `change`; the upper-right one stays.
    const glm::vec2 change = offset - OffsetMin();
    // With pivot 0.5, position 0 and size 100, moving the minimum from -50 to -30 gives size 80
    // and position 10, so the maximum stays at 50.
    sizeDelta -= change;
    anchoredPosition += change * (glm::vec2(1.0f) - pivot);
}

void UIRect::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - OffsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

UIPlacement UIRect::PlaceIn(const UIPlacement& parent, glm::vec2 localScale) const {
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 anchorLow = parent.rectMin + anchorMin * parentSize;
    const glm::vec2 anchorHigh = parent.rectMin + anchorMax * parentSize;
    // Anchors 0 and 1 in a parent 800 wide with a size delta of -20 give a width of 780.
    const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    const glm::vec2 pivotInParent = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;

    UIPlacement placed;
    placed.origin = parent.ToScreen(pivotInParent);
    placed.scale = parent.scale * localScale;
    // The corners are measured from the pivot, which is the origin, so the scale leaves the pivot
    // in place.
    placed.rectMin = -pivot * size;
    placed.rectMax = (glm::vec2(1.0f) - pivot) * size;
    return placed;
}

UIPlacement UIRect::PlacementOf(const SceneObject& object) {
    // A root canvas ends the climb, and its own rectangle and local scale are not read; a nested
    // canvas is placed like any other object.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot())
        return UIPlacement::FullScreen(canvas->ScaleFactor());
    const UIPlacement parent =
        object.Parent() ? PlacementOf(*object.Parent()) : UIPlacement::FullScreen(1.0f);
    const UIRect* rect = object.GetComponent<UIRect>();
    return rect ? rect->PlaceIn(parent, glm::vec2(object.LocalScale())) : parent;
}

UIPlacement UIRect::Placement() const {
    return PlacementOf(Object());
}

glm::vec2 UIRect::Size() const {
    return Placement().Size();
}

ScreenRect UIRect::ScreenBounds() const {
    return Placement().Screen();
}

glm::vec2 UIRect::ScreenPosition() const {
    return Placement().origin;
}

void UIRect::MoveByScreenPixels(glm::vec2 delta) {
    // The anchored position is in the parent's units.
    const SceneObject* parent = Object().Parent();
    // The parent's scale is used, not the element's own, which does not affect its anchored
    // position. At scale 2, a drag of 10 pixels adds 5 units.
    const glm::vec2 scale = parent ? PlacementOf(*parent).scale : glm::vec2(1.0f);
    if (scale.x == 0.0f || scale.y == 0.0f) {
        Log::Warning("\"" + Object().Name() +
                     "\" cannot be moved on screen: a parent is scaled to nothing");
        return;
    }
    anchoredPosition += delta / scale;
}

void UIRect::SetScreenPosition(glm::vec2 point) {
    MoveByScreenPixels(point - ScreenPosition());
}

KAV_REGISTER(UIRect, "UIRect",
             .Field("anchorMin", &UIRect::anchorMin)
                 .Field("anchorMax", &UIRect::anchorMax)
                 .Field("pivot", &UIRect::pivot)
                 .Field("anchoredPosition", &UIRect::anchoredPosition)
                 .Field("sizeDelta", &UIRect::sizeDelta));

}  // namespace engine
