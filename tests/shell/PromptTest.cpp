// Prompt windows: choosing and reusing windows, the button-less fade on real
// time, the buttons' callbacks, and a missing parent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "shell/PromptManager.h"
#include "shell/PromptWnd.h"

namespace KAV::shelltest {
namespace {

// Checks which window a prompt gets and how that window leaves the screen. SetPrompt takes the
// window already filed under the title, or else an idle one from promptQueue, or else makes a new
// one under the tagged parent. The Prompt helper writes the three callbacks into a list: a confirm
// gives "call" then "confirm", and the end of a button-less fade gives "fadeEnd". Clicks run
// callbacks at once, but the window hides a frame later, so tests step before checking that it is
// gone.
class PromptTest : public ShellTest {
protected:
    PromptTest() { withGameApp = false; }
    void SetUp() override { StartMain(); }

    engine::SceneObject* Parent() { return t->FindWithTag("PromptParent"); }
    // Windows come in sibling order, so an index can mean another window after one is brought to
    // the top; keep the pointer across prompts. Those already marked for destruction are left out.
    std::vector<PromptWnd*> Windows() {
        std::vector<PromptWnd*> out;
        for (engine::SceneObject* child : Parent()->Children())
            if (PromptWnd* w = child->GetComponent<PromptWnd>(); w && !child->PendingDestroy())
                out.push_back(w);
        return out;
    }
    static bool Up(const PromptWnd* w) { return w->Object().ActiveSelf(); }
    void Prompt(const std::string& title, bool hasBtn, std::vector<std::string>* heard = nullptr,
                const std::string& content = "内容") {
        // The callbacks keep the bare pointer, so the list must live as long as they can still
        // run. Null means nothing is recorded.
        auto note = [heard](const char* what) {
            return [heard, what] {
                if (heard)
                    heard->push_back(what);
            };
        };
        PromptManager::SetPrompt(title, content, hasBtn, note("call"), note("confirm"),
                                 note("fadeEnd"));
    }
};

TEST_F(PromptTest, TheFirstPromptMakesAWindowThatALaterTitleReusesOnceIdle) {
    std::vector<std::string> heard;
    Prompt("提示", true, &heard, "是否观看广告增加时间？");
    ASSERT_EQ(Windows().size(), 1u);
    PromptWnd* window = Windows()[0];
    EXPECT_TRUE(Up(window));
    EXPECT_EQ(window->titleText->text, "提示");
    EXPECT_EQ(window->contentText->text, "是否观看广告增加时间？");
    EXPECT_EQ(PromptManager::PromptWndDict.at("提示").Get(), window);
    // The window is queued while it is still showing; being in the queue does not mean it is idle.
    ASSERT_EQ(PromptManager::promptQueue.size(), 1u);

    window->CancleBtn->Click();
    t.Step();
    EXPECT_FALSE(Up(window));
    EXPECT_TRUE(heard.empty());

    Prompt("另一个", true);
    EXPECT_EQ(Windows(), std::vector<PromptWnd*>{window});
    EXPECT_TRUE(Up(window));
    EXPECT_EQ(window->titleText->text, "另一个");
    EXPECT_TRUE(PromptManager::promptQueue.empty());  // taken out for good
    // A window taken from the queue is not filed under its new title.
    EXPECT_FALSE(PromptManager::PromptWndDict.contains("另一个"));
}

TEST_F(PromptTest, WhileAWindowShowsADifferentTitleGetsASecondWindowAndTheSameTitleReusesIt) {
    Prompt("A", true);
    // The first window is still up and belongs to another title, so it may not be taken over.
    Prompt("B", true);
    ASSERT_EQ(Windows().size(), 2u);
    PromptWnd* a = Windows()[0];
    PromptWnd* b = Windows()[1];
    EXPECT_EQ(b->Object().SiblingIndex(), 1);
    std::vector<std::string> heard;
    Prompt("A", true, &heard, "新的内容");
    EXPECT_EQ(Windows().size(), 2u);
    EXPECT_EQ(a->contentText->text, "新的内容");
    EXPECT_EQ(a->Object().SiblingIndex(), 1);  // on top
    a->ConfirmBtn->Click();
    EXPECT_EQ(heard, (std::vector<std::string>{"call", "confirm"}));
}

TEST_F(PromptTest, AButtonlessPromptHoldsOnRealTimeThenFadesForEighteenFrames) {
    std::vector<std::string> heard;
    t->SetTimeScale(0.0);  // a paused game: the hold runs on real time
    Prompt("提示", false, &heard);
    PromptWnd* window = Windows()[0];
    EXPECT_FALSE(window->ConfirmBtn->Object().ActiveSelf());
    EXPECT_FALSE(window->CancleBtn->Object().ActiveSelf());
    EXPECT_FALSE(window->closeBtn->Object().ActiveSelf());
    EXPECT_TRUE(window->isFading);
    const double shown = t->Clock().realTime;
    // Ends at the first drop in opacity. The 3 s limit keeps a window that never fades from
    // hanging the test.
    while (window->thisGroup->alpha == 1.0f && t->Clock().realTime - shown < 3.0)
        t.Step();
    // The tolerance is one and a half frames at 60 per second, 0.025 s, since the drop can only be
    // seen on a frame.
    EXPECT_NEAR(t->Clock().realTime - shown, 1.5, 1.5 / 60.0);
    // The frame that took the first step down; then one step a frame.
    int fadeFrames = 0;
    while (heard.empty() && fadeFrames < 40) {
        t.Step();
        ++fadeFrames;
    }
    // The loop above already used the first fading frame, so the fade spans 19 frames in all.
    EXPECT_EQ(fadeFrames, 18);
    EXPECT_EQ(heard, std::vector<std::string>{"fadeEnd"});
    EXPECT_LE(window->thisGroup->alpha, 0.1f);
    // The end is reported while the window is still active; it hides on the following frame.
    EXPECT_TRUE(Up(window));
    t.Step();
    EXPECT_FALSE(Up(window));
    EXPECT_FALSE(window->isFading);
    t.StepFor(1.0);
    EXPECT_EQ(heard, std::vector<std::string>{"fadeEnd"});
}

TEST_F(PromptTest, ConfirmRunsTheCallbacksInOrderAndHidesTheNextFrameWithoutFading) {
    std::vector<std::string> heard;
    Prompt("提示", true, &heard);
    PromptWnd* window = Windows()[0];
    EXPECT_TRUE(window->ConfirmBtn->Object().ActiveSelf());
    window->ConfirmBtn->Click();
    EXPECT_EQ(heard, (std::vector<std::string>{"call", "confirm"}));
    // The callbacks have run, but the window stays up for the rest of this frame.
    EXPECT_TRUE(Up(window));
    t.Step();
    EXPECT_FALSE(Up(window));
    EXPECT_EQ(window->thisGroup->alpha, 1.0f);
}

TEST_F(PromptTest, CancelAndCloseHideWithoutCallingTheCaller) {
    // The second round gets the same window through its title, so a leftover state from "cancel"
    // would show in "close".
    for (const char* button : {"cancel", "close"}) {
        std::vector<std::string> heard;
        Prompt("提示", true, &heard);
        PromptWnd* window = Windows()[0];
        (std::string(button) == "cancel" ? window->CancleBtn : window->closeBtn)->Click();
        t.Step();
        EXPECT_FALSE(Up(window)) << button;
        EXPECT_TRUE(heard.empty()) << button;
    }
}

TEST_F(PromptTest, AReusedWindowDropsTheConfirmListenersOfThePreviousPrompt) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    Prompt("提示", true, &first);
    // Sent while the first prompt is still up: its listeners must be replaced, not added to, or
    // one click would answer both.
    Prompt("提示", true, &second);
    Windows()[0]->ConfirmBtn->Click();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"call", "confirm"}));
}

