/*
 * Expands the shared channel definition for Ohayoo and adds its login callback as an operation.
 */
#include "platform/OhayooSDKComponent.h"

#include "engine/data/Registration.h"
#include "platform/PlatformMessage.h"

namespace KAV {

KAV_CHANNEL_DEFINITION(OhayooSDKComponent, Ohayoo, kAnswersWithLogin,
                       .Operation("OhayooLoginCallback", &OhayooSDKComponent::OhayooLoginCallback))

}  // namespace KAV
