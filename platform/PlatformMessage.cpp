/*
 * Restores the static start-up values, so the channel reads PLATFORM_EDITOR again.
 */
#include "platform/PlatformMessage.h"

namespace KAV {

void PlatformMessage::ResetReceived() {
    mServertype.clear();
    mChannel = PLATFORM_EDITOR;
    mCompany.clear();
    mQQ.clear();
    mNetSwitch = false;
}

}  // namespace KAV
