/*
 * Turns its object a little each frame, scaled by the frame time, either steadily or swinging back
 * and forth on game time.
 */
#include "collect_run/RotateObject.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"

namespace KAV {

void RotateObject::OnUpdate() {
    const float dt = engine::Time::Delta();
    if (!isLoop) {
        Object().RotateLocal(rotationSpeed * dt);
        return;
    }
    Object().RotateLocal(rotationSpeed * dt * (reverse ? -1.0f : 1.0f));
    const auto now = static_cast<float>(engine::Time::GameTime());
    // This frame's turn is already done, so a reversal shows from the next frame. The interval
    // restarts at `now`, so a late frame moves the later reversals back too.
    if (now - lastChangeTime > changeDirectionTime) {
        reverse = !reverse;
        lastChangeTime = now;
    }
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(RotateObject, "RotateObject",
    .Field("isLoop", &RotateObject::isLoop)
    .Field("rotationSpeed", &RotateObject::rotationSpeed)
    .Field("changeDirectionTime", &RotateObject::changeDirectionTime));
// clang-format on

}  // namespace KAV
