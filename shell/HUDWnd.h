#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "shell/HUDMessage.h"
#include "shell/Scale.h"

namespace KAV {

// A modal dialog window: title, message, confirm, cancel and close
// buttons. It runs the buttons' actions, fades out when it closes, and
// closes itself 1.5 s after showing when it has no buttons.
class HUDWnd : public engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr double kAutoCloseSeconds = 1.5;  // game time

    float fadeSpeed = 5.0f;
    engine::Ref<engine::CanvasGroup> thisGroup;
    engine::Ref<engine::Canvas> thisCanvas;
    bool isFading = false;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Text> confirmText;
    engine::Ref<engine::Text> cancelText;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> confirmBtn;
    engine::Ref<engine::Button> cancleBtn;
    Callback showAction;
    Callback confirmAction;
    Callback cancelAction;
    Callback hideAction;
    KAV::Scale scale = KAV::Scale::Middle;
    bool closeEnable = true;

    HUDWnd() = default;
    // A copy takes the authored widgets, not the last message's actions.
    HUDWnd(const HUDWnd& other);

    void OnCreate() override;

    // The window's canvas group, taken from the object when unset.
    engine::CanvasGroup* ThisGroup();

    void ShowWnd(const HUDMessage& _hudMessage);
    void CloseWnd();
    engine::Task OnHideAnimation();

private:
    void Confirm();
    void Cancel();
};

}  // namespace KAV
