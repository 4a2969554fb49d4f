#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace KAV {

// Removes its object `delay` seconds of game time after it starts, firing
// `onDestroy` just before.
class DelayedDestroy : public engine::Component {
public:
    void OnStart() override;

    float delay = 0.0f;
    engine::BoundEvent onDestroy;

private:
    engine::Task DestroyAfterDelay();
};

}  // namespace KAV
