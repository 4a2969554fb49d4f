/*
 * Links the stages of the asset into one two-way chain, which the navigation in Stage then
 * follows.
 */
#include "collect_run/StageScriptObject.h"

#include "engine/data/Registration.h"

namespace KAV {

void StageScriptObject::LinkStages() {
    std::vector<Stage*> chain;
    chain.reserve(Stages_Hub.size() + 2);
    chain.push_back(&Stage_Start);
    // Taken by reference, so that the links lead to the stages in the asset itself and not to
    // copies.
    for (Stage& hub : Stages_Hub)
        chain.push_back(&hub);
    chain.push_back(&Stage_End);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Stage* prev = i > 0 ? chain[i - 1] : nullptr;
        // The outer ends get null. Without hubs the chain has two entries, and the start links
        // straight to the end.
        Stage* next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
        chain[i]->SetLinks(prev, next);
    }
}

}  // namespace KAV

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER_DATA_ASSET(KAV::StageScriptObject, "StageScriptObject",
    .Field("Stage_Start", &KAV::StageScriptObject::Stage_Start)
    .Field("Stages_Hub", &KAV::StageScriptObject::Stages_Hub)
    .Field("Stage_End", &KAV::StageScriptObject::Stage_End));
// clang-format on
