/*
 * Expands the shared channel definition for HUAWEI and adds its login callback as an operation.
 */
#include "platform/HUAWEISDKComponent.h"

#include "engine/data/Registration.h"
#include "platform/PlatformMessage.h"

namespace KAV {

KAV_CHANNEL_DEFINITION(HUAWEISDKComponent, HUAWEI, kAnswersWithBoth,
                       .Operation("HUAWEILoginCallback", &HUAWEISDKComponent::HUAWEILoginCallback))

}  // namespace KAV
