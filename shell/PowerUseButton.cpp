/*
 * Puts a stamina cost in front of a UI button. Start finds the button on the same object and
 * subscribes to its clicks; a click asks the PowerManager to spend the cost, and the answer
 * decides which scene-bound event fires.
 */
#include "shell/PowerUseButton.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "shell/PowerManager.h"

namespace KAV {

using engine::Log;

void PowerUseButton::OnStart() {
    button = Object().GetComponent<engine::Button>();
    if (engine::Button* b = button.Get()) {
        clickToken_ = b->onClick.AddListener([this] { OnButtonClick(); });
        return;
    }
    Log::Error("[PowerUseButton] " + Object().Name() + " 没有找到Button组件!");
}

void PowerUseButton::OnDestroy() {
    // The listener captures this object, so it must leave the button before the object goes. The
    // Ref is empty when start found no button.
    if (engine::Button* b = button.Get())
        b->onClick.RemoveListener(clickToken_);
}

void PowerUseButton::OnButtonClick() {
    PowerManager* stamina = PowerManager::Instance();
    // Without a manager neither event fires, so handlers hear only the outcome of a real spend
    // attempt.
    if (!stamina) {
        Log::Error("[PowerUseButton] PowerManager实例不存在!");
        return;
    }
    if (stamina->UsePower(powerCost)) {
        Log::Info("[PowerUseButton] 成功消耗 " + std::to_string(powerCost) + " 点体力");
        onPowerUseSuccess.Invoke();
        return;
    }
    Log::Info("[PowerUseButton] 体力不足");
    onPowerUseFail.Invoke();
}

}  // namespace KAV

KAV_REGISTER(KAV::PowerUseButton, "PowerUseButton",
             .Field("powerCost", &KAV::PowerUseButton::powerCost)
                 .Field("onPowerUseSuccess", &KAV::PowerUseButton::onPowerUseSuccess)
                 .Field("onPowerUseFail", &KAV::PowerUseButton::onPowerUseFail)
                 .Operation("OnButtonClick", &KAV::PowerUseButton::OnButtonClick));
