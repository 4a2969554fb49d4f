/*
 * Gives channel adapters a base that copies the ad unit ids of parameter set 0 and steps through
 * each list with its own index. Indexes start at -1 and move before use, so the first request
 * takes the first id.
 */
#include "ad_frame/ADSDK.h"

#include "ad_frame/AdParamScriptObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

// With three ids, -1, 0, 1 and 2 become 0, 1, 2 and 0. An empty list also gives 0, which IdAt then
// answers with an empty text.
int ADSDK::Rotate(int index, std::size_t count) {
    const int next = index + 1;
    return next < 0 || static_cast<std::size_t>(next) >= count ? 0 : next;
}

const std::string& ADSDK::IdAt(const std::vector<std::string>& ids, int index) {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < ids.size()
               ? ids[static_cast<std::size_t>(index)]
               : none;
}

void ADSDK::OnInit(std::shared_ptr<AdParamScriptObject> param) {
    adParamScriptObject = std::move(param);
    if (const AdParam* set = adParamScriptObject ? adParamScriptObject->GetAdParam(0) : nullptr) {
        appID = set->appID;
        BannerIDS = set->BannerIDS;
        NativeIDS = set->NativeIDS;
        RewardVideoIDS = set->RewardVideoIDS;
    }
    // Has to follow the copying, since it rotates by the size of RewardVideoIDS.
    CreateVideoAD();
}

void ADSDK::CreateVideoAD() {
    lastRewardIndex = Rotate(lastRewardIndex, RewardVideoIDS.size());
}

void ADSDK::Reward(Action /*rewardSuccess*/) {}

void ADSDK::ShowBannerAd() {
    lastBannerIndex = Rotate(lastBannerIndex, BannerIDS.size());
    Log::Info("请求调用Banner - 当前BannerID===" + IdAt(BannerIDS, lastBannerIndex));
}

void ADSDK::ShowNativeAd(NativeType type) {
    lastNativeIndex = Rotate(lastNativeIndex, NativeIDS.size());
    Log::Info("请求调用" + std::string(ToString(type)) +
              "原生 - 当前NativeID===" + IdAt(NativeIDS, lastNativeIndex));
}

KAV_REGISTER(ADSDK, "ADSDK");

}  // namespace KAV::ADFrame
