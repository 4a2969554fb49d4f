/*
 * Fires an event when the player enters the volume and, for a one-shot trigger, starts the pop
 * task and a delayed destroy side by side. Both halves of the pop multiply the scale stored by
 * OnStart, so a second pop doesn't build on a size already changed.
 */
#include "collect_run/TriggerEffect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/physics/Collider.h"

namespace KAV {

void TriggerEffect::OnStart() {
    originScale = Object().LocalScale();
}

// Staying inside or leaving has no effect, whatever triggerType says.
void TriggerEffect::OnTriggerEnter(engine::Collider& other) {
    if (triggerType != TriggerType::Enter || !other.CompareTag(kPlayerTag))
        return;
    triggerEvent.Invoke();
    if (needDestroyWithTrigger) {
        StartTask(PointScale(kPopDuration));
        GetEngine().Destroy(&Object(), kDestroyDelay);
    }
}

engine::Task TriggerEffect::PointScale(float duration) {
    float t = 0.0f;
    while (t < duration) {
        // Halfway through, 0.5 * 0.25 gives 0.125, so the object stands at 1.125 times its size.
        const float grown = std::clamp(t / duration, 0.0f, 1.0f) * (kPopScale - 1.0f);
        Object().SetLocalScale(originScale * (1.0f + grown));
        t += engine::Time::Delta();
        co_await engine::NextFrame();
    }
    t = 0.0f;
    while (t < duration) {
        // Starts from the swollen size: halfway, 1.25 - 0.625 leaves 0.625 times the original.
        const float shrunk = std::clamp(t / duration, 0.0f, 1.0f) * (0.0f - kPopScale);
        Object().SetLocalScale(originScale * (kPopScale + shrunk));
        t += engine::Time::Delta();
        co_await engine::NextFrame();
    }
    // The loop ends before a scale of exactly zero is set, so this hides what is left.
    Object().SetActive(false);
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(TriggerEffect, "TriggerEffect",
    .Field("triggerEvent", &TriggerEffect::triggerEvent)
    .Field("triggerType", &TriggerEffect::triggerType)
    .Field("needDestroyWithTrigger", &TriggerEffect::needDestroyWithTrigger));
// clang-format on

}  // namespace KAV
