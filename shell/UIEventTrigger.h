#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerEvent.h"

namespace KAV {

// A click listener any UI object can carry: reports the clicked object and
// the pointer event to `onClick`.
class UIEventTrigger : public engine::Component, public engine::PointerClickHandler {
public:
    std::function<void(engine::SceneObject*, const engine::PointerEvent&)> onClick;

    UIEventTrigger() = default;
    // A copy leaves the listener behind: it belongs to whoever set it.
    UIEventTrigger(const UIEventTrigger& other) : Component(other) {}

    // The listener already on `object`, or a new one.
    static UIEventTrigger* Get(engine::SceneObject* object);

    void OnPointerClick(const engine::PointerEvent& event) override;
};

}  // namespace KAV
