/*
 * Fills a dialog from a message, shows it, and fades it out on closing. ShowWnd copies texts and
 * callbacks, activates the object and, without buttons, sets a timer; the buttons and that timer
 * lead to CloseWnd, which starts the fade task. The task lowers the group's alpha, runs the hide
 * callback and deactivates the object, which HUDMgr takes as idle.
 */
#include "shell/HUDWnd.h"

#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

// Leaves out the callbacks and the fading flag: these belong to one showing, not to the template.
HUDWnd::HUDWnd(const HUDWnd& other)
    : Component(other),
      fadeSpeed(other.fadeSpeed),
      thisGroup(other.thisGroup),
      thisCanvas(other.thisCanvas),
      titleText(other.titleText),
      contentText(other.contentText),
      confirmText(other.confirmText),
      cancelText(other.cancelText),
      closeBtn(other.closeBtn),
      confirmBtn(other.confirmBtn),
      cancleBtn(other.cancleBtn),
      scale(other.scale),
      closeEnable(other.closeEnable) {}

void HUDWnd::OnCreate() {
    thisCanvas = GetComponent<engine::Canvas>();
    thisGroup = GetComponent<engine::CanvasGroup>();
    if (closeBtn)
        closeBtn->onClick.AddListener([this] { CloseWnd(); });
    if (confirmBtn)
        confirmBtn->onClick.AddListener([this] { Confirm(); });
    if (cancleBtn)
        cancleBtn->onClick.AddListener([this] { Cancel(); });
}

// The actions run even when the window may not close.
void HUDWnd::Confirm() {
    // With a canvas group this only starts the fade, so the action runs while the window is still
    // active and before hideAction.
    CloseWnd();
    if (confirmAction)
        confirmAction();
}

void HUDWnd::Cancel() {
    CloseWnd();
    if (cancelAction)
        cancelAction();
}

engine::CanvasGroup* HUDWnd::ThisGroup() {
    if (!thisGroup)
        thisGroup = GetComponent<engine::CanvasGroup>();
    return thisGroup.Get();
}

void HUDWnd::ShowWnd(const HUDMessage& m) {
    if (titleText)
        titleText->text = m.Title;
    if (contentText)
        contentText->text = m.Content;
    if (confirmText)
        confirmText->text = m.ConfirmText;
    if (cancelText)
        cancelText->text = m.CancelText;
    // BtnShow switches all three buttons, the close button included; CloseBtnEnable decides only
    // whether that one reacts.
    for (engine::Ref<engine::Button>* button : {&closeBtn, &confirmBtn, &cancleBtn})
        if (*button)
            (*button)->Object().SetActive(m.BtnShow);
    if (closeBtn)
        closeBtn->interactable = m.CloseBtnEnable;
    showAction = m.ShowAction;
    confirmAction = m.ConfirmAction;
    cancelAction = m.CancelAction;
    hideAction = m.HideAction;
    scale = m.Scale;
    closeEnable = m.CloseEnable;
    Object().SetAsLastSibling();
    Object().SetLocalScale(glm::vec3(ScaleFactor(scale)));
    // An earlier fade ended at 0.1 or below, so a reused window would otherwise stay nearly
    // invisible.
    if (engine::CanvasGroup* group = ThisGroup())
        group->alpha = 1.0f;
    Object().SetActive(true);
    if (showAction)
        showAction();
    // The timer goes through CloseWnd as well, so with closeEnable false even a dialog without
    // buttons stays up.
    if (!m.BtnShow)
        Invoke("CloseWnd", kAutoCloseSeconds, [this] { CloseWnd(); });
}

void HUDWnd::CloseWnd() {
    // An idle window has nothing to fade (and an inactive object takes no task).
    if (!closeEnable || !Object().ActiveInHierarchy())
        return;
    StartTask(OnHideAnimation());
}

engine::Task HUDWnd::OnHideAnimation() {
    engine::CanvasGroup* group = ThisGroup();
    if (!group) {
        // There is no fade in this case, and hideAction is not run.
        Object().SetActive(false);
        co_return;
    }
    isFading = true;
    while (isFading) {
        // The step is per frame, not per second: at a fadeSpeed of 5, alpha loses 0.05 a frame and
        // needs about 18 frames from 1 to 0.1.
        if (engine::CanvasGroup* g = ThisGroup())
            g->alpha += fadeSpeed * (-0.01f);
        co_await engine::NextFrame();
        // Looked up again because the group may have gone during the wait; a missing one ends the
        // fade.
        engine::CanvasGroup* g = ThisGroup();
        if (!g || g->alpha <= 0.1f) {
            if (hideAction)
                hideAction();
            isFading = false;
        }
    }
    co_await engine::WaitUntil([this] { return !isFading; });
    Object().SetActive(false);
}

}  // namespace KAV

KAV_REGISTER_ENUM(KAV::Scale, "Scale",
                  {{"Small", KAV::Scale::Small},
                   {"Middle", KAV::Scale::Middle},
                   {"Big", KAV::Scale::Big}});

// thisCanvas is not listed, as OnCreate looks it up on the object.
KAV_REGISTER(KAV::HUDWnd, "HUDWnd",
             .Field("fadeSpeed", &KAV::HUDWnd::fadeSpeed)
                 .Field("thisGroup", &KAV::HUDWnd::thisGroup)
                 .Field("titleText", &KAV::HUDWnd::titleText)
                 .Field("contentText", &KAV::HUDWnd::contentText)
                 .Field("confirmText", &KAV::HUDWnd::confirmText)
                 .Field("cancelText", &KAV::HUDWnd::cancelText)
                 .Field("closeBtn", &KAV::HUDWnd::closeBtn)
                 .Field("confirmBtn", &KAV::HUDWnd::confirmBtn)
                 .Field("cancleBtn", &KAV::HUDWnd::cancleBtn)
                 .Field("scale", &KAV::HUDWnd::scale)
                 .Field("closeEnable", &KAV::HUDWnd::closeEnable)
                 .Operation("CloseWnd", &KAV::HUDWnd::CloseWnd));
