#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ad_frame/NativeType.h"
#include "common/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KAV::ADFrame {

struct AdParamScriptObject;
struct SelectedDatesScriptObject;
class Admanager;

// A channel adapter: turns the ad manager's requests into the channel's.
// The base rotates through the ad unit ids and logs the one it would use;
// it shows nothing and never grants a reward. A component on the ad
// manager's object.
class ADSDK : public engine::Component {
public:
    std::shared_ptr<AdParamScriptObject> adParamScriptObject;
    engine::Ref<Admanager> adManager;  // not used
    std::string appID;
    std::vector<std::string> BannerIDS{""};
    std::vector<std::string> NativeIDS{""};
    std::vector<std::string> RewardVideoIDS{""};
    bool m_loadRewardVideoAdSuccess = false;  // not used
    int lastBannerIndex = -1;
    int lastNativeIndex = -1;
    int lastRewardIndex = -1;

    // Kept for adapters that want them; nothing here reads them.
    static inline std::shared_ptr<SelectedDatesScriptObject> selectedDatesSO;
    static inline float LoopNativeTime = 30.0f;
    static inline float LoopBannerTime = 30.0f;

    // Keeps the asset and copies the active set's ids, then prepares a video.
    virtual void OnInit(std::shared_ptr<AdParamScriptObject> param);
    virtual void Login() {}
    virtual void CreateVideoAD();
    virtual void Reward(Action rewardSuccess);
    virtual void ShowBannerAd();
    virtual void ShowNativeAd(NativeType type);

    // One step of the rotation: the next position, back to 0 past the end.
    static int Rotate(int index, std::size_t count);

private:
    static const std::string& IdAt(const std::vector<std::string>& ids, int index);
};

}  // namespace KAV::ADFrame
