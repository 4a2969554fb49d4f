#include "ad_frame/UlmarADLimit.h"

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
    if (const AdParam* set = param.GetAdParam(0)) {
        HKT_PKG = set->HKT_PKG;
        Changle = set->Changle;
    }
    StartTask(MyHttpGet(SwitchBody::RequestUrl(switchService, HKT_PKG, Changle)));
}

engine::Task UlmarADLimit::MyHttpGet(std::string url) {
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

KAV_REGISTER(UlmarADLimit, "UlmarADLimit", .Extends<ADLimit>());

}  // namespace KAV::ADFrame
