#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace KAV {

// The virtual buttons of the collect run ("Action", "Jump", "Roll",
// "Sprint", "Crouch"), pressed and released by the on-screen buttons'
// pointer events and read by the character's input readers. The table is
// class-wide; each creation starts it afresh with all five released.
class InputSimulation : public engine::Component, public Service<InputSimulation> {
public:
    // How long a tap and a long press last, in seconds of game time.
    static constexpr float kTap = 0.01f;
    static constexpr float kLongPress = 0.3f;

    void OnCreate() override;
    void OnDestroy() override;

    // Pressed now, released automatically 0.01 s later.
    void SetButtonDown(const std::string& buttonName);
    // Pressed now, released automatically 0.3 s later.
    void SetButtonDown_long(const std::string& buttonName);
    // Pressed until SetButtonUp.
    void SetButtonDownStay(const std::string& buttonName);
    void SetButtonUp(const std::string& buttonName);
    // Whether the button counts as pressed; a name not in the table is not.
    static bool GetButtonState(std::string_view buttonName);
    engine::Task SetButtonUpAfterDelay(std::string buttonName, float delay);

    using ButtonTable = std::map<std::string, bool, std::less<>>;
    static const ButtonTable& ButtonStates() { return buttonStates; }

private:
    static inline ButtonTable buttonStates;
};

}  // namespace KAV
