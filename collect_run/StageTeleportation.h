#pragma once

#include "engine/core/Component.h"

namespace KAV {

// A teleporter: sends the player to anchor `targetStage` through the rules,
// which also shows that anchor's score-point section. Editor-bound events
// (usually a trigger's) call Teleport.
class StageTeleportation : public engine::Component {
public:
    void Teleport();

    int targetStage = 0;
};

}  // namespace KAV
