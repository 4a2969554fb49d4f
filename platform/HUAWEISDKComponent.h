#pragma once

#include "platform/ChannelComponent.h"

namespace KAV {

// The HUAWEI channel (message ids 301-399); the platform answers its events 1, 2, 5, 7, 8.
class HUAWEISDKComponent : public ChannelComponent {
    KAV_CHANNEL_WITH_BOTH(HUAWEISDKComponent, HUAWEI, HUAWEILogin, HUAWEILoginCallback)
};

}  // namespace KAV
