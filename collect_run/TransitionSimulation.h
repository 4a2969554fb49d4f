#pragma once

#include <vector>

#include "collect_run/PathFromTransform.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace KAV {

// A moving platform: it goes through `paths` in order, for ever, each leg in
// its time, resting `waitTime` seconds of game time at each waypoint.
class TransitionSimulation : public engine::Component {
public:
    void OnStart() override;

    float waitTime = 0.5f;
    std::vector<PathFromTransform> paths;

    int CurrentPathIndex() const { return currentPathIndex; }

private:
    engine::Task MoveThroughPaths();

    int currentPathIndex = 0;
};

}  // namespace KAV
