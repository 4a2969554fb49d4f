/*
 * Answers navigation questions from a stage's two links, treating the start and the end as borders
 * rather than as stages to move to.
 */
#include "collect_run/Stage.h"

#include "engine/data/Registration.h"

namespace KAV {

bool Stage::NextIsEnd() const {
    return nextStage && nextStage->stageType == StageType::End;
}

// In start, hub A, hub B, end, hub B gives null here; NextIsEnd tells that case from a missing
// link.
Stage* Stage::NextStage() const {
    if (!nextStage || nextStage->stageType == StageType::End)
        return nullptr;
    return nextStage;
}

// In the same chain, hub A gives null and hub B gives hub A.
Stage* Stage::PrevStage() const {
    if (!prevStage || prevStage->stageType == StageType::Start)
        return nullptr;
    return prevStage;
}

}  // namespace KAV

KAV_REGISTER_ENUM(KAV::Stage::StageType, "StageType",
                  {{"Start", KAV::Stage::StageType::Start},
                   {"Hub", KAV::Stage::StageType::Hub},
                   {"End", KAV::Stage::StageType::End}});

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER_RECORD(KAV::Stage, "Stage",
    .Field("index", &KAV::Stage::index)
    .Field("stageType", &KAV::Stage::stageType));
// clang-format on
