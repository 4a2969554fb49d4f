#pragma once

#include <functional>
#include <string>

#include "shell/Scale.h"

namespace KAV {

// What a caller wants a modal dialog to show and do; handed to
// HUDMgr::ShowHUD.
struct HUDMessage {
    using Callback = std::function<void()>;

    int ID = 101;                // not read by the dialogs
    std::string Title = "提示";  // also the key the dialog window is remembered by
    std::string Content = "提示内容";
    bool BtnShow = false;  // false: the dialog closes itself after 1.5 s
    bool CloseBtnEnable = false;
    bool CloseEnable = true;  // whether the dialog may close at all
    std::string ConfirmText = "确认";
    std::string CancelText = "取消";
    Callback ShowAction;
    Callback ConfirmAction;
    Callback CancelAction;
    Callback HideAction;  // when the fade-out ends
    KAV::Scale Scale = KAV::Scale::Middle;

    HUDMessage() = default;
    HUDMessage(std::string _title, std::string _content)
        : Title(std::move(_title)), Content(std::move(_content)) {}
};

}  // namespace KAV
