#pragma once

#include "platform/ChannelComponent.h"

namespace KAV {

// The XiaoMi channel (message ids 501-599); the platform answers its events 1, 2, 5, 7. It has no
// interstitial-video request: its `ADInsterVideoCallback` is set by nothing and no answer uses it.
class XiaoMiSDKComponent : public ChannelComponent {
    KAV_CHANNEL_WITH_LOGIN(XiaoMiSDKComponent, XiaoMi, XiaoMiLogin, XiaoMiLoginCallback)
    static constexpr int EVENT_NATIVE = 8, EVENT_ADNATIVEADVERSE = 9;
};

}  // namespace KAV
