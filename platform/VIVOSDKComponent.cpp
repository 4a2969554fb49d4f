/*
 * Defines the VIVO channel component entirely through the shared channel macro.
 */
#include "platform/VIVOSDKComponent.h"

#include "engine/data/Registration.h"
#include "platform/PlatformMessage.h"

namespace KAV {

KAV_CHANNEL_DEFINITION(VIVOSDKComponent, VIVO, kAnswersWithInsterVideo)

}  // namespace KAV
