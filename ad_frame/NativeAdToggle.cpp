/*
 * Connects the toggle on the same object to ADMgr's native ad request.
 */
#include "ad_frame/NativeAdToggle.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void NativeAdToggle::OnStart() {
    btn = GetComponent<engine::Toggle>();
    if (engine::Toggle* t = btn.Get())
        t->onValueChanged.AddListener([this](bool on) {
            // Turning off is ignored, so going on, off and on again makes two requests, each with
            // the placement of that moment.
            if (on)
                ADMgr::Instance()->ShowNative(nativeType, false);
        });
}

KAV_REGISTER(NativeAdToggle, "NativeAdToggle", .Field("nativeType", &NativeAdToggle::nativeType));

}  // namespace KAV::ADFrame
