#include "common/ConfirmDialog.h"

#include "engine/core/Log.h"

namespace KAV {

namespace {

// Made on first use: the shell installs its presenter from a static object,
// which may be built before or after this file's statics.
ConfirmDialog::Presenter& Installed() {
    static ConfirmDialog::Presenter presenter;
    return presenter;
}

}  // namespace

void ConfirmDialog::SetPresenter(Presenter presenter) {
    Installed() = std::move(presenter);
}

bool ConfirmDialog::Ask(const Question& question) {
    if (!Installed() || !Installed()(question)) {
        engine::Log::Warning("confirm: \"" + question.title +
                             "\" cannot be asked; nothing is done");
        return false;
    }
    return true;
}

}  // namespace KAV
