// The questions the stage asks (common/ConfirmDialog.h) are the shell's
// modal dialog: its texts, and the answer runs the asker's action.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "common/ConfirmDialog.h"
#include "shell/HUDMgr.h"
#include "shell/HUDWnd.h"

namespace KAV::shelltest {
namespace {

// Asks a question through ConfirmDialog and answers it with the buttons of the window that HUDMgr
// opened for it. Shown finds that window by the question's title and gives null when none is
// registered. The callbacks write into the test's own vector, which must outlive the dialog's use
// of them.
class HUDConfirmTest : public ShellTest {
protected:
    HUDConfirmTest() { withGameApp = false; }
    void SetUp() override { StartMain(); }

    ConfirmDialog::Question Question(std::vector<std::string>& heard) {
        ConfirmDialog::Question q;
        q.title = "删除录音";
        q.content = "确定删除「录音 1」吗?";
        q.confirmText = "删除";
        q.onConfirm = [&heard] { heard.push_back("confirm"); };
        q.onCancel = [&heard] { heard.push_back("cancel"); };
        return q;
    }
    HUDWnd* Shown() {
        const auto it = HUDMgr::PromptWndDict.find("删除录音");
        return it == HUDMgr::PromptWndDict.end() ? nullptr : it->second.Get();
    }
};

TEST_F(HUDConfirmTest, AQuestionIsTheShellsDialogAndItsButtonsAnswerIt) {
    for (const bool yes : {true, false}) {
        std::vector<std::string> heard;
        ASSERT_TRUE(ConfirmDialog::Ask(Question(heard)));
        HUDWnd* w = Shown();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Object().ActiveSelf());
        EXPECT_EQ(w->titleText->text, "删除录音");
        EXPECT_EQ(w->contentText->text, "确定删除「录音 1」吗?");
        EXPECT_EQ(w->confirmText->text, "删除");
        EXPECT_EQ(w->cancelText->text, "取消");
        // It waits for the answer: no closing by itself.
        for (int i = 0; i < 200; ++i)
            t.Step();
        // The 200 steps are far more than the 19 frames a closing window needs to disappear, so a
        // window still up has not begun to close.
        EXPECT_TRUE(w->Object().ActiveSelf());
        EXPECT_TRUE(heard.empty());
        (yes ? w->confirmBtn : w->cancleBtn)->Click();
        EXPECT_EQ(heard, (std::vector<std::string>{yes ? "confirm" : "cancel"}));
        // Sixty steps let the fade finish, so the second round does not begin on a window that is
        // still closing.
        for (int i = 0; i < 60; ++i)
            t.Step();
    }
}

}  // namespace
}  // namespace KAV::shelltest
