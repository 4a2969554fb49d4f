/*
 * Fills and shows one message box, then hides it by one of two routes. A prompt without buttons
 * starts a timed task that holds and then fades; one with buttons rebinds confirm and waits for a
 * click, which goes through the same hide task. The isFading flag, raised by the timed route
 * alone, tells that task whether to lower the opacity first. The object is deactivated, not
 * destroyed, so it can be shown again.
 */
#include "shell/PromptWnd.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void PromptWnd::OnCreate() {
    thisGroup = GetComponent<engine::CanvasGroup>();
    // Cancel and close act alike for every prompt, so they are bound once here, while confirm is
    // rebound per prompt.
    if (CancleBtn)
        CancleBtn->onClick.AddListener([this] { ClosePromptWnd(); });
    if (closeBtn)
        closeBtn->onClick.AddListener([this] { ClosePromptWnd(); });
}

void PromptWnd::SetPrompt(const std::string& _title, const std::string& _content, bool _hasBtn,
                          Callback _callBack, Callback _confirmCallBack,
                          Callback _fadeEndCallBack) {
    confirmCallBack_ = std::move(_confirmCallBack);
    if (titleText)
        titleText->text = _title;
    if (contentText)
        contentText->text = _content;
    ShowButtons(_hasBtn);
    Object().SetAsLastSibling();
    // Activation must come before the delay task starts, since a switched-off object runs no
    // tasks.
    Object().SetActive(true);
    if (!thisGroup)
        thisGroup = GetComponent<engine::CanvasGroup>();
    // A window that faded out earlier still has an opacity near 0.1 and would reappear almost
    // invisible.
    if (thisGroup)
        thisGroup->alpha = 1.0f;
    if (!_hasBtn) {
        StartTask(OnHideDelay(std::move(_fadeEndCallBack)));
        return;
    }
    BindConfirm(std::move(_callBack));
}

void PromptWnd::ShowButtons(bool shown) {
    for (engine::Ref<engine::Button>* button : {&closeBtn, &ConfirmBtn, &CancleBtn})
        if (*button)
            (*button)->Object().SetActive(shown);
}

// The listeners of an earlier prompt on this window go; the file's own
// calls on the button stay.
void PromptWnd::BindConfirm(Callback callBack) {
    if (!ConfirmBtn)
        return;
    // Without this a reused window would also run the callbacks of its earlier prompts.
    ConfirmBtn->onClick.RemoveAllListeners();
    if (callBack)
        ConfirmBtn->onClick.AddListener(std::move(callBack));
    ConfirmBtn->onClick.AddListener([this] { ClosePromptWnd(); });
    ConfirmBtn->onClick.AddListener([this] {
        if (confirmCallBack_)
            confirmCallBack_();
    });
}

void PromptWnd::ClosePromptWnd() {
    // A window already idle has nothing to close (and takes no task).
    if (!Object().ActiveInHierarchy())
        return;
    StartTask(OnHideAnimation(nullptr));
}

engine::Task PromptWnd::OnHideDelay(Callback _fadeEndCallBack) {
    // Raised before the hide task starts, because that task fades only while the flag is true.
    isFading = true;
    co_await engine::WaitRealSeconds(kHoldSeconds);
    StartTask(OnHideAnimation(std::move(_fadeEndCallBack)));
}

engine::Task PromptWnd::OnHideAnimation(Callback _fadeEndCallBack) {
    while (isFading) {
        // At fadeSpeed 5 each pass takes off 0.05, so going from 1 to the 0.1 limit takes about 18
        // frames, and a higher frame rate shortens the fade. Without a group the loop ends after
        // one frame.
        if (thisGroup)
            thisGroup->alpha += fadeSpeed * (-0.01f);
        co_await engine::NextFrame();
        if (!thisGroup || thisGroup->alpha <= 0.1f) {
            if (_fadeEndCallBack)
                _fadeEndCallBack();
            isFading = false;
        }
    }
    co_await engine::WaitUntil([this] { return !isFading; });
    // The flag is false by now, so this switches the window off, which is what PromptManager tests
    // for when it looks for an idle one.
    Object().SetActive(isFading);
}

}  // namespace KAV

KAV_REGISTER(KAV::PromptWnd, "PromptWnd",
             .Field("fadeSpeed", &KAV::PromptWnd::fadeSpeed)
                 .Field("thisGroup", &KAV::PromptWnd::thisGroup)
                 .Field("titleText", &KAV::PromptWnd::titleText)
                 .Field("contentText", &KAV::PromptWnd::contentText)
                 .Field("closeBtn", &KAV::PromptWnd::closeBtn)
                 .Field("ConfirmBtn", &KAV::PromptWnd::ConfirmBtn)
                 .Field("CancleBtn", &KAV::PromptWnd::CancleBtn)
                 .Operation("ClosePromptWnd", &KAV::PromptWnd::ClosePromptWnd));
