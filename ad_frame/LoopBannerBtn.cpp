/*
 * Starts the banner loop from a button, at most once per run, through a static flag shared by all
 * such buttons.
 */
#include "ad_frame/LoopBannerBtn.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/ui/Button.h"

namespace KAV::ADFrame {

using engine::Log;

void LoopBannerBtn::OnStart() {
    if (engine::Button* b = GetComponent<engine::Button>())
        b->onClick.AddListener([this] { OnClick(); });
}

void LoopBannerBtn::OnClick() {
    ADMgr* manager = ADMgr::Instance();
    // The test package leaves before the flag is read or set, so every click there asks for a
    // banner.
    if (manager->Platform == Platform::HuaweiRpkTest) {
        manager->ShowBanner();
        return;
    }
    if (hasLoop) {
        Log::Info("已经启动Loop Banner了");
        return;
    }
    manager->LoopBanner();
    // Nothing in this class clears the flag, so later clicks only log.
    hasLoop = true;
}

KAV_REGISTER(LoopBannerBtn, "LoopBannerBtn");

}  // namespace KAV::ADFrame
