#include "ad_frame/DorvanADLimit.h"

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/SwitchBody.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/net/HttpClient.h"

namespace KAV::ADFrame {

using engine::Log;

namespace {

bool Answer(bool allowed, const char* line) {
    if (!allowed)
        Log::Info(line + std::to_string(DorvanADLimit::getGGType));
    return allowed;
}

}  // namespace

void DorvanADLimit::ResetState() {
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
    if (const AdParam* set = param.GetAdParam(0)) {
        HKT_PKG = set->HKT_PKG;
        Changle = set->Changle;
    }
    StartTask(MyHttpGet(SwitchBody::RequestUrl(switchService, HKT_PKG, Changle)));
}

engine::Task DorvanADLimit::MyHttpGet(std::string url) {
    if (url.empty()) {
        Log::Warning("no remote switch service address is set; the switch values stay");
        co_return;
    }
    engine::HttpClient* http = engine::Engine::Current().Module<engine::HttpClient>();
    if (!http) {
        Log::Warning("no HTTP client is running; the switch values stay");
        co_return;
    }
    std::shared_ptr<engine::HttpRequest> request = http->Get(url);
    co_await engine::WaitFor(request);
    const engine::HttpResult& result = request->Result();
    if (!result.Ok()) {
        Log::Error("请求错误: " + result.error);
        co_return;
    }
    Log::Info("请求返回: " + result.body);
    SwitchBody::Read(result.body, getGGType, GD);
}

KAV_REGISTER(DorvanADLimit, "DorvanADLimit", .Extends<ADLimit>());

}  // namespace KAV::ADFrame
