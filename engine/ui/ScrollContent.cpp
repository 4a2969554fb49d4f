/*
 * Scrolls one rectangle inside another by comparing their screen bounds and shifting the content
 * by a pixel offset. Drag events feed MoveContent, while NormalizedPosition and
 * SetNormalizedPosition translate between the content's place and a fraction. No scroll offset is
 * stored: each call measures both rectangles afresh, so the content's placement is the only record
 * of the scroll.
 */
#include "engine/ui/ScrollContent.h"

#include <algorithm>

#include "engine/data/Registration.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

const UIRect* ScrollContent::Window() const {
    if (const UIRect* view = viewport.Get())
        return view;
    return GetComponent<UIRect>();
}

glm::vec2 ScrollContent::NormalizedPosition() const {
    const UIRect* view = Window();
    const UIRect* moving = content.Get();
    if (!view || !moving)
        return glm::vec2(0.0f);
    const ScreenRect window = view->ScreenBounds();
    const ScreenRect inside = moving->ScreenBounds();
    // The overhang per axis, zero or negative when the content fits; such an axis keeps 0, which
    // also avoids dividing by zero. With a window from 100 to 300 and content from -50 to 450, 300
    // pixels are hidden and the position is 150 / 300 = 0.5.
    const glm::vec2 hidden = inside.Size() - window.Size();
    glm::vec2 position(0.0f);
    for (int axis = 0; axis < 2; ++axis)
        if (hidden[axis] > 0.0f)
            position[axis] =
                std::clamp((window.min[axis] - inside.min[axis]) / hidden[axis], 0.0f, 1.0f);
    return position;
}

// The horizontal and vertical switches limit dragging only; they are not consulted here.
void ScrollContent::SetNormalizedPosition(glm::vec2 position) {
    const UIRect* view = Window();
    UIRect* moving = content.Get();
    if (!view || !moving)
        return;
    const ScreenRect window = view->ScreenBounds();
    const ScreenRect inside = moving->ScreenBounds();
    const glm::vec2 hidden = inside.Size() - window.Size();
    glm::vec2 move(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (hidden[axis] <= 0.0f)
            continue;
        // The inverse of NormalizedPosition: with the window starting at 100 and 300 pixels
        // hidden, 0.5 puts the content's lower edge at 100 - 150 = -50.
        const float wanted =
            window.min[axis] - std::clamp(position[axis], 0.0f, 1.0f) * hidden[axis];
        move[axis] = wanted - inside.min[axis];
    }
    moving->MoveByScreenPixels(move);
}

// The first drag event carries the movement since the press; moving here as
// well would count it twice.
void ScrollContent::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
}

void ScrollContent::OnDrag(const PointerEvent& event) {
    MoveContent(event.delta);
}

void ScrollContent::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollContent::MoveContent(glm::vec2 delta) {
    const UIRect* view = Window();
    UIRect* moving = content.Get();
    if (!view || !moving)
        return;
    const ScreenRect window = view->ScreenBounds();
    const ScreenRect inside = moving->ScreenBounds();
    const glm::vec2 size = inside.Size();
    const bool along[2] = {horizontal, vertical};
    glm::vec2 move(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!along[axis])
            continue;
        const float hidden = std::max(size[axis] - window.Size()[axis], 0.0f);
        // The lowest and highest the content's lower edge may go: from its far
        // edge at the window's far edge to its near edge at the window's near
        // one. Vertically, content that fits keeps its top at the window's top.
        float lowest = window.min[axis] - hidden;
        float highest = window.min[axis];
        if (axis == 1 && hidden == 0.0f)
            lowest = highest = window.max[axis] - size[axis];
        // Clamping the target rather than the delta also pulls back content that was already out
        // of range. With limits -200 and 100, an edge at -180 dragged by -40 stops at -200, so it
        // moves by only -20.
        const float wanted = std::clamp(inside.min[axis] + delta[axis], lowest, highest);
        move[axis] = wanted - inside.min[axis];
    }
    moving->MoveByScreenPixels(move);
}

KAV_REGISTER(ScrollContent, "ScrollContent",
             .Field("content", &ScrollContent::content)
                 .Field("viewport", &ScrollContent::viewport)
                 .Field("horizontal", &ScrollContent::horizontal)
                 .Field("vertical", &ScrollContent::vertical));

}  // namespace engine
