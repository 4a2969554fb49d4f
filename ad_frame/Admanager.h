#pragma once

#include "common/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace KAV::ADFrame {

// Sends the Android packages' ad requests to the channel component of the
// channel the platform reported (PlatformMessage::mChannel): banner, native
// and rewarded video. Lives on "AndroidApkSDKMono", made by AndroidApkSDK.
class Admanager : public engine::Component {
public:
    // While set, OPPO banner and native requests are skipped.
    engine::Ref<engine::SceneObject> top;

    void showBannerAD();
    void showNativeAD();
    // Plays a rewarded video; `action` runs when it is watched (code 1).
    void WatchVideo(Action action);
    // Grants a watched video's reward.
    void videoReward(const Action& action);

    // The channel's event ids for a banner and a native ad.
    static constexpr int kBannerEvent = 3;
    static constexpr int kNativeEvent = 4;
    static constexpr int kVivoNativeEvent = 10;

private:
    static void GrantReward(const Action& action);
    // The callback handed to the channel with a video request.
    static ResultCallback VideoResult(Action action);
};

}  // namespace KAV::ADFrame
