#pragma once

#include "platform/ChannelComponent.h"

namespace KAV {

// The OPPO channel (message ids 101-199); the platform answers its events 1, 2, 5, 8. It has no
// login.
class OPPOSDKComponent : public ChannelComponent {
    KAV_CHANNEL_WITH_INSTER_VIDEO(OPPOSDKComponent, OPPO)
    static constexpr int EVENT_OPPOLOGIN = 7, EVENT_ADNATIVEADVERSE = 9, EVENT_ADNATIVEBANNER = 10,
                         EVENT_ADICON = 11, EVENT_MORE = 12;
};

}  // namespace KAV
