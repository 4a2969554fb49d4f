/*
 * Registers the adapter by name as a kind of ADSDK, adding no behaviour.
 */
#include "ad_frame/OppoRpkSDK.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

KAV_REGISTER(OppoRpkSDK, "OppoRpkSDK", .Extends<ADSDK>());

}  // namespace KAV::ADFrame
