/*
 * Asks the gate once, at start, and if it passes chains a click to a rewarded video and the
 * video's callback to rewardEvent.
 */
#include "ad_frame/RewardAdBtn.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV::ADFrame {

using engine::Log;

void RewardAdBtn::OnStart() {
    btn = GetComponent<engine::Button>();
    engine::Button* b = btn.Get();
    if (!b || !ADMgr::Instance()->CanShowTreasure())
        return;
    // Both lambdas hold this Ref instead of `this`, so the callback can test that the component
    // still exists before invoking its event.
    engine::Ref<RewardAdBtn> self(this);
    b->onClick.AddListener([self] {
        ADMgr::Instance()->ShowReward([self] {
            if (self)
                self->rewardEvent.Invoke();
        });
    });
}

KAV_REGISTER(RewardAdBtn, "RewardAdBtn", .Field("rewardEvent", &RewardAdBtn::rewardEvent));

}  // namespace KAV::ADFrame
