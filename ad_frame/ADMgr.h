#pragma once

#include <memory>
#include <set>
#include <string>

#include "ad_frame/ADLimit.h"
#include "ad_frame/ADLimitType.h"
#include "ad_frame/ADSDK.h"
#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/NativeType.h"
#include "ad_frame/Platform.h"
#include "ad_frame/SelectedDatesScriptObject.h"
#include "common/Callbacks.h"
#include "common/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KAV::ADFrame {

// The one way the game shows ads. Screens ask it for a banner, a native ad
// for a placement, a rewarded video or whether the treasure chest may be
// offered; it applies the gating rules (CurLimit) and forwards to the
// channel adapter (CurSDK). It runs the banner and native loops, and after
// the first minute of play looped natives come with the eye-care dialog.
// On its own object, "ADMgr", found or made on first access; survives scene
// switches.
class ADMgr : public engine::Component {
public:
    ::KAV::ADFrame::Platform Platform = ::KAV::ADFrame::Platform::VivoApk;
    std::shared_ptr<AdParamScriptObject> adParamSO;
    std::shared_ptr<SelectedDatesScriptObject> selectedDatesSO;

    static inline engine::Ref<ADSDK> CurSDK;
    static inline engine::Ref<ADLimit> CurLimit;
    static inline ::KAV::ADFrame::ADLimitType ADLimitType = ::KAV::ADFrame::ADLimitType::正常屏蔽;
    static inline float LoopNativeTime = 30.0f;
    static inline float LoopBannerTime = 30.0f;
    static inline bool HasLoopBanner = false;
    static inline bool HasLoopNative = false;
    static inline bool hasInit = false;
    static inline bool hasEyeTip = false;
    static inline int OtherNativeShowTimer = 0;  // no operation reads it

    // The manager, found or made, with its set-up tried again while it has
    // not finished.
    static ADMgr* Instance();

    void OnCreate() override { OnInit(); }
    void OnStart() override { GetDevices(); }
    void OnDestroy() override;

    void LoopBanner();
    void CancelLoopBanner();
    void ShowBanner();
    void LoopNative();
    void CancelLoopNative();
    void ShowNative(NativeType nativeType, bool hasEyeTip_);
    void ShowReward(Action rewardSuccess);
    bool CanShowTreasure();

    virtual void OnInit();
    void ParamInit(bool& isParamInit);
    void GetParamData();
    virtual void GetDevices();
    virtual void Login() {}
    virtual void CreateVideoAD() {}

    // The events; no rule of the frame needs them, the reporter listens.
    static inline Event<> OnLevelComplete, OnBannerShow, OnBannerError, OnBannerClose,
        OnBannerClick, OnNativeShow, OnNativeError, OnNativeClose, OnNativeClick, OnRewardShow,
        OnRewardError, OnRewardClose, OnRewardClick, OnRewardFinish;
    static void InvokeOnLevelComplete() { OnLevelComplete.Invoke(); }
    static void InvokeOnBannerShow() { OnBannerShow.Invoke(); }
    static void InvokeOnBannerError() { OnBannerError.Invoke(); }
    static void InvokeOnBannerClose() { OnBannerClose.Invoke(); }
    static void InvokeOnBannerClick() { OnBannerClick.Invoke(); }
    static void InvokeOnNativeShow() { OnNativeShow.Invoke(); }
    static void InvokeOnNativeError() { OnNativeError.Invoke(); }
    static void InvokeOnNativeClose() { OnNativeClose.Invoke(); }
    static void InvokeOnNativeClick() { OnNativeClick.Invoke(); }
    static void InvokeOnRewardShow() { OnRewardShow.Invoke(); }
    static void InvokeOnRewardError() { OnRewardError.Invoke(); }
    static void InvokeOnRewardClose() { OnRewardClose.Invoke(); }
    static void InvokeOnRewardClick() { OnRewardClick.Invoke(); }
    static void InvokeOnRewardFinish() { OnRewardFinish.Invoke(); }

    // The placement of the last native ad requested, for a desktop view
    // that shows it (the channel command does not carry it).
    static NativeType LastNativeType() { return lastNativeType_; }

    // The state before the first access (a new run in the same process,
    // tests): no manager, adapter or gating object, loops off, no
    // listeners.
    static void ResetStatics();

private:
    void AddAdapter();
    void AddGating();
    // False (with one warning per request kind for the run) when the
    // adapter, or with `gated` the gating object, is missing.
    static bool Ready(const char* request, bool gated);
    static void ShowEyeCareDialog();

    static inline engine::Ref<ADMgr> instance_;
    static inline NativeType lastNativeType_ = NativeType::Other;
    static inline std::set<std::string> reportedMissing_;
};

}  // namespace KAV::ADFrame
