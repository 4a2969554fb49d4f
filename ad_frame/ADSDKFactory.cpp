/*
 * Builds a bare AndroidApkSDK that the caller owns and still has to initialise.
 */
#include "ad_frame/ADSDKFactory.h"

#include "ad_frame/AndroidApkSDK.h"

namespace KAV::ADFrame {

std::unique_ptr<ADSDK> ADSDKFactory::CreateADSDK(Platform /*platform*/) {
    return std::make_unique<AndroidApkSDK>();
}

}  // namespace KAV::ADFrame
