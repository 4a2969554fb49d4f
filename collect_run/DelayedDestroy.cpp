#include "collect_run/DelayedDestroy.h"

#include "engine/core/Engine.h"
#include "engine/data/Registration.h"

namespace KAV {

void DelayedDestroy::OnStart() {
    StartTask(DestroyAfterDelay());
}

engine::Task DelayedDestroy::DestroyAfterDelay() {
    co_await engine::WaitGameSeconds(delay);
    onDestroy.Invoke();
    GetEngine().Destroy(&Object());
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(DelayedDestroy, "DelayedDestroy",
    .Field("delay", &DelayedDestroy::delay)
    .Field("onDestroy", &DelayedDestroy::onDestroy));
// clang-format on

}  // namespace KAV
