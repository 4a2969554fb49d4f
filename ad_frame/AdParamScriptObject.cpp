/*
 * Gives checked access to the parameter sets of the ad asset and registers the asset's fields
 * under their names. The ad manager, the gating rules and the adapters ask for set 0 and handle
 * null themselves.
 */
#include "ad_frame/AdParamScriptObject.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

const AdParam* AdParamScriptObject::GetAdParam(int index) const {
    // With two sets, 0 and 1 pass, while -1 and 2 write an error line and give null.
    if (index < 0 || static_cast<std::size_t>(index) >= adParams.size()) {
        engine::Log::Error("广告参数: no parameter set " + std::to_string(index) +
                           " (the asset has " + std::to_string(adParams.size()) + ")");
        return nullptr;
    }
    // Points into the vector, so it is valid only while the asset lives and adParams is not
    // resized; copy what has to last longer.
    return &adParams[static_cast<std::size_t>(index)];
}

// clang-format off
KAV_REGISTER_DATA_ASSET(AdParamScriptObject, "AdParamScriptObject",
    .Field("BlackWhiteOpen", &AdParamScriptObject::BlackWhiteOpen)
    .Field("HasTreasure", &AdParamScriptObject::HasTreasure)
    .Field("LimitLocationOpen", &AdParamScriptObject::LimitLocationOpen)
    .Field("LimitLocationType", &AdParamScriptObject::LimitLocationType)
    .Field("LimitWorkingTimeOpen", &AdParamScriptObject::LimitWorkingTimeOpen)
    .Field("limitStrategy", &AdParamScriptObject::limitStrategy)
    .Field("limitTime", &AdParamScriptObject::limitTime)
    .Field("limitTime_treasure", &AdParamScriptObject::limitTime_treasure)
    .Field("adParams", &AdParamScriptObject::adParams));
// clang-format on

}  // namespace KAV::ADFrame
