#pragma once

#include "platform/ChannelComponent.h"

namespace KAV {

// The VIVO channel (message ids 201-299); the platform answers its events 1, 2, 5, 8. It has no
// login.
class VIVOSDKComponent : public ChannelComponent {
    KAV_CHANNEL_WITH_INSTER_VIDEO(VIVOSDKComponent, VIVO)
    static constexpr int EVENT_ADINSERTIMAGE = 9, EVENT_ADMODELVIEW = 10, EVENT_ADICON = 11;
};

}  // namespace KAV
