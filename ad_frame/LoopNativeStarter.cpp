/*
 * Starts the native loop at start, or only logs if one is running.
 */
#include "ad_frame/LoopNativeStarter.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void LoopNativeStarter::OnStart() {
    // Only the native flag counts; a running banner loop does not hold this one back.
    if (ADMgr::HasLoopNative)
        Log::Info("已经启动LoopNative了");
    else
        ADMgr::Instance()->LoopNative();
}

KAV_REGISTER(LoopNativeStarter, "LoopNativeStarter");

}  // namespace KAV::ADFrame
