#pragma once

#include <functional>
#include <string>

#include "common/Callbacks.h"

namespace KAV {

// A question the player answers yes or no in a modal dialog, asked by a
// subsystem below the shell (the music stage deleting a kept take). The
// shell shows it as its own dialog; it installs how at start-up, so the
// asking code needs no screen of its own and stays below the shell.
class ConfirmDialog {
public:
    struct Question {
        std::string title;
        std::string content;
        std::string confirmText = "确认";
        std::string cancelText = "取消";
        Action onConfirm;
        Action onCancel;  // the cancel button; closing the dialog answers nothing
    };
    // Shows the question; false when it cannot be shown.
    using Presenter = std::function<bool(const Question&)>;

    ConfirmDialog() = delete;

    static void SetPresenter(Presenter presenter);
    // False (with a warning) when nobody can show it: the caller then does
    // nothing, as if the player had said no.
    static bool Ask(const Question& question);
};

}  // namespace KAV
