/*
 * Cancels a running native loop at start, and otherwise only logs.
 */
#include "ad_frame/LoopNativeCancel.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void LoopNativeCancel::OnStart() {
    // The native loop has its own flag, so a banner loop is left alone here.
    if (ADMgr::HasLoopNative)
        ADMgr::Instance()->CancelLoopNative();
    else
        Log::Info("已经停止了Loop Native");
}

KAV_REGISTER(LoopNativeCancel, "LoopNativeCancel");

}  // namespace KAV::ADFrame
