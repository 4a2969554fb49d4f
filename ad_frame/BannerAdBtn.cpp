/*
 * Connects the button on the same object to ADMgr's banner request.
 */
#include "ad_frame/BannerAdBtn.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void BannerAdBtn::OnStart() {
    currentBtn = GetComponent<engine::Button>();
    // An object without a button gets no listener. The manager is looked up at click time, not at
    // start.
    if (engine::Button* b = currentBtn.Get())
        b->onClick.AddListener([] { ADMgr::Instance()->ShowBanner(); });
}

KAV_REGISTER(BannerAdBtn, "BannerAdBtn");

}  // namespace KAV::ADFrame
