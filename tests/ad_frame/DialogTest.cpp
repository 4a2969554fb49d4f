/*
 * Drives the ad frame's dialogs through the real window templates and clicks their buttons. One
 * group lets the looped native ad run on the engine's clock and checks when the eye-care dialog
 * joins it. The other places a button that opens a question, then follows confirm and cancel
 * through to the platform request and the reward event. Windows are found by title in the static
 * dictionary of HUDMgr, which is therefore reset before and after each test.
 */
#include "AdFrameFixture.h"
#include "ad_frame/HUDShowBtn.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/data/DataLayer.h"
#include "engine/ui/Text.h"
#include "shell/HUDMgr.h"
#include "shell/HUDWnd.h"

namespace KAV::ADFrame::test {
namespace {

// The ad frame's dialogs on the shipped dialog templates.
class DialogTest : public AdFrameTest {
protected:
    // The base fixture comes first because the later calls need its engine, and the resource roots
    // are in place before BuildEntry runs.
    void SetUp() override {
        AdFrameTest::SetUp();
        HUDMgr::Reset();
        engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
        engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
        engine::AnimationLoader::Register();
        engine::DataLayer::Install(te.GetEngine());
        BuildEntry(2);
    }
    // The dictionary is cleared while the engine that owns its windows still exists.
    void TearDown() override {
        HUDMgr::Reset();
        AdFrameTest::TearDown();
    }
    // Looks up with find because operator[] would add an empty entry for an unknown title, and one
    // test checks that the dictionary is empty.
    static HUDWnd* Window(const std::string& title) {
        const auto it = HUDMgr::PromptWndDict.find(title);
        return it == HUDMgr::PromptWndDict.end() ? nullptr : it->second.Get();
    }
    // False both for a title that never had a window and for a window that has been hidden.
    static bool Showing(const std::string& title) {
        HUDWnd* w = Window(title);
        return w && w->Object().ActiveSelf();
    }
    // Closes a showing dialog with its cancel button and lets the fade end.
    void Cancel(HUDWnd* w) {
        w->cancleBtn->Click();
        // The limit of 5 seconds turns a fade that never ends into a failure instead of a hang. A
        // failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(te.StepUntil([w] { return !w->Object().ActiveSelf(); }, 5.0));
    }
};

TEST_F(DialogTest, LoopedNativesBringTheEyeCareDialogAfterTheFirstMinute) {
    Ship(Config());
    ADMgr* manager = ADMgr::Instance();
    manager->LoopNative();
    // The first request goes out at once; the loops at 30 s and 60 s make it three.
    EXPECT_EQ(platform.Count(210), 1);
    te.StepFor(31.0);  // the loop at 30 s
    EXPECT_FALSE(ADMgr::hasEyeTip);
    EXPECT_EQ(Window("护眼提示"), nullptr);
    te.StepFor(30.0);  // the loop at 60 s: past the first minute
    EXPECT_TRUE(ADMgr::hasEyeTip);
    ASSERT_TRUE(Showing("护眼提示"));
    HUDWnd* w = Window("护眼提示");
    EXPECT_EQ(w->contentText->text, "我们已把窗外的世界遗忘得太久了\n看看窗外的绿叶吧");
    EXPECT_EQ(w->confirmText->text, "我知道了");
    EXPECT_EQ(w->cancelText->text, "待会就看");
    EXPECT_EQ(w->Object().LocalScale(), glm::vec3(1.5f)) << "Big";
    EXPECT_TRUE(w->confirmBtn->Object().ActiveSelf());
    EXPECT_EQ(platform.Count(210), 3) << "the ad is asked for in the same call";
    Cancel(w);
    te.StepFor(30.0);
    EXPECT_TRUE(Showing("护眼提示")) << "every later loop brings it again";
    EXPECT_EQ(platform.Count(210), 4);
    manager->CancelLoopNative();
    Cancel(w);
    // Direct calls still ask for an ad each, which takes the count from 4 to 6, but bring no
    // dialog.
    manager->ShowNative(NativeType::Pause, true);
    manager->ShowNative(NativeType::Other, false);
    EXPECT_FALSE(Showing("护眼提示"));
    EXPECT_EQ(platform.Count(210), 6);
}

TEST_F(DialogTest, ABlockedLoopedNativeShowsNoDialog) {
    auto param = Config();
    param->LimitLocationOpen = true;  // no place known: blocked
    Ship(param);
    ADMgr::Instance()->LoopNative();
    te.StepFor(95.0);
    // The flag follows the elapsed time even while ads are blocked; the dialog and the request are
    // what the block holds back.
    EXPECT_TRUE(ADMgr::hasEyeTip);
    EXPECT_EQ(Window("护眼提示"), nullptr);
    EXPECT_EQ(platform.Count(210), 0);
}

class VideoUnlockTest : public DialogTest {
protected:
    // Construction stays open until the button, the component and the listener are all in place,
    // and the step then lets the component start and find its button. The listener keeps the
    // caller's pointer, so the counter must outlive every reward event.
    HUDShowBtn* Place(int* rewards) {
        te->BeginConstruction();
        engine::SceneObject* o = te.Create("Unlock");
        o->AddComponent<engine::Button>();
        HUDShowBtn* b = o->AddComponent<HUDShowBtn>();
        b->rewardEvent.AddListener([rewards] { ++*rewards; });
        te->EndConstruction();
        te.Step();
        return b;
    }
};

TEST_F(VideoUnlockTest, AClickAsksAndConfirmingPlaysAVideoThatUnlocksOnCodeOne) {
    Ship(Config());
    int rewards = 0;
    HUDShowBtn* b = Place(&rewards);
    b->btn->Click();
    ASSERT_TRUE(Showing("提示"));
    HUDWnd* w = b->hudwnd.Get();
    ASSERT_EQ(w, Window("提示"));
    EXPECT_EQ(w->contentText->text, "要观看视频解锁角色吗");
    EXPECT_EQ(w->confirmText->text, "观看");
    EXPECT_EQ(w->cancelText->text, "取消");
    EXPECT_EQ(w->Object().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(w->closeBtn->interactable);
    w->confirmBtn->Click();
    EXPECT_EQ(platform.Count(205), 1);
    // Code 0 ends the attempt without a reward, so the dialog has to be opened and confirmed again
    // before code 1 can give one.
    Answer(205, 0);
    EXPECT_EQ(rewards, 0);
    b->btn->Click();
    b->hudwnd->confirmBtn->Click();
    Answer(205, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(Logged("激励视频"));
}

TEST_F(VideoUnlockTest, CancelClosesTheDialogAtTwiceTheFadeSpeed) {
    Ship(Config());
    int rewards = 0;
    HUDShowBtn* b = Place(&rewards);
    b->btn->Click();
    HUDWnd* w = b->hudwnd.Get();
    ASSERT_NE(w, nullptr);
    w->cancleBtn->Click();
    EXPECT_TRUE(Logged("取消观看视频"));
    int frames = 0;
    // The bound of 100 frames makes a dialog that never hides fail the check below instead of
    // looping forever.
    while (w->Object().ActiveSelf() && frames < 100) {
        te.Step();
        ++frames;
    }
    // One fade takes 18 frames to reach 0.1 and one more to hide; two fades
    // together take about half as long.
    EXPECT_LT(frames, 14);
    EXPECT_TRUE(platform.ids.empty());
    EXPECT_EQ(rewards, 0);
}

// The component must survive its start with no Button on its object: the reference stays null and
// no window is created.
TEST_F(VideoUnlockTest, WithoutAButtonNothingIsWired) {
    te->BeginConstruction();
    HUDShowBtn* b = te.Create("Bare")->AddComponent<HUDShowBtn>();
    te->EndConstruction();
    te.Step();
    EXPECT_EQ(b->btn.Get(), nullptr);
    EXPECT_TRUE(HUDMgr::PromptWndDict.empty());
}

}  // namespace
}  // namespace KAV::ADFrame::test
