#pragma once

#include <vector>

#include "collect_run/Stage.h"
#include "engine/core/Resources.h"

namespace KAV {

// The stage sequence as data: a start, the hubs in order, an end. The game
// carries its sequence in the rules' anchors; this asset describes it.
struct StageScriptObject : engine::Asset {
    Stage Stage_Start;
    std::vector<Stage> Stages_Hub;
    Stage Stage_End;

    // Chains start -> hubs -> end both ways, so the stages' navigation works.
    // Call again after changing the hub list: the links point into it.
    void LinkStages();
};

}  // namespace KAV
