#pragma once

// The ad frame as the menu, the stamina and the chest meet it, without a
// channel: the real manager (made on first access from the shipped
// configuration) with a recording adapter and gating answers set by the test.
// A reward is granted only when the test runs a recorded callback, as the ad
// frame does when a video has been watched to its end.

#include <cstddef>
#include <vector>

#include "ad_frame/ADLimit.h"
#include "ad_frame/ADMgr.h"
#include "ad_frame/ADSDK.h"
#include "ad_frame/NativeType.h"
#include "common/Callbacks.h"
#include "engine/core/SceneObject.h"

namespace KAV::shelltest {

class RecordingAdapter : public ADFrame::ADSDK {
public:
    void ShowBannerAd() override { ++banners; }
    void ShowNativeAd(ADFrame::NativeType type) override { natives.push_back(type); }
    void Reward(Action rewardSuccess) override { rewards.push_back(std::move(rewardSuccess)); }

    // The video of request `i` was watched to its end.
    void Watch(std::size_t i = 0) {
        if (i < rewards.size() && rewards[i])
            rewards[i]();
    }

    int banners = 0;
    std::vector<ADFrame::NativeType> natives;
    std::vector<Action> rewards;
};

// Puts the recording adapter and an answering gating object on the manager.
struct AdProbe {
    RecordingAdapter* adapter = nullptr;
    ADFrame::ADLimit* rules = nullptr;

    void Install(bool allow = true) {
        ADFrame::ADMgr* manager = ADFrame::ADMgr::Instance();
        adapter = manager->Object().AddComponent<RecordingAdapter>();
        rules = manager->Object().AddComponent<ADFrame::ADLimit>();
        rules->canShowBanner = allow;
        rules->canShowOtherNative = allow;
        rules->canShowTreasure = allow;
        ADFrame::ADMgr::CurSDK = adapter;
        ADFrame::ADMgr::CurLimit = rules;
    }
};

}  // namespace KAV::shelltest