// The two fades share the opacity: the first one's end hides the window,
// which ends the second prompt's wait, so its end is never reported.
TEST_F(PromptTest, ANewButtonlessPromptOnAFadingWindowSharesItsFade) {
    std::vector<std::string> heard;
    Prompt("提示", false, &heard);
    // Past the 1.5 s hold but well inside the fade, which takes about 0.3 s.
    t.StepFor(1.6);  // fading
    Prompt("提示", false, &heard, "第二条");
    EXPECT_EQ(Windows().size(), 1u);
    // The new prompt puts the opacity back to full although the earlier fade is still running.
    EXPECT_EQ(Windows()[0]->thisGroup->alpha, 1.0f);
    // More than a full hold and fade of the second prompt, so a second "fadeEnd" would have
    // arrived by now.
    t.StepFor(4.0);
    EXPECT_EQ(heard, std::vector<std::string>{"fadeEnd"});
    EXPECT_FALSE(Up(Windows()[0]));
}

TEST_F(PromptTest, PromptsLiveUnderThePersistentParent) {
    Prompt("提示", true);
    PromptWnd* window = Windows()[0];
    // The Ref turns empty if the window is destroyed, so survival can be checked before the plain
    // pointer is used again.
    engine::Ref<PromptWnd> ref(window);
    ASSERT_TRUE(t->Scenes().LoadNow(kCollectRun));
    t.Step();
    EXPECT_TRUE(ref);
    EXPECT_TRUE(Up(window));
}

// Never calls StartMain, so no object carries the "PromptParent" tag.
class PromptWithoutParentTest : public ShellTest {};

TEST_F(PromptWithoutParentTest, NoParentLogsTheErrorAndShowsNothing) {
    bool called = false;
    // A button-less prompt with a fade-end callback: had a window been shown, the 4 s below would
    // be enough for it to report.
    PromptManager::SetPrompt("提示", "内容", false, nullptr, nullptr, [&] { called = true; });
    EXPECT_TRUE(t.Log().Has("没有获取到 Prompt 预制体"));
    t.StepFor(4.0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(PromptManager::promptQueue.empty());
}

}  // namespace
}  // namespace KAV::shelltest
