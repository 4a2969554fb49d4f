#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by a component that wants to know when the pointer went down and came up on the
// element without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

}  // namespace engine
