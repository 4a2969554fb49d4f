/*
 * Shows the more-games button for OPPO alone and forwards its click to the channel component in
 * GameEntry's registry. Whether it shows is settled once, in OnStart.
 */
#include "platform/MoreBtn.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/ui/Button.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"

namespace KAV {

void MoreBtn::OnStart() {
    Object().SetActive(Wanted());
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener([self = engine::Ref<MoreBtn>(this)] {
            if (MoreBtn* b = self.Get())
                b->OpenMoreGames();
        });
}

bool MoreBtn::Wanted() {
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_OPPO)
        return true;
    const ADFrame::ADMgr* ads = ADFrame::ADMgr::Instance();
    return ads && ads->Platform == ADFrame::Platform::OppoApk;
}

void MoreBtn::OpenMoreGames() {
    // An OppoApk package shows the button whatever mChannel holds, so the component can be missing
    // here. It is looked up on each click because the registry entry can turn null.
    if (OPPOSDKComponent* oppo = GameEntry::OPPOSDK())
        oppo->OPPOCommon(OPPOSDKComponent::EVENT_MORE);
    else
        engine::Log::Warning(
            "MoreBtn: no OPPOSDK on the entry object; the more-games page stays shut");
}

KAV_REGISTER(MoreBtn, "MoreBtn", .Operation("OpenMoreGames", &MoreBtn::OpenMoreGames));

}  // namespace KAV
