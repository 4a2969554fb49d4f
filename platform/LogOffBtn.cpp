/*
 * Decides at start whether the account-cancellation button shows, and on a click raises a dialog
 * whose confirm action wipes the store and quits. Wanted() reads the channel number, so the
 * platform info has to be in PlatformMessage before OnStart runs.
 */
#include "platform/LogOffBtn.h"

#include "ad_frame/ADMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "platform/PlatformMessage.h"
#include "shell/HUDMgr.h"

namespace KAV {

void LogOffBtn::OnStart() {
    Object().SetActive(Wanted());
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener([self = engine::Ref<LogOffBtn>(this)] {
            if (LogOffBtn* b = self.Get())
                b->AskToLogOff();
        });
}

bool LogOffBtn::Wanted() {
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_HUAWEI)
        return true;
    // Without an ad manager the package kind counts as no match, and the button hides.
    const ADFrame::ADMgr* ads = ADFrame::ADMgr::Instance();
    return ads && (ads->Platform == ADFrame::Platform::HuaweiApk ||
                   ads->Platform == ADFrame::Platform::HuaweiRpk);
}

HUDMessage LogOffBtn::Question() {
    HUDMessage m;
    m.Title = "是否注销";
    m.Content = "注销后将退出游戏并清除游戏内的所有数据\n是否注销?";
    m.BtnShow = true;
    m.ConfirmText = "注销";
    // The dialog outlives scenes and this button; the engine outlives both.
    engine::Engine* engine = &GetEngine();
    m.ConfirmAction = [engine] {
        // The wipe also takes the stored privacy consent, so the next start asks for it again.
        engine->Prefs().DeleteAll();
        engine->RequestQuit(0);
    };
    return m;
}

void LogOffBtn::AskToLogOff() {
    HUDMgr::ShowHUD(Question());
}

KAV_REGISTER(LogOffBtn, "LogOffBtn", .Operation("AskToLogOff", &LogOffBtn::AskToLogOff));

}  // namespace KAV
