/*
 * Answers the ad questions from one number, getGGType, which a web request started in OnInit fills
 * in. The number is static, so it is shared by all instances and outlasts them.
 */
#include "ad_frame/DorvanADLimit.h"

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/SwitchBody.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

namespace {

// Passes the verdict through unchanged and logs only a refusal, with the number that caused it.
bool Answer(bool allowed, const char* line) {
    if (!allowed)
        Log::Info(line + std::to_string(DorvanADLimit::getGGType));
    return allowed;
}

}  // namespace

void DorvanADLimit::ResetState() {
    // 1 fails both tests, so everything is blocked until an answer arrives; 2 allows banners and
    // natives, 3 the treasure chest as well.
    getGGType = 1;
    GD = 0;
    HKT_PKG.clear();
    Changle.clear();
}

bool DorvanADLimit::CanShowBanner() {
    return Answer(getGGType > 1, "KAV_AD_Frame Block + Banner ");
}

bool DorvanADLimit::CanShowOtherNative() {
    return Answer(getGGType > 1, "KAV_AD_Frame Block + OtherNative ");
}

bool DorvanADLimit::CanShowTreasure() {
    return Answer(getGGType > 2, "KAV_AD_Frame Block +  Treasure ");
}

void DorvanADLimit::OnInit(const AdParamScriptObject& param,
                           std::shared_ptr<SelectedDatesScriptObject> dates) {
    ADLimit::OnInit(param, std::move(dates));
    // Both values must be copied before the request address is built from them. Without a
    // parameter set they keep what they held.
    if (const AdParam* set = param.GetAdParam(0)) {
        HKT_PKG = set->HKT_PKG;
        Changle = set->Changle;
    }
    StartTask(MyHttpGet(SwitchBody::RequestUrl(switchService, HKT_PKG, Changle)));
}

engine::Task DorvanADLimit::MyHttpGet(std::string url) {
    // The targets are statics, so they stay valid even if the gating object goes before the answer
    // comes.
    return SwitchBody::Fetch(std::move(url), &getGGType, &GD);
}

KAV_REGISTER(DorvanADLimit, "DorvanADLimit", .Extends<ADLimit>());

}  // namespace KAV::ADFrame
