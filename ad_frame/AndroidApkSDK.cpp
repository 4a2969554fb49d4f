/*
 * Forwards each ad request of the Android packages to one Admanager, which androidApkMono creates
 * when it is first needed.
 */
#include "ad_frame/AndroidApkSDK.h"

#include "ad_frame/Admanager.h"
#include "engine/core/Engine.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

Admanager* AndroidApkSDK::androidApkMono() {
    // The reference comes back null before first use or once the object is gone, and a new holder
    // is then made; otherwise the same one serves all requests.
    if (Admanager* existing = androidApkMono_.Get())
        return existing;
    engine::SceneObject* holder = GetEngine().CreateObject("AndroidApkSDKMono");
    // Without this the holder would go with its scene, and a video's request could lose its
    // Admanager midway.
    holder->KeepAcrossScenes();
    Admanager* made = holder->AddComponent<Admanager>();
    androidApkMono_ = made;
    return made;
}

void AndroidApkSDK::ShowBannerAd() {
    androidApkMono()->showBannerAD();
}

// The placement is not passed on: the channels have one native kind each.
void AndroidApkSDK::ShowNativeAd(NativeType /*type*/) {
    androidApkMono()->showNativeAD();
}

void AndroidApkSDK::Reward(Action rewardSuccess) {
    androidApkMono()->WatchVideo(std::move(rewardSuccess));
}

KAV_REGISTER(AndroidApkSDK, "AndroidApkSDK", .Extends<ADSDK>());

}  // namespace KAV::ADFrame
