// The shell's modal dialog answers the questions the subsystems below it ask
// (common/ConfirmDialog.h): installed once, when the program starts.

#include "common/ConfirmDialog.h"
#include "shell/HUDMgr.h"

namespace KAV {

namespace {

bool ShowAsHUD(const ConfirmDialog::Question& question) {
    HUDMessage message(question.title, question.content);
    message.BtnShow = true;         // waits for an answer
    message.CloseBtnEnable = true;  // the × closes it: no answer, nothing done
    message.ConfirmText = question.confirmText;
    message.CancelText = question.cancelText;
    message.ConfirmAction = question.onConfirm;
    message.CancelAction = question.onCancel;
    return HUDMgr::ShowHUD(message) != nullptr;
}

[[maybe_unused]] const bool kInstalled = [] {
    ConfirmDialog::SetPresenter(ShowAsHUD);
    return true;
}();

}  // namespace

}  // namespace KAV
