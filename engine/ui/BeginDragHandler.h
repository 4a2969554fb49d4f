#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants to know when a pointer that went down on the element has
// moved past the drag threshold.
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) = 0;
};

}  // namespace engine
