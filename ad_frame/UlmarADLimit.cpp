/*
 * Gates banners, other native ads and the treasure on one number shared by all instances through
 * statics. OnInit copies the request codes from the parameters and starts the fetch; until it
 * writes a positive number, the initial 0 refuses all three.
 */
#include "ad_frame/UlmarADLimit.h"

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/SwitchBody.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

namespace {

// Logs refusals only, with the current number appended.
bool Answer(bool allowed, const char* line) {
    if (!allowed)
        Log::Info(line + std::to_string(UlmarADLimit::getGGType));
    return allowed;
}

}  // namespace

void UlmarADLimit::ResetState() {
    getGGType = 0;
    GD = 0;
    HKT_PKG.clear();
    Changle.clear();
}

bool UlmarADLimit::CanShowBanner() {
    return Answer(getGGType > 0, "KAV_AD_Frame Block + Banner ");
}

bool UlmarADLimit::CanShowOtherNative() {
    return Answer(getGGType > 0, "KAV_AD_Frame Block + OtherNative ");
}

bool UlmarADLimit::CanShowTreasure() {
    return Answer(getGGType > 0, "KAV_AD_Frame Block +  Treasure ");
}

void UlmarADLimit::OnInit(const AdParamScriptObject& param,
                          std::shared_ptr<SelectedDatesScriptObject> dates) {
    ADLimit::OnInit(param, std::move(dates));
    // With no parameter entry the codes keep their earlier values.
    if (const AdParam* set = param.GetAdParam(0)) {
        HKT_PKG = set->HKT_PKG;
        Changle = set->Changle;
    }
    // Comes after the codes are set, because the address is built from them right here.
    StartTask(MyHttpGet(SwitchBody::RequestUrl(switchService, HKT_PKG, Changle)));
}

engine::Task UlmarADLimit::MyHttpGet(std::string url) {
    // Pointers to statics stay valid however long the task runs.
    return SwitchBody::Fetch(std::move(url), &getGGType, &GD);
}

KAV_REGISTER(UlmarADLimit, "UlmarADLimit", .Extends<ADLimit>());

}  // namespace KAV::ADFrame
