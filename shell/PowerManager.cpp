/*
 * Keeps a capped stamina count in the preferences store with no copy in memory, so reads and
 * spends work on the stored value. Creation runs the daily check before drawing the label, since
 * the check may change the count. A spend reads, compares, writes and redraws; when stamina is
 * short it raises a dialog instead, whose confirm button plays a rewarded video, and the video's
 * callback adds stamina through a capped write.
 */
#include "shell/PowerManager.h"

#include <algorithm>
#include <string>

#include "ad_frame/ADMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "shell/HUDMgr.h"

namespace KAV {

using engine::Log;

void PowerManager::OnCreate() {
    // A duplicate goes at the end of the frame, but checks the day and
    // shows its own label once before it does.
    Register(ServiceScope::Application);
    CheckDailyReset();
    UpdatePowerUI();
}

void PowerManager::OnDestroy() {
    Unregister();
}

int PowerManager::GetCurrentPower() const {
    return GetEngine().Prefs().GetInt(POWER_KEY, maxPower);
}

void PowerManager::Store(int value) {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    prefs.SetInt(POWER_KEY, value);
    prefs.Save();
}

std::string PowerManager::Today() const {
    return GetEngine().Wall().Now(GetEngine().Clock().realTime).ToDateText();
}

void PowerManager::CheckDailyReset() {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    const std::string last = prefs.GetString(LAST_LOGIN_KEY, "");
    const std::string today = Today();
    // Any other day counts, an earlier one (a clock set back) too.
    if (last == today)
        return;
    // Integer division: a cap of 10 gives 5, a cap of 5 gives 2. A higher count comes down as
    // well, so 9 becomes 5. The label is not redrawn here; callers do that.
    prefs.SetInt(POWER_KEY, maxPower / 2);
    prefs.SetString(LAST_LOGIN_KEY, today);
    prefs.Save();
}

bool PowerManager::UsePower(int amount) {
    if (amount < 0) {
        // A negative cost would add stamina past the cap.
        Log::Error("PowerManager: refused to spend a negative amount of stamina (" +
                   std::to_string(amount) + ")");
        return false;
    }
    // The compare comes before any write, so a refusal leaves the count as it was: with 3 left, a
    // cost of 4 opens the offer, and a cost of 3 succeeds and leaves 0.
    const int cur = GetCurrentPower();
    if (cur < amount) {
        ShowAdConfirmation();
        return false;
    }
    Store(cur - amount);
    UpdatePowerUI();
    return true;
}

void PowerManager::AddPower(int amount) {
    // Summed in a wider type so a large amount cannot overflow int before the cap applies: 9 + 5
    // gives 14, stored as 10.
    const long long sum = static_cast<long long>(GetCurrentPower()) + amount;
    Store(static_cast<int>(std::min<long long>(sum, maxPower)));
    UpdatePowerUI();
}

HUDMessage PowerManager::AdConfirmationMessage() {
    HUDMessage message;
    message.Title = "体力提示";
    message.Content = "是否观看广告获取体力？";
    message.BtnShow = true;
    message.CloseBtnEnable = false;
    message.CloseEnable = true;
    message.ConfirmText = "观看";
    message.CancelText = "取消";
    message.Scale = KAV::Scale::Middle;
    // The dialog and the video may outlast this object, so the callbacks hold a Ref and resolve it
    // when the reward arrives; a captured raw pointer could dangle by then.
    engine::Ref<PowerManager> self(this);
    message.ConfirmAction = [self] {
        // Stamina comes only from a video watched to its end.
        ADFrame::ADMgr::Instance()->ShowReward([self] {
            if (PowerManager* manager = self.Get())
                manager->AddPower(manager->adRewardPower);
        });
    };
    return message;
}

void PowerManager::ShowAdConfirmation() {
    HUDMgr::ShowHUD(AdConfirmationMessage());
}

void PowerManager::UpdatePowerUI() {
    if (engine::Text* label = powerText.Get())
        label->text = std::to_string(GetCurrentPower()) + "/" + std::to_string(maxPower);
}

}  // namespace KAV

KAV_REGISTER(KAV::PowerManager, "PowerManager",
             .Field("powerText", &KAV::PowerManager::powerText)
                 .Field("maxPower", &KAV::PowerManager::maxPower)
                 .Field("adRewardPower", &KAV::PowerManager::adRewardPower)
                 .Operation("UsePower", &KAV::PowerManager::UsePower)
                 .Operation("AddPower", &KAV::PowerManager::AddPower)
                 .Operation("ShowAdConfirmation", &KAV::PowerManager::ShowAdConfirmation)
                 .Operation("CheckDailyReset", &KAV::PowerManager::CheckDailyReset)
                 .Operation("UpdatePowerUI", &KAV::PowerManager::UpdatePowerUI));
