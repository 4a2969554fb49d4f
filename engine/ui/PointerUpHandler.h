#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants to know when the pointer that went down on the element is
// released, wherever it is now.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

}  // namespace engine
