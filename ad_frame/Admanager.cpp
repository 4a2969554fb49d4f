/*
 * Turns banner, native and rewarded-video requests into calls on the SDK component of the channel
 * held in PlatformMessage::mChannel. Banner and native requests go through SendCommon as numbered
 * events, and the matching ADMgr show event fires only if a component was there to take the
 * number. A video request carries a callback built by VideoResult instead; the result code passed
 * to it leads either to the reward and the finish event or to the error event. The channel is read
 * anew for each request, so it must have been reported before the first one.
 */
#include "ad_frame/Admanager.h"

#include <string>

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "platform/GameEntry.h"
#include "platform/HONORSDKComponent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

namespace KAV::ADFrame {

using engine::Log;

namespace {

// The channel component of `channel`, or null (with a warning) when the
// entry object has none.
template <class T>
T* Channel(T* component, const char* name) {
    if (!component)
        Log::Warning(std::string("Admanager: no ") + name + " component; the request is dropped");
    return component;
}

// Sends event `eventId` on the reported channel; `vivoEvent` for VIVO.
// False when nothing was sent.
bool SendCommon(int eventId, int vivoEvent, bool skipOppo) {
    // True means only that the component was called with the number, not that an ad appeared. Both
    // ids are passed in because VIVO can number the same request differently: a native ad is 10
    // there and 4 on the other channels.
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            // Tested before the component is looked up, so a skipped request logs no
            // missing-component warning. The other channels ignore the flag.
            if (skipOppo)
                return false;
            if (auto* c = Channel(GameEntry::OPPOSDK(), "OPPO")) {
                c->OPPOCommon(eventId);
                return true;
            }
            return false;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = Channel(GameEntry::VIVOSDK(), "VIVO")) {
                c->VIVOCommon(vivoEvent);
                return true;
            }
            return false;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = Channel(GameEntry::HUAWEISDK(), "HUAWEI")) {
                c->HUAWEICommon(eventId);
                return true;
            }
            return false;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* c = Channel(GameEntry::OhayooSDK(), "Ohayoo")) {
                c->OhayooCommon(eventId);
                return true;
            }
            return false;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = Channel(GameEntry::XiaoMiSDK(), "XiaoMi")) {
                c->XiaoMiCommon(eventId);
                return true;
            }
            return false;
        case PlatformMessage::PLATFORM_HONOR:
            if (auto* c = Channel(GameEntry::HONORSDK(), "HONOR")) {
                c->HONORCommon(eventId);
                return true;
            }
            return false;
        // An unlisted channel counts as nothing sent, without a warning, and the caller then
        // raises no show event.
        default:
            return false;
    }
}

}  // namespace

void Admanager::showBannerAD() {
    Log::Info("Admanager showBannerAD");
    // The banner id is 3 on VIVO too, so the same constant fills both places. `top` is reduced to
    // a flag at the moment of the request.
    if (SendCommon(kBannerEvent, kBannerEvent, static_cast<bool>(top)))
        ADMgr::InvokeOnBannerShow();
}

void Admanager::showNativeAD() {
    Log::Info("Admanager showNativeAD");
    if (SendCommon(kNativeEvent, kVivoNativeEvent, static_cast<bool>(top)))
        ADMgr::InvokeOnNativeShow();
}

void Admanager::WatchVideo(Action action) {
    Log::Info("观看视频");
    // The callback takes over `action` here, and the one case that runs hands it on. With no
    // matching channel or component it is discarded uncalled: no reward, no finish event and no
    // error event.
    ResultCallback cb = VideoResult(std::move(action));
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* c = Channel(GameEntry::OPPOSDK(), "OPPO"))
                c->OPPOADVideoPlay(std::nullopt, std::move(cb));
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = Channel(GameEntry::VIVOSDK(), "VIVO"))
                c->VIVOADVideoPlay(std::nullopt, std::move(cb));
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = Channel(GameEntry::HUAWEISDK(), "HUAWEI"))
                c->HUAWEIADVideoPlay(std::nullopt, std::move(cb));
            break;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* c = Channel(GameEntry::OhayooSDK(), "Ohayoo"))
                c->OhayooADVideoPlay(std::nullopt, std::move(cb));
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = Channel(GameEntry::XiaoMiSDK(), "XiaoMi"))
                c->XiaoMiADVideoPlay(std::nullopt, std::move(cb));
            break;
        case PlatformMessage::PLATFORM_HONOR:
            if (auto* c = Channel(GameEntry::HONORSDK(), "HONOR"))
                c->HONORADVideoPlay(std::nullopt, std::move(cb));
            break;
        default:
            break;
    }
}

void Admanager::videoReward(const Action& action) {
    // Runs the reward alone; unlike a video result of 1, this path does not raise the finish
    // event.
    GrantReward(action);
}

void Admanager::GrantReward(const Action& action) {
    Log::Info("激励视频");
    // An empty action is allowed: the video then has no reward of its own, but VideoResult still
    // raises the finish event.
    if (action)
        action();
}

// Kept by the channel component, which may outlive this object: it needs
// nothing of it.
ResultCallback Admanager::VideoResult(Action action) {
    return [action = std::move(action)](int code) {
        // Every code but 1 ends as an error, so 0 or 2 gives no reward.
        if (code != 1) {
            ADMgr::InvokeOnRewardError();
            return;
        }
        // The reward comes first, so listeners of the finish event find it already granted.
        GrantReward(action);
        ADMgr::InvokeOnRewardFinish();
    };
}

KAV_REGISTER(Admanager, "Admanager", .Field("top", &Admanager::top));

}  // namespace KAV::ADFrame
