#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants to know when a dragged pointer moves; drags stay with the
// element where they began, wherever the pointer goes.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
};

}  // namespace engine
