#include "collect_run/InputSimulation.h"

#include "engine/data/Registration.h"

namespace KAV {

void InputSimulation::OnCreate() {
    if (!Register(ServiceScope::Scene))
        return;
    buttonStates = ButtonTable{
        {"Action", false}, {"Jump", false}, {"Roll", false}, {"Sprint", false}, {"Crouch", false}};
}

void InputSimulation::OnDestroy() {
    Unregister();
}

// Each press starts its own release: an earlier one's release also ends a
// later press still within its delay.
void InputSimulation::SetButtonDown(const std::string& buttonName) {
    buttonStates[buttonName] = true;
    StartTask(SetButtonUpAfterDelay(buttonName, kTap));
}

void InputSimulation::SetButtonDown_long(const std::string& buttonName) {
    buttonStates[buttonName] = true;
    StartTask(SetButtonUpAfterDelay(buttonName, kLongPress));
}

void InputSimulation::SetButtonDownStay(const std::string& buttonName) {
    buttonStates[buttonName] = true;
}

void InputSimulation::SetButtonUp(const std::string& buttonName) {
    buttonStates[buttonName] = false;
}

bool InputSimulation::GetButtonState(std::string_view buttonName) {
    const auto found = buttonStates.find(buttonName);
    return found != buttonStates.end() && found->second;
}

engine::Task InputSimulation::SetButtonUpAfterDelay(std::string buttonName, float delay) {
    co_await engine::WaitGameSeconds(delay);
    SetButtonUp(buttonName);
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(InputSimulation, "InputSimulation",
    .Operation("SetButtonDown", &InputSimulation::SetButtonDown)
    .Operation("SetButtonDown_long", &InputSimulation::SetButtonDown_long)
    .Operation("SetButtonDownStay", &InputSimulation::SetButtonDownStay)
    .Operation("SetButtonUp", &InputSimulation::SetButtonUp));
// clang-format on

}  // namespace KAV
