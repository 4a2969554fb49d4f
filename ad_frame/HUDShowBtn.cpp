/*
 * Builds one dialog message at start and shows it on each click. Confirming leads through ADMgr's
 * reward request to rewardEvent; cancelling closes the window.
 */
#include "ad_frame/HUDShowBtn.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "shell/HUDMgr.h"

namespace KAV::ADFrame {

using engine::Log;

void HUDShowBtn::OnStart() {
    btn = GetComponent<engine::Button>();
    engine::Button* button = btn.Get();
    if (!button)
        return;
    // The callbacks hold this reference rather than a bare `this`, because the dialog and the
    // video may outlast the button; each one checks it before use.
    engine::Ref<HUDShowBtn> self(this);
    message_.Title = "提示";
    message_.Content = "要观看视频解锁角色吗";
    message_.BtnShow = true;
    message_.CloseBtnEnable = false;
    message_.CloseEnable = true;
    message_.ConfirmText = "观看";
    message_.CancelText = "取消";
    message_.Scale = KAV::Scale::Middle;
    message_.ConfirmAction = [self] {
        if (!self)
            return;
        // Checked again inside, since the object may vanish while the video plays; rewardEvent
        // then does not fire.
        ADMgr::Instance()->ShowReward([self] {
            if (self)
                self->rewardEvent.Invoke();
        });
    };
    // The cancel button has closed the window already; closing it again
    // starts a second fade, which makes it fade twice as fast.
    message_.CancelAction = [self] {
        if (self && self->hudwnd)
            self->hudwnd->CloseWnd();
        Log::Info("取消观看视频");
    };
    button->onClick.AddListener([self] {
        // The window is kept so that CancelAction can reach it; a further click replaces the
        // reference.
        if (self)
            self->hudwnd = HUDMgr::ShowHUD(self->message_);
    });
}

KAV_REGISTER(HUDShowBtn, "HUDShowBtn", .Field("rewardEvent", &HUDShowBtn::rewardEvent));

}  // namespace KAV::ADFrame
