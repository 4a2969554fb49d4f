/*
 * Expands the shared channel definition for HONOR and adds its login callback as an operation.
 */
#include "platform/HONORSDKComponent.h"

#include "engine/data/Registration.h"
#include "platform/PlatformMessage.h"

namespace KAV {

KAV_CHANNEL_DEFINITION(HONORSDKComponent, HONOR, kAnswersWithBoth,
                       .Operation("HONORLoginCallback", &HONORSDKComponent::HONORLoginCallback))

}  // namespace KAV
