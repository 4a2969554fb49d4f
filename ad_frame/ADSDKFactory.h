#pragma once

#include <memory>

#include "ad_frame/ADSDK.h"
#include "ad_frame/Platform.h"

namespace KAV::ADFrame {

// Makes an adapter for a platform: the Android one, whatever the platform.
// The ad manager picks its adapter itself and does not use it.
class ADSDKFactory {
public:
    ADSDKFactory() = delete;
    static std::unique_ptr<ADSDK> CreateADSDK(Platform platform);
};

}  // namespace KAV::ADFrame
