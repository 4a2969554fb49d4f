// Scene switching: the fade overlay, the direct switch, the switches through
// the loading screen, the loading screen's bar and label, and a scene that
// is slower than the hand-over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Resources.h"
#include "shell/SceneTrigger.h"
#include "shell/screens/LoadingUI.h"
#include "shell/screens/Main_UI.h"

namespace KAV::shelltest {
namespace {

// Each scene test begins a switch, either through a SceneTrigger or by showing LoadingUI directly,
// then steps the clock and looks at the active scene. The direct route needs a few preparing
// frames and a one-second fade-out, while the loading screen covers the switch and hands over to
// the next screen after two seconds. Tests of the version switches hook onBuild to read the stored
// version at the moment the stage is built. The parameterised cases at the end check the
// percentage text without any scene.
class SceneSwitchTest : public ShellTest {
protected:
    SceneTrigger* trigger = nullptr;
    engine::SceneObject* overlay = nullptr;

    // A scene trigger with its overlay, in the running scene.
    SceneTrigger* AddTrigger(bool withAnimator = true) {
        overlay = t.Create("Overlay");
        // Stays null when no animator is wanted. The trigger still gets its overlay object then,
        // but has no fade to play.
        engine::Animator* animator = nullptr;
        if (withAnimator)
            animator = overlay->AddComponentWith<engine::Animator>([](engine::Animator& a) {
                a.controller =
                    engine::Resources::Load<engine::AnimatorController>("Shell/Anim/SceneFade");
            });
        trigger = t.Create("SceneTrigger")->AddComponentWith<SceneTrigger>([&](SceneTrigger& s) {
            s.animator = animator;
            s.gameObject = overlay;
        });
        return trigger;
    }
    LoadingUI* Loading() { return Manager().GetUI<LoadingUI>("LoadingUI"); }
};

TEST_F(SceneSwitchTest, TheOverlayFadesInAndGoesHalfASecondAfterTheStart) {
    StartMain();
    AddTrigger();
    t.Step();
    engine::Animator* animator = overlay->GetComponent<engine::Animator>();
    EXPECT_EQ(animator->CurrentState(), "FadeIn");
    // With the first frame this comes to about 0.47 s, just under the half second. The next 0.1 s
    // takes it to about 0.57 s, just over.
    t.StepFor(0.45);
    EXPECT_TRUE(overlay->ActiveSelf());
    t.StepFor(0.1);
    EXPECT_FALSE(overlay->ActiveSelf());
}

TEST_F(SceneSwitchTest, ADirectSwitchWaitsOneSecondFromReadyToTheNewScene) {
    StartMain();
    AddTrigger();
    // Long enough for the opening fade to end and switch the overlay off, so the check after the
    // call shows that the switch turns it on again.
    t.StepFor(0.6);
    trigger->GotoTargetScene(kCollectRun);
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_EQ(overlay->GetComponent<engine::Animator>()->CurrentState(), "FadeOut");
    // A negative value means not yet switched. The condition below stores the time of the first
    // frame in the new scene and then ends the stepping, with 5 s as the limit.
    double switched = -1.0;
    t.StepUntil(
        [&] {
            if (switched < 0 && ActiveScene() == kCollectRun)
                switched = t->Clock().gameTime;
            return switched >= 0;
        },
        5.0);
    // Ready after the three preparing frames; then one second on game time.
    const double ready = 3.0 / 60.0;
    ASSERT_GE(switched, 0.0);
    // The new scene is expected near 0.6 + 0.05 + 1.0 = 1.65 s, with two and a half frames, about
    // 0.04 s, allowed either way.
    EXPECT_NEAR(switched - 0.6 - ready, 1.0, 2.5 / 60.0);
}

TEST_F(SceneSwitchTest, AVersionSwitchStoresTheVersionBeforeTheLoadStarts) {
    StartMain();
    AddTrigger();
    int readByStage = -1;
    // BuildOther runs this hook while it builds the scene, so the value read is the one the stage
    // itself would find. Reading it after the switch could not show that it was stored in time.
    onBuild = [&](int buildIndex) {
        if (buildIndex == kMusicStage)
            readByStage = t->Prefs().GetInt("SelectedVersion", -1);
    };
    trigger->GotoTargetSceneTwoWithVersion(1);
    // No frame has been stepped yet, so the version has to be stored within the call itself.
    EXPECT_EQ(t->Prefs().GetInt("SelectedVersion", -1), 1);
    EXPECT_EQ(trigger->currentVersionIndex, 1);
    t.StepFor(1.5);
    EXPECT_EQ(ActiveScene(), kMusicStage);
    EXPECT_EQ(readByStage, 1);
}

TEST_F(SceneSwitchTest, TheStageSwitchThroughTheLoadingScreenOpensNoScreen) {
    StartMain();
    AddTrigger();
    int readByStage = -1;
    onBuild = [&](int buildIndex) {
        if (buildIndex == kMusicStage)
            readByStage = t->Prefs().GetInt("SelectedVersion", -1);
    };
    Manager().Find("Main_UI")->Hide();  // as the menu's mode buttons do
    trigger->GotoSceneSonabox(0);
    // Version 0 is a real choice. The default of -1 keeps it apart from a key that was never
    // written.
    EXPECT_EQ(t->Prefs().GetInt("SelectedVersion", -1), 0);
    EXPECT_TRUE(Shown("LoadingUI"));
    // 1.9 s and then 0.15 s put the two looks on either side of the two-second hand-over: the
    // stage is already active under the loading screen, and afterwards no screen is left.
    t.StepFor(1.9);
    EXPECT_EQ(ActiveScene(), kMusicStage);
    EXPECT_EQ(readByStage, 0);
    EXPECT_TRUE(Shown("LoadingUI"));
    t.StepFor(0.15);
    EXPECT_TRUE(Manager().GetActiveUIs().empty());
}

TEST_F(SceneSwitchTest, BackToTheMenuThroughTheLoadingScreenShowsTheMenuTwoSecondsLater) {
    StartMain();
    ASSERT_TRUE(t->Scenes().LoadNow(kMusicStage));
    Manager().HideAllUI();
    AddTrigger();
    t.Step();
    // Kept for the comparison at the end. BuildMain makes another UIManager when the main scene is
    // built again, yet the menu found afterwards must still be this one.
    UIBase* menu = Manager().Find("Main_UI");
    int shows = 0;
    // Counts appearances from here on, so the first one at the start is left out and the hand-over
    // has to add exactly one.
    menu->OnShow.AddListener([&] { ++shows; });
    trigger->GotoTargetSceneWithUIMgr(kMain);
    EXPECT_TRUE(Shown("LoadingUI"));
    t.StepFor(1.9);
    EXPECT_EQ(ActiveScene(), kMain);
    EXPECT_FALSE(Shown("Main_UI"));
    t.StepFor(0.15);
    EXPECT_FALSE(Shown("LoadingUI"));
    EXPECT_TRUE(Shown("Main_UI"));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(Manager().Find("Main_UI"), menu);  // the same menu, across both switches
}

TEST_F(SceneSwitchTest, WithoutAScreenManagerTheMenuSwitchGoesDirectly) {
    // StartMain is left out on purpose: BuildMain is what creates the UIManager, so none exists
    // here and the trigger has to take the direct route.
    ASSERT_TRUE(t->Scenes().LoadNow(kMusicStage));
    AddTrigger();
    t.Step();
    trigger->GotoTargetSceneWithUIMgr(kMain);
    EXPECT_TRUE(t.Log().Contains("without the loading screen"));
    t.StepFor(1.5);
    EXPECT_EQ(ActiveScene(), kMain);
}

TEST_F(SceneSwitchTest, ADirectSwitchWhoseObjectIsSwitchedOffStillTakesOver) {
    StartMain();
    AddTrigger(false);
    t.Step();
    trigger->GotoTargetSceneTwoWithVersion(1);
    trigger->Object().SetActive(false);  // the menu holding the button hides
    // Without an animator there is no one-second fade to wait for, so half a second is enough. The
    // switch has to finish although the object that began it is inactive.
    t.StepFor(0.5);
    EXPECT_EQ(ActiveScene(), kMusicStage);
}

TEST_F(SceneSwitchTest, ASwitchToAnUnknownSceneUncoversTheSceneAgain) {
    StartMain();
    AddTrigger();
    t.StepFor(0.6);
    // The manifest holds the indices 1 to 3, so 9 is refused within the call. The overlay must be
    // off before another frame runs, or it would go on covering a scene that stays.
    trigger->GotoTargetScene(9);
    EXPECT_TRUE(t.Log().Contains("no scene with build index 9"));
    EXPECT_FALSE(overlay->ActiveSelf());
    t.StepFor(2.0);
    EXPECT_EQ(ActiveScene(), kMain);
}

TEST_F(SceneSwitchTest, TheLabelShowsThePercentThenLoadingCompleteFromTheFrameItIsReady) {
    StartMain();
    Manager().ShowUI<LoadingUI>("LoadingUI", kCollectRun, 2.0f, nullptr);
    LoadingUI* loading = Loading();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->progress_value_text);
    ASSERT_TRUE(loading->progress_slider);
    // Entry 0 is taken before any frame and each step adds one, so the index is the number of
    // frames run. The limit of 20 ends the loop should the scene never take over.
    std::vector<std::string> labels{loading->progress_value_text->text};
    std::vector<float> bars{loading->progress_slider->value};
    while (ActiveScene() != kCollectRun && labels.size() < 20) {
        t.Step();
        // This is read even after the step that changes the scene, so the loading screen has to
        // outlive the scene it was opened in.
        labels.push_back(loading->progress_value_text->text);
        bars.push_back(loading->progress_slider->value);
    }
    // The load is ready on frame 3 and the new scene takes over on frame 4, hence the complete
    // label twice.
    EXPECT_EQ(labels, (std::vector<std::string>{"0%", "30%", "60%", "加载完成", "加载完成"}));
    EXPECT_FLOAT_EQ(bars[1], 0.3f);
    EXPECT_FLOAT_EQ(bars[2], 0.6f);
    EXPECT_EQ(bars[3], 1.0f);
    EXPECT_EQ(ActiveScene(), kCollectRun);
}

TEST_F(SceneSwitchTest, ASceneSlowerThanTheHandOverStillTakesOver) {
    StartMain();
    // One-second frames: the hand-over hides the screen after two frames,
    // before the load has reached 0.9.
    t.SetFrameTime(1.0);
    int calls = 0;
    Manager().ShowUI<LoadingUI>("LoadingUI", kCollectRun, 2.0f, [&] { ++calls; });
    t.Step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Shown("LoadingUI"));
    EXPECT_EQ(ActiveScene(), kMain);
    // The load goes on without its screen. It needs three frames to be ready, so five frames in
    // all leave room for the takeover.
    t.Step(3);
    EXPECT_EQ(ActiveScene(), kCollectRun);
}

