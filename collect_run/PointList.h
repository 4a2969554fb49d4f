#pragma once

#include <vector>

#include "collect_run/SpawnPoint.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KAV {

// One score-point section: the spawn points on its object and below that
// are active when it is created, in hierarchy order.
class PointList : public engine::Component {
public:
    void OnCreate() override;

    std::vector<engine::Ref<SpawnPoint>> spawnPoints;
};

}  // namespace KAV
