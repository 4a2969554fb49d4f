/*
 * Starts the banner loop at start, or only logs if one is running.
 */
#include "ad_frame/LoopBannerStarter.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void LoopBannerStarter::OnStart() {
    // This check keeps a second scene with this component from starting the loop again.
    if (ADMgr::HasLoopBanner)
        Log::Info("已经启动Loop Banner了");
    else
        ADMgr::Instance()->LoopBanner();
}

KAV_REGISTER(LoopBannerStarter, "LoopBannerStarter");

}  // namespace KAV::ADFrame
