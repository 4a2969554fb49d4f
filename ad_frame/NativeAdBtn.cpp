/*
 * Connects the button on the same object to ADMgr's native ad request.
 */
#include "ad_frame/NativeAdBtn.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void NativeAdBtn::OnStart() {
    currentBtn = GetComponent<engine::Button>();
    // The placement is read at click time, so a later change to nativeType applies to the next
    // click.
    if (engine::Button* b = currentBtn.Get())
        b->onClick.AddListener([this] { ADMgr::Instance()->ShowNative(nativeType, false); });
}

KAV_REGISTER(NativeAdBtn, "NativeAdBtn", .Field("nativeType", &NativeAdBtn::nativeType));

}  // namespace KAV::ADFrame