TEST_F(SceneSwitchTest, AShownLoadingScreenStartsANewLoadEachTime) {
    StartMain();
    Manager().ShowUI<LoadingUI>("LoadingUI", kCollectRun, 2.0f, nullptr);
    t.StepFor(2.1);
    EXPECT_EQ(ActiveScene(), kCollectRun);
    Manager().ShowUI<LoadingUI>("LoadingUI", kMusicStage, 2.0f, nullptr);
    // The second showing has to replace the target and put the label back before a frame runs, or
    // the old finished state would be seen for a moment.
    EXPECT_EQ(Loading()->sceneIndex, kMusicStage);
    EXPECT_EQ(Loading()->progress_value_text->text, "0%");
    t.StepFor(2.1);
    EXPECT_EQ(ActiveScene(), kMusicStage);
}

struct PercentCase {
    float progress;
    const char* text;
};

class PercentTextTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentTextTest, ThePercentageReadsInItsShortestForm) {
    EXPECT_EQ(LoadingUI::PercentText(GetParam().progress), GetParam().text);
}

// Values such as 0.675 have no exact float form, so these cases make sure that the product with
// 100 shows no stray digits: 0.675 reads 67.5%, and whole numbers carry no decimal point.
INSTANTIATE_TEST_SUITE_P(Cases, PercentTextTest,
                         ::testing::Values(PercentCase{0.0f, "0%"}, PercentCase{0.3f, "30%"},
                                           PercentCase{0.45f, "45%"}, PercentCase{0.675f, "67.5%"},
                                           PercentCase{0.6f, "60%"},
                                           PercentCase{0.123456f, "12.3456%"},
                                           PercentCase{1.0f, "100%"}));

}  // namespace
}  // namespace KAV::shelltest
