// Modal dialogs: the message's defaults, sizes, the buttons' actions, the
// automatic close, window reuse and life across scene switches.

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/ui/Canvas.h"
#include "shell/HUDMgr.h"
#include "shell/HUDWnd.h"

namespace KAV::shelltest {
namespace {

// Drives HUDMgr and its windows through messages, button clicks and stepped frames. The actions of
// a message append words to a vector, so one comparison checks which actions ran, how often and in
// what order. Timing is checked by counting steps until the window's object turns inactive.
// HUDMgr's window parent, title dictionary and queue of free windows are static, and some tests
// read them directly.
class HUDTest : public ShellTest {
protected:
    HUDTest() { withGameApp = false; }
    void SetUp() override { StartMain(); }

    static bool Up(const HUDWnd* w) { return w->Object().ActiveSelf(); }
    // The actions hold `heard` by reference, so the vector must outlive the window's use of the
    // message.
    static HUDMessage WithButtons(const std::string& title, std::vector<std::string>& heard) {
        HUDMessage m(title, "是否观看广告获取体力？");
        m.BtnShow = true;
        m.ConfirmText = "观看";
        m.ShowAction = [&heard] { heard.push_back("show"); };
        m.ConfirmAction = [&heard] { heard.push_back("confirm"); };
        m.CancelAction = [&heard] { heard.push_back("cancel"); };
        m.HideAction = [&heard] { heard.push_back("hide"); };
        return m;
    }
    // Frames from now until `w` is hidden, at most `limit`.
    int FramesUntilHidden(HUDWnd* w, int limit = 400) {
        int frames = 0;
        // A window that never closes ends the loop at `limit`, so the test fails on the count
        // instead of hanging.
        while (Up(w) && frames < limit) {
            t.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(HUDTest, TheDefaultMessageClosesItselfAfterOneAndAHalfSecondsWithAnEighteenFrameFade) {
    HUDMessage m;
    EXPECT_EQ(m.ID, 101);
    EXPECT_EQ(m.Scale, Scale::Middle);
    std::vector<std::string> heard;
    m.HideAction = [&] { heard.push_back("hide"); };
    HUDWnd* w = HUDMgr::ShowHUD(m);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleText->text, "提示");
    EXPECT_EQ(w->contentText->text, "提示内容");
    EXPECT_EQ(w->confirmText->text, "确认");
    EXPECT_EQ(w->cancelText->text, "取消");
    EXPECT_FALSE(w->confirmBtn->Object().ActiveSelf());
    EXPECT_FALSE(w->cancleBtn->Object().ActiveSelf());
    EXPECT_FALSE(w->closeBtn->Object().ActiveSelf());
    EXPECT_EQ(w->Object().LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(Up(w));
    const double shown = t->Clock().gameTime;
    // Runs until the frame in which the alpha first drops. The 3 second bound ends the loop if no
    // fade ever starts.
    while (w->ThisGroup()->alpha == 1.0f && t->Clock().gameTime - shown < 3.0)
        t.Step();
    // The tolerance is 0.025 seconds, one and a half frames at 60 a second, because the wait can
    // only end on a frame.
    EXPECT_NEAR(t->Clock().gameTime - shown, 1.5, 1.5 / 60.0);
    int fadeFrames = 0;  // after the frame that took the first step down
    while (heard.empty() && fadeFrames < 40) {
        t.Step();
        ++fadeFrames;
    }
    EXPECT_EQ(fadeFrames, 18);
    t.Step();
    EXPECT_FALSE(Up(w));
    EXPECT_EQ(heard, std::vector<std::string>{"hide"});
}

TEST_F(HUDTest, TheAutomaticCloseWaitsOnGameTime) {
    HUDWnd* w = HUDMgr::ShowHUD(HUDMessage());
    t->SetTimeScale(0.0);
    // Five seconds of steps are well over the 1.5 second wait, but with a time scale of zero no
    // game time passes.
    t.StepFor(5.0);
    EXPECT_TRUE(Up(w));
    t->SetTimeScale(1.0);
    // The wait takes about 90 frames and the fade 19, so roughly 109 of the 120 allowed.
    EXPECT_LT(FramesUntilHidden(w), 2 * 60);
}

// `factor` is the scale expected on all three axes.
struct ScaleCase {
    Scale scale;
    float factor;
};
class HUDScaleTest : public HUDTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(HUDScaleTest, TheSizeIsHalfTheScaleValue) {
    HUDMessage m;
    m.Scale = GetParam().scale;
    HUDWnd* w = HUDMgr::ShowHUD(m);
    EXPECT_EQ(w->Object().LocalScale(), glm::vec3(GetParam().factor));
    EXPECT_EQ(w->scale, GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HUDScaleTest,
                         ::testing::Values(ScaleCase{Scale::Small, 0.5f},
                                           ScaleCase{Scale::Middle, 1.0f},
                                           ScaleCase{Scale::Big, 1.5f}));

TEST_F(HUDTest, ConfirmAndCancelCloseWithAFadeAndThenRunTheirAction) {
    for (const char* button : {"confirm", "cancel"}) {
        std::vector<std::string> heard;
        HUDWnd* w = HUDMgr::ShowHUD(WithButtons("体力提示", heard));
        // The show action runs inside ShowHUD, before any step.
        EXPECT_EQ(heard, std::vector<std::string>{"show"});
        EXPECT_EQ(w->confirmText->text, "观看");
        EXPECT_TRUE(w->confirmBtn->Object().ActiveSelf());
        (std::string(button) == "confirm" ? w->confirmBtn : w->cancleBtn)->Click();
        // The button's action has already run when Click returns, while the window is only
        // starting to fade. The hide action comes later, once the fade is over.
        EXPECT_EQ(heard, (std::vector<std::string>{"show", button}));
        EXPECT_TRUE(w->isFading);
        EXPECT_EQ(FramesUntilHidden(w), 19) << button;  // 18 frames of fade, hidden the next
        EXPECT_EQ(heard, (std::vector<std::string>{"show", button, "hide"}));
        // Two seconds exceed the 1.5 second automatic close, so a close timer left running would
        // show up as a further entry.
        t.StepFor(2.0);  // a dialog with buttons has no automatic close
        EXPECT_EQ(heard.size(), 3u);
    }
}

TEST_F(HUDTest, TheCloseButtonAnswersOnlyWhenTheMessageEnablesIt) {
    std::vector<std::string> heard;
    HUDMessage m = WithButtons("体力提示", heard);
    HUDWnd* w = HUDMgr::ShowHUD(m);
    EXPECT_FALSE(w->closeBtn->interactable);
    w->closeBtn->Click();
    t.StepFor(1.0);
    EXPECT_TRUE(Up(w));
    m.CloseBtnEnable = true;
    // The same title brings the message to the window already open, which takes over the new
    // setting; the show action runs a second time.
    HUDMgr::ShowHUD(m);
    w->closeBtn->Click();
    t.StepFor(1.0);
    EXPECT_FALSE(Up(w));
    // The close button runs neither the confirm nor the cancel action, only the hide action.
    EXPECT_EQ(heard, (std::vector<std::string>{"show", "show", "hide"}));
}

TEST_F(HUDTest, AWindowThatMayNotCloseRunsTheActionsAndStays) {
    std::vector<std::string> heard;
    HUDMessage m = WithButtons("注销", heard);
    m.CloseEnable = false;
    HUDWnd* w = HUDMgr::ShowHUD(m);
    w->confirmBtn->Click();
    w->cancleBtn->Click();
    t.StepFor(3.0);
    EXPECT_TRUE(Up(w));
    // Both buttons still answer, but no hide action is heard because the window never closed.
    EXPECT_EQ(heard, (std::vector<std::string>{"show", "confirm", "cancel"}));

    HUDMessage quiet("等待", "请稍候");
    // A message without buttons would normally close after 1.5 seconds; this setting holds it open
    // past the 3 seconds below.
    quiet.CloseEnable = false;
    HUDWnd* q = HUDMgr::ShowHUD(quiet);
    t.StepFor(3.0);
    EXPECT_TRUE(Up(q));
    HUDMgr::ShowHUD(HUDMessage("等待", "好了"));  // shown again with another message
    EXPECT_LT(FramesUntilHidden(q), 2 * 60);
}

TEST_F(HUDTest, TwoDialogsBackToBackUseTwoWindowsAndTheNextReusesTheFirst) {
    std::vector<std::string> heard;
    HUDWnd* a = HUDMgr::ShowHUD(WithButtons("体力提示", heard));
    HUDWnd* b = HUDMgr::ShowHUD(WithButtons("金币提示", heard));
    ASSERT_NE(a, b);
    EXPECT_EQ(b->Object().SiblingIndex(), 1);
    a->cancleBtn->Click();
    b->cancleBtn->Click();
    FramesUntilHidden(a);
    FramesUntilHidden(b);
    // Both windows are free by now and the one closed first is taken, so the queue keeps only `b`
    // and no third window is made.
    EXPECT_EQ(HUDMgr::ShowHUD(HUDMessage("新的", "内容")), a);
    EXPECT_EQ(a->titleText->text, "新的");
    EXPECT_EQ(HUDMgr::promptQueue.size(), 1u);
    EXPECT_EQ(HUDMgr::hudParent->ChildCount(), 2u);
}

TEST_F(HUDTest, ADialogSurvivesASceneSwitchWhileShowing) {
    std::vector<std::string> heard;
    HUDWnd* w = HUDMgr::ShowHUD(WithButtons("体力提示", heard));
    // The reference is checked before the plain pointer is used again, since a window destroyed by
    // the switch would leave `w` dangling.
    engine::Ref<HUDWnd> ref(w);
    ASSERT_TRUE(t->Scenes().LoadNow(kCollectRun));
    t.Step();
    ASSERT_TRUE(ref);
    EXPECT_TRUE(Up(w));
    EXPECT_TRUE(HUDMgr::hudParent->SurvivesSceneSwitch());
    // The buttons must still reach the message's actions after the switch, not just leave the
    // window visible.
    w->confirmBtn->Click();
    EXPECT_EQ(heard, (std::vector<std::string>{"show", "confirm"}));
}

TEST_F(HUDTest, DialogsDrawAboveScreensAndPrompts) {
    HUDMgr::ShowHUD(HUDMessage());
    const int dialogs = HUDMgr::hudParent->GetComponent<engine::Canvas>()->sortOrder;
    const int prompts = t->FindWithTag("PromptParent")->GetComponent<engine::Canvas>()->sortOrder;
    const int screens = Canvas()->GetComponent<engine::Canvas>()->sortOrder;
    // Together the two comparisons also place dialogs above screens.
    EXPECT_GT(dialogs, prompts);
    EXPECT_GT(prompts, screens);
}

}  // namespace
}  // namespace KAV::shelltest
