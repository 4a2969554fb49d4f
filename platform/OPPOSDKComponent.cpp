/*
 * Expands the shared channel definition for OPPO, without a login operation.
 */
#include "platform/OPPOSDKComponent.h"

#include "engine/data/Registration.h"
#include "platform/PlatformMessage.h"

namespace KAV {

KAV_CHANNEL_DEFINITION(OPPOSDKComponent, OPPO, kAnswersWithInsterVideo)

}  // namespace KAV
