#pragma once

#include "platform/ChannelComponent.h"

namespace KAV {

// The Ohayoo channel (message ids 401-499); the platform answers its events 1, 2, 5, 7. It has no
// interstitial-video request: its `ADInsterVideoCallback` is set by nothing and no answer uses it.
class OhayooSDKComponent : public ChannelComponent {
    KAV_CHANNEL_WITH_LOGIN(OhayooSDKComponent, Ohayoo, OhayooLogin, OhayooLoginCallback)
    static constexpr int EVENT_SwitchAccount = 8, EVENT_SwitchBindAccount = 9,
                         EVENT_OPENPRIVACY = 10;
};

}  // namespace KAV
