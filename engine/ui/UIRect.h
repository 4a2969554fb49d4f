#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/UIPlacement.h"

namespace engine {

class SceneObject;

// The rectangle of a UI element, laid out inside its parent's rectangle (a
// canvas: the whole screen).
//
// The anchors mark a region of the parent, as fractions of its size: equal
// anchors pin the element to one point, spread ones stretch it with the
// parent. The element's size is the anchor region's size plus `sizeDelta`;
// its pivot (a fraction of its own size) sits `anchoredPosition` away from
// the point of the anchor region that the pivot names. The object's local
// scale scales the element about its pivot; its local position and rotation
// are not read: a UI element is placed by its rectangle alone.
class UIRect : public Component {
public:
    // Authored settings.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The corners' distances from the anchor region's corners: lower-left
    // from the lower-left anchor, upper-right from the upper-right one.
    // Setting one moves that corner only.
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);

    // Layout inside a parent placed at `parent`, for an object of local
    // scale `localScale`.
    UIPlacement PlaceIn(const UIPlacement& parent, glm::vec2 localScale) const;

    // Where this element is now, through its parents up to the canvas.
    UIPlacement Placement() const;
    glm::vec2 Size() const;  // width and height in the parent's units
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    ScreenRect ScreenBounds() const;
    glm::vec2 ScreenPosition() const;  // the pivot, in screen pixels
    bool ContainsScreenPoint(glm::vec2 point) const { return ScreenBounds().Contains(point); }

    // Moves the element by screen pixels (a drag's delta) or puts its pivot
    // at a screen point, whatever the scale of the canvas and parents.
    void MoveByScreenPixels(glm::vec2 delta);
    void SetScreenPosition(glm::vec2 point);

    // The placement of any object: an object with no rectangle fills its
    // parent's, a canvas with no canvas above covers the whole screen, and an
    // object outside every canvas is placed as if on a canvas of scale 1.
    static UIPlacement PlacementOf(const SceneObject& object);
};

}  // namespace engine
