#include "collect_run/TransitionSimulation.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"

namespace KAV {

void TransitionSimulation::OnStart() {
    if (!paths.empty())
        StartTask(MoveThroughPaths());
}

// A leg of time 0 jumps straight to its target; the rest after it still
// waits, so the loop never spins within one frame.
engine::Task TransitionSimulation::MoveThroughPaths() {
    while (!paths.empty()) {
        currentPathIndex %= static_cast<int>(paths.size());
        const PathFromTransform path = paths[static_cast<std::size_t>(currentPathIndex)];
        const double startTime = engine::Time::GameTime();
        const glm::vec3 startPosition = Object().LocalPosition();
        while (engine::Time::GameTime() < startTime + path.time) {
            const auto progress =
                static_cast<float>((engine::Time::GameTime() - startTime) / path.time);
            const float blend = std::clamp(progress, 0.0f, 1.0f);
            Object().SetLocalPosition(startPosition +
                                      (path.targetPosition - startPosition) * blend);
            co_await engine::NextFrame();
        }
        Object().SetLocalPosition(path.targetPosition);
        currentPathIndex = (currentPathIndex + 1) % static_cast<int>(paths.size());
        co_await engine::WaitGameSeconds(waitTime);
    }
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(TransitionSimulation, "TransitionSimulation",
    .Field("waitTime", &TransitionSimulation::waitTime)
    .Field("paths", &TransitionSimulation::paths));
// clang-format on

}  // namespace KAV
