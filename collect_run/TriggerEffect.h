#pragma once

#include <glm/vec3.hpp>

#include "collect_run/TriggerType.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/physics/ContactListener.h"

namespace KAV {

// A pickup trigger: when the player (tag "Player") enters the trigger volume
// on this object, `triggerEvent` fires; a one-shot trigger then pops its
// object and removes it half a second later. It stays armed during the pop,
// so leaving and coming back in that time fires it again.
class TriggerEffect : public engine::Component, public engine::ContactListener {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr float kPopDuration = 0.25f;
    static constexpr float kPopScale = 1.25f;
    static constexpr double kDestroyDelay = 0.5;

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The pop: swell to 1.25 times the size in `duration`, shrink to nothing
    // in the same time, then deactivate the object.
    engine::Task PointScale(float duration);

    engine::BoundEvent triggerEvent;
    TriggerType triggerType = TriggerType::Stay;
    bool needDestroyWithTrigger = false;

private:
    glm::vec3 originScale{1.0f};
};

}  // namespace KAV
