#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants to know when a dragged pointer is released.
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& event) = 0;
};

}  // namespace engine
