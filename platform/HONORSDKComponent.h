#pragma once

#include "platform/ChannelComponent.h"

namespace KAV {

// The HONOR channel (message ids 601-699); the platform answers its events 1, 2, 5, 7, 8.
class HONORSDKComponent : public ChannelComponent {
    KAV_CHANNEL_WITH_BOTH(HONORSDKComponent, HONOR, HONORILogin, HONORLoginCallback)
};

}  // namespace KAV
