/*
 * Registers VivoRpkSDK by name as extending ADSDK, without adding fields.
 */
#include "ad_frame/VivoRpkSDK.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

KAV_REGISTER(VivoRpkSDK, "VivoRpkSDK", .Extends<ADSDK>());

}  // namespace KAV::ADFrame
