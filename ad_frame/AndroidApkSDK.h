#pragma once

#include "ad_frame/ADSDK.h"
#include "engine/core/Ref.h"

namespace KAV::ADFrame {

class Admanager;

// The adapter of the Android application packages: every request goes to
// Admanager, which picks the channel component.
class AndroidApkSDK : public ADSDK {
public:
    void ShowBannerAd() override;
    void ShowNativeAd(NativeType type) override;
    void Reward(Action rewardSuccess) override;

    // Made on first use on its own object, "AndroidApkSDKMono", which
    // survives scene switches.
    Admanager* androidApkMono();

private:
    engine::Ref<Admanager> androidApkMono_;
};

}  // namespace KAV::ADFrame
