/*
 * Registers the adapter by name as a kind of ADSDK, adding no behaviour.
 */
#include "ad_frame/HuaweiRpkSDK.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

KAV_REGISTER(HuaweiRpkSDK, "HuaweiRpkSDK", .Extends<ADSDK>());

}  // namespace KAV::ADFrame
