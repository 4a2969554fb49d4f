#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace KAV {

// A small titled message box above the screens. With buttons it waits for
// a click (confirm runs the caller's callbacks); without, it stays for 1.5 s
// of real time, fades out and reports the end of the fade.
class PromptWnd : public engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr double kHoldSeconds = 1.5;  // real time

    float fadeSpeed = 5.0f;  // the opacity falls by fadeSpeed x 0.01 a frame
    engine::Ref<engine::CanvasGroup> thisGroup;
    bool isFading = false;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> ConfirmBtn;
    engine::Ref<engine::Button> CancleBtn;

    void OnCreate() override;

    void SetPrompt(const std::string& _title, const std::string& _content, bool _hasBtn,
                   Callback _callBack, Callback _confirmCallBack, Callback _fadeEndCallBack);
    void ClosePromptWnd();
    engine::Task OnHideDelay(Callback _fadeEndCallBack);
    engine::Task OnHideAnimation(Callback _fadeEndCallBack);

private:
    void ShowButtons(bool shown);
    void BindConfirm(Callback callBack);

    Callback confirmCallBack_;
};

}  // namespace KAV
