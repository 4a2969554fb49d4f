#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/BeginDragHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EndDragHandler.h"
#include "engine/ui/UIRect.h"

namespace engine {

// Content larger than its window, moved by dragging: the player drags
// anywhere on it (buttons on the content included: a drag is not a click)
// and the content follows the pointer, kept so that it never leaves a gap
// inside the window. Content smaller than the window stays at its
// upper-left corner.
class ScrollContent : public Component,
                      public BeginDragHandler,
                      public DragHandler,
                      public EndDragHandler {
public:
    // Authored settings.
    Ref<UIRect> content;
    Ref<UIRect> viewport;  // the window; empty: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;

    // How far the content is scrolled on each axis, 0..1: x 0 shows its left
    // edge and 1 its right edge; y 0 shows its bottom and 1 its top. An axis
    // along which the content fits in the window reads 0.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    bool IsDragging() const { return dragging_; }

    void OnDisable() override { dragging_ = false; }
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

private:
    const UIRect* Window() const;
    // Moves the content by screen pixels along the enabled axes, then keeps
    // it covering the window.
    void MoveContent(glm::vec2 delta);

    bool dragging_ = false;
};

}  // namespace engine
