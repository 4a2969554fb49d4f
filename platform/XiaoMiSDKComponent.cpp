/*
 * Defines the XiaoMi channel component through the shared channel macro, adding its login callback
 * as a registered operation.
 */
#include "platform/XiaoMiSDKComponent.h"

#include "engine/data/Registration.h"
#include "platform/PlatformMessage.h"

namespace KAV {

KAV_CHANNEL_DEFINITION(XiaoMiSDKComponent, XiaoMi, kAnswersWithLogin,
                       .Operation("XiaoMiLoginCallback", &XiaoMiSDKComponent::XiaoMiLoginCallback))

}  // namespace KAV
