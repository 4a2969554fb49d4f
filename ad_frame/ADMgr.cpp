/*
 * Passes the game's ad requests through the gating rules to the adapter of the configured
 * platform. Instance finds or makes the manager; OnInit then obtains the assets, copies the first
 * parameter set and adds an adapter and a rule set as components on the manager's own object.
 * Until hasInit is set, later Instance calls try the set-up again. Banners, the Other native
 * placement and the treasure chest need a yes from CurLimit, while rewards and the remaining
 * placements need just the adapter.
 */
#include "ad_frame/ADMgr.h"

#include <fmt/format.h>

#include "ad_frame/AndroidApkSDK.h"
#include "ad_frame/DorvanADLimit.h"
#include "ad_frame/HuaweiRpkSDK.h"
#include "ad_frame/NomalADLimit.h"
#include "ad_frame/OppoRpkSDK.h"
#include "ad_frame/UlmarADLimit.h"
#include "ad_frame/VivoRpkSDK.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "shell/HUDMessage.h"
#include "shell/HUDMgr.h"

namespace KAV::ADFrame {

using engine::Log;

namespace {

using P = ::KAV::ADFrame::Platform;

// The names tie a timer to its cancellation: CancelInvoke has to be given the same name as Invoke.
constexpr const char* kLoopBanner = "LoopBanner";
constexpr const char* kLoopNative = "LoopNative";
// After this much game time looped natives come with the eye-care dialog.
constexpr double kEyeTipAfterSeconds = 60.0;

}  // namespace

ADMgr* ADMgr::Instance() {
    bool justMade = false;
    if (!instance_) {
        engine::Engine& e = engine::Engine::Current();
        if (ADMgr* found = e.FindComponent<ADMgr>(true, true)) {
            instance_ = found;
        } else {
            engine::SceneObject* holder = e.CreateObject("ADMgr");
            ADMgr* made = holder->AddComponent<ADMgr>();
            justMade = true;
            // Its creation registered it, unless an inactive object delays that.
            if (!instance_)
                instance_ = made;
        }
        // OnInit does this too, but here it also covers a holder whose creation callback has not
        // run yet.
        instance_->Object().KeepAcrossScenes();
    }
    ADMgr* manager = instance_.Get();
    // A manager made just now has tried its set-up at creation already.
    if (!justMade)
        manager->OnInit();
    return manager;
}

void ADMgr::OnDestroy() {
    // Only the registered manager clears the reference, so destroying a duplicate leaves the real
    // one reachable.
    if (instance_.Get() == this)
        instance_.Reset();
}

void ADMgr::OnInit() {
    if (hasInit)
        return;
    // The manager registered first stays. A second one destroys its own object and leaves before
    // it can replace the shared adapter.
    if (ADMgr* other = instance_.Get(); other && other != this) {
        GetEngine().Destroy(&Object());
        return;
    }
    instance_ = this;
    Object().KeepAcrossScenes();
    bool isParamInit = false;
    ParamInit(isParamInit);
    // An asset already assigned to the field wins over the one loaded by name. If neither exists,
    // hasInit stays false and the next Instance call tries again.
    if (!isParamInit) {
        adParamSO =
            engine::Resources::Load<AdParamScriptObject>(AdParamScriptObject::kResourceName);
        if (!adParamSO) {
            Log::Error("广告参数SO没找到");
            return;
        }
    }
    if (!selectedDatesSO)
        selectedDatesSO = engine::Resources::Load<SelectedDatesScriptObject>(
            SelectedDatesScriptObject::kResourceName);
    if (!adParamSO->GetAdParam(0))
        return;  // an asset without a parameter set: nothing to set up with
    // The order matters: this call sets Platform and ADLimitType, from which the next two choose
    // their components.
    GetParamData();
    AddAdapter();
    AddGating();
    // Without an adapter the set-up stays unfinished, though the rule set just added remains in
    // CurLimit for the next try.
    if (!CurSDK)
        return;
    CurSDK->OnInit(adParamSO);
    CurLimit->OnInit(*adParamSO, selectedDatesSO);
    hasInit = true;
}

void ADMgr::ParamInit(bool& isParamInit) {
    isParamInit = static_cast<bool>(adParamSO);
    if (!isParamInit)
        Log::Warning("广告参数为空，请检查ADSDK");
}

void ADMgr::GetParamData() {
    // Dereferenced unchecked because OnInit has already made sure that the asset and its set 0
    // exist; any other caller must do the same.
    const AdParam& set = *adParamSO->GetAdParam(0);
    Log::Info("获取广告参数，当前广告参数为：" + set.adName + "，当前平台为：" +
              std::string(ToString(set.platform)));
    Platform = set.platform;
    ADLimitType = set.ADLimitType;
}

// The apk platforms share one adapter. A platform without a case leaves CurSDK empty, which stops
// OnInit and makes Ready refuse requests.
void ADMgr::AddAdapter() {
    switch (Platform) {
        case P::VivoApk:
        case P::OppoApk:
        case P::HuaweiApk:
        case P::XiaomiApk:
        case P::HonorApk:
            CurSDK = Object().AddComponent<AndroidApkSDK>();
            break;
        case P::HuaweiRpk:
        case P::HuaweiRpkTest:
            CurSDK = Object().AddComponent<HuaweiRpkSDK>();
            break;
        case P::OppoRpk:
            CurSDK = Object().AddComponent<OppoRpkSDK>();
            break;
        case P::VivoRpk:
            CurSDK = Object().AddComponent<VivoRpkSDK>();
            break;
        default:
            CurSDK.Reset();
            break;
    }
}

// The Ulmar switch is chosen by its own type; Pellin has no rule set of its
// own and keeps the normal rules.
void ADMgr::AddGating() {
    // Set-up may run several times before it succeeds; this keeps a retry from adding a second
    // rule set.
    if (CurLimit)
        return;
    switch (ADLimitType) {
        case ::KAV::ADFrame::ADLimitType::Dorvan开关屏蔽:
            CurLimit = Object().AddComponent<DorvanADLimit>();
            break;
        case ::KAV::ADFrame::ADLimitType::Ulmar开关屏蔽:
            CurLimit = Object().AddComponent<UlmarADLimit>();
            break;
        default:
            CurLimit = Object().AddComponent<NomalADLimit>();
            break;
    }
}

void ADMgr::GetDevices() {
    Log::Info("现在是ANDROID");
}

bool ADMgr::Ready(const char* request, bool gated) {
    if (CurSDK && (!gated || CurLimit))
        return true;
    // The insertion succeeds only the first time a request name is seen, so ten ShowBanner calls
    // without an adapter write one warning. If both parts are missing, the adapter is the one
    // named.
    if (reportedMissing_.insert(request).second)
        Log::Warning(fmt::format("KAV_AD_Frame: {} shows nothing: the ad frame has no {}", request,
                                 CurSDK ? "gating rules" : "channel adapter"));
    return false;
}

void ADMgr::ShowBanner() {
    if (!Ready("ShowBanner", true))
        return;
    if (CurLimit->CanShowBanner())
        CurSDK->ShowBannerAd();
}

void ADMgr::LoopBanner() {
    ShowBanner();
    HasLoopBanner = true;
    // Armed again even when the banner was refused, so the rules are asked anew each round and a
    // later yes takes effect. The interval is read at each arming, so a changed LoopBannerTime
    // counts from the next one.
    Invoke(kLoopBanner, LoopBannerTime, [this] { LoopBanner(); });
}

void ADMgr::CancelLoopBanner() {
    HasLoopBanner = false;
    Log::Info("CancelLoopBanner");
    CancelInvoke(kLoopBanner);
}

void ADMgr::ShowNative(NativeType nativeType, bool hasEyeTip_) {
    Log::Info(fmt::format("{0} {1} Native ", "KAV_AD_Frame", ToString(nativeType)));
    if (!Ready("ShowNative", nativeType == NativeType::Other))
        return;
    // Placements other than Other skip the rules altogether, which is why Ready asks for the
    // gating object only for Other.
    if (nativeType != NativeType::Other) {
        lastNativeType_ = nativeType;
        CurSDK->ShowNativeAd(nativeType);
        return;
    }
    if (Platform == P::HuaweiRpkTest)
        return;
    if (!CurLimit->CanShowOtherNative())
        return;
    // Comes after the checks so that a refused request does not bring up the dialog without an ad.
    if (hasEyeTip_)
        ShowEyeCareDialog();
    // Set once nothing here can refuse the request any more, and before the adapter runs, so a
    // reader of LastNativeType during the call sees this placement.
    lastNativeType_ = nativeType;
    CurSDK->ShowNativeAd(NativeType::Other);
}

void ADMgr::LoopNative() {
    // Once set, the flag stays until ResetStatics. With rounds at 10, 40 and 70 seconds of game
    // time, the one at 70 is the first to bring the dialog.
    if (!hasEyeTip && engine::Time::GameTime() > kEyeTipAfterSeconds)
        hasEyeTip = true;
    ShowNative(NativeType::Other, hasEyeTip);
    HasLoopNative = true;
    Invoke(kLoopNative, LoopNativeTime, [this] { LoopNative(); });
}

void ADMgr::CancelLoopNative() {
    HasLoopNative = false;
    Log::Info("CancelLoopNative");
    CancelInvoke(kLoopNative);
}

void ADMgr::ShowReward(Action rewardSuccess) {
    // Without an adapter the callback is dropped uncalled, so no reward is granted.
    if (!Ready("ShowReward", false))
        return;
    CurSDK->Reward(std::move(rewardSuccess));
}

bool ADMgr::CanShowTreasure() {
    // Missing parts count as a no, so the chest is not offered before the set-up has produced
    // both.
    if (!Ready("CanShowTreasure", true))
        return false;
    return CurLimit->CanShowTreasure();
}

void ADMgr::ShowEyeCareDialog() {
    HUDMessage message;
    message.Title = "护眼提示";
    message.Content = "我们已把窗外的世界遗忘得太久了\n看看窗外的绿叶吧";
    message.BtnShow = true;
    message.ConfirmText = "我知道了";
    message.CancelText = "待会就看";
    message.Scale = KAV::Scale::Big;
    HUDMgr::ShowHUD(message);
}

// Drops the references but destroys no objects, and leaves the shared state of ADLimit alone,
// which has its own ResetState.
void ADMgr::ResetStatics() {
    instance_.Reset();
    CurSDK.Reset();
    CurLimit.Reset();
    ADLimitType = ::KAV::ADFrame::ADLimitType::正常屏蔽;
    LoopNativeTime = 30.0f;
    LoopBannerTime = 30.0f;
    HasLoopBanner = false;
    HasLoopNative = false;
    hasInit = false;
    hasEyeTip = false;
    OtherNativeShowTimer = 0;
    lastNativeType_ = NativeType::Other;
    reportedMissing_.clear();
    // The events are static, so listeners of an earlier run would otherwise still be called. A new
    // event has to be added to this list.
    for (Event<>* e :
         {&OnLevelComplete, &OnBannerShow, &OnBannerError, &OnBannerClose, &OnBannerClick,
          &OnNativeShow, &OnNativeError, &OnNativeClose, &OnNativeClick, &OnRewardShow,
          &OnRewardError, &OnRewardClose, &OnRewardClick, &OnRewardFinish})
        e->RemoveAllListeners();
}

// clang-format off
KAV_REGISTER(ADMgr, "ADMgr",
    .Field("Platform", &ADMgr::Platform)
    .Field("adParamSO", &ADMgr::adParamSO)
    .Field("selectedDatesSO", &ADMgr::selectedDatesSO));
// clang-format on

}  // namespace KAV::ADFrame
