/*
 * Cancels a running banner loop at start, and otherwise only logs.
 */
#include "ad_frame/LoopBannerCancel.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void LoopBannerCancel::OnStart() {
    // The static flag is read first, so the manager is not reached for when no loop runs.
    if (ADMgr::HasLoopBanner)
        ADMgr::Instance()->CancelLoopBanner();
    else
        Log::Info("已经停止了Loop Banner");
}

KAV_REGISTER(LoopBannerCancel, "LoopBannerCancel");

}  // namespace KAV::ADFrame
