#include "ad_frame/AdParam.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

// clang-format off
KAV_REGISTER_RECORD(AdParam, "AdParam",
    .Field("adName", &AdParam::adName)
    .Field("platform", &AdParam::platform)
    .Field("appID", &AdParam::appID)
    .Field("startAllData", &AdParam::startAllData)
    .Field("ADLimitType", &AdParam::ADLimitType)
    .Field("HKT_PKG", &AdParam::HKT_PKG)
    .Field("Changle", &AdParam::Changle)
    .Field("PackType", &AdParam::PackType)
    .Field("PuryingPackName", &AdParam::PuryingPackName)
    .Field("PuryingAppID", &AdParam::PuryingAppID)
    .Field("BannerIDS", &AdParam::BannerIDS)
    .Field("NativeIDS", &AdParam::NativeIDS)
    .Field("RewardVideoIDS", &AdParam::RewardVideoIDS));
// clang-format on

}  // namespace KAV::ADFrame
