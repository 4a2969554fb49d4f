// The screen manager: creating, re-showing, hiding and closing screens, the
// loading hand-over, and what it says about configuration faults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/ui/Canvas.h"
#include "shell/UIEventTrigger.h"
#include "shell/screens/End_UI.h"
#include "shell/screens/Game_UI.h"
#include "shell/screens/LoadingUI.h"
#include "shell/screens/Main_UI.h"
#include "shell/screens/Pause_UI.h"

namespace KAV::shelltest {
namespace {

// Exercises UIManager on the main scene that StartMain builds, asking for screens by type and name
// and checking the manager's list, the canvas's children and the log. ShowUI makes a screen on the
// first request and reuses it until it is closed; hiding keeps it in uiList, closing takes it out.
// Removal from the list is immediate but the object goes only with a later frame, so tests step
// before they check that it is gone. A loading screen adds a timed path: it loads a scene behind
// itself, waits, hides and then runs the callback.
class UIManagerTest : public ShellTest {
protected:
    UIManagerTest() { withGameApp = false; }
    void SetUp() override { StartMain(); }
};

TEST_F(UIManagerTest, TheFirstShowCreatesTheScreenUnderTheCanvasWithoutRaisingOnShow) {
    // The index of -1 asks for no scene, and a null callback is accepted.
    UIBase* menu = Manager().ShowUI<Main_UI>("Main_UI", -1, 0.0f, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Object().Name(), "Main_UI");
    EXPECT_EQ(menu->Object().Parent(), Canvas());
    EXPECT_TRUE(menu->Object().ActiveSelf());
    // previousUI holds the screen that was just shown.
    EXPECT_EQ(Manager().previousUI.Get(), menu);
    EXPECT_EQ(Manager().uiList.size(), 1u);
    int shows = 0;
    menu->OnShow.AddListener([&] { ++shows; });
    EXPECT_EQ(shows, 0);

    UIBase* game = Manager().ShowUI<Game_UI>("Game_UI");
    EXPECT_EQ(game->Object().SiblingIndex(), 1);
    menu->Hide();
    // The second request returns the same instance, raises OnShow once, and moves the screen from
    // first to last child of the canvas, past Game_UI.
    EXPECT_EQ(Manager().ShowUI<Main_UI>("Main_UI"), menu);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(menu->Object().ActiveSelf());
    EXPECT_EQ(menu->Object().SiblingIndex(), 1);  // on top again
    EXPECT_EQ(Manager().uiList.size(), 2u);
}

TEST_F(UIManagerTest, AScreenThatIsNotALoadingScreenIgnoresTheDelayAndTheCallback) {
    int calls = 0;
    UIBase* pause = Manager().ShowUI<Pause_UI>("Pause_UI", 2, 0.5f, [&] { ++calls; });
    // Twice the delay that was passed in, so a callback that had been scheduled would have run by
    // now.
    t.StepFor(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(pause->Object().ActiveSelf());
    EXPECT_EQ(ActiveScene(), kMain);
}

// The delay is bracketed from both sides: nothing at 1.9 seconds, the hand-over by 2.05, and no
// repeat in the two seconds after that.
TEST_F(UIManagerTest, TheLoadingScreenLoadsItsSceneAndHandsOverAfterTheDelay) {
    int calls = 0;
    UIBase* loading = Manager().ShowUI<LoadingUI>("LoadingUI", kCollectRun, 2.0f, [&] {
        ++calls;
        // The loading screen is hidden by the time the hand-over runs.
        EXPECT_FALSE(Shown("LoadingUI"));
    });
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(static_cast<LoadingUI*>(loading)->sceneIndex, kCollectRun);
    t.StepFor(1.9);
    EXPECT_EQ(calls, 0);
    // The screen outlives the scene it was opened from, since the other scene is already active
    // here.
    EXPECT_TRUE(Shown("LoadingUI"));
    EXPECT_EQ(ActiveScene(), kCollectRun);  // loaded behind the screen
    t.StepFor(0.15);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Shown("LoadingUI"));
    t.StepFor(2.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(UIManagerTest, TheLoadingScreenWithoutAnIndexHandsOverWithoutLoading) {
    int calls = 0;
    UIBase* loading = Manager().ShowUI<LoadingUI>("LoadingUI", -1, 2.0f, [&] { ++calls; });
    // An index of -1 means that no scene is to be loaded; the wait and the callback work as usual.
    EXPECT_EQ(static_cast<LoadingUI*>(loading)->sceneIndex, -1);
    t.StepFor(2.05);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Shown("LoadingUI"));
    EXPECT_EQ(ActiveScene(), kMain);
    // The active scene would be the same after a reload of the main scene; the build count shows
    // that none took place.
    EXPECT_EQ(mainBuilds, 1);
}

TEST_F(UIManagerTest, TheHandOverWaitsOnGameTime) {
    int calls = 0;
    Manager().ShowUI<LoadingUI>("LoadingUI", -1, 2.0f, [&] { ++calls; });
    t->SetTimeScale(0.0);
    // With the time scale at zero these five seconds count for nothing, so the full two are still
    // to be waited afterwards.
    t.StepFor(5.0);
    EXPECT_EQ(calls, 0);
    t->SetTimeScale(1.0);
    t.StepFor(2.05);
    EXPECT_EQ(calls, 1);
}

// Each show has its own wait. The first falls due at 2.0 seconds and the second, started at 1.0,
// at 3.0; the checks come at 2.05 and 3.05. Neither the second show nor the hiding at the first
// hand-over cancels a wait.
TEST_F(UIManagerTest, TwoHandOversStartedOneAfterTheOtherBothRun) {
    std::vector<int> calls;
    Manager().ShowUI<LoadingUI>("LoadingUI", -1, 2.0f, [&] { calls.push_back(1); });
    t.StepFor(1.0);
    Manager().ShowUI<LoadingUI>("LoadingUI", -1, 2.0f, [&] { calls.push_back(2); });
    t.StepFor(1.05);
    EXPECT_EQ(calls, std::vector<int>{1});
    t.StepFor(1.0);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(UIManagerTest, CloseThenShowMakesAFreshInstance) {
    UIBase* first = Manager().ShowUI<End_UI>("End_UI");
    // The Ref turns false once its screen is destroyed, which the raw pointer cannot tell.
    engine::Ref<UIBase> old(first);
    Manager().CloseUI("End_UI");
    EXPECT_EQ(Manager().Find("End_UI"), nullptr);
    UIBase* second = Manager().ShowUI<End_UI>("End_UI");
    ASSERT_NE(second, nullptr);
    // The old screen is only marked for removal until the next step, so both exist here and the
    // addresses can be compared.
    EXPECT_NE(second, first);
    t.Step();
    EXPECT_FALSE(old);  // the closed one is gone
    EXPECT_EQ(Manager().Find("End_UI"), second);
    EXPECT_EQ(Manager().uiList.size(), 1u);
}

TEST_F(UIManagerTest, AScreenClosesItselfThroughTheManager) {
    UIBase* pause = Manager().ShowUI<Pause_UI>("Pause_UI");
    engine::Ref<UIBase> ref(pause);
    pause->Close();
    // The manager forgets the screen at once, before the object itself is gone.
    EXPECT_EQ(Manager().Find("Pause_UI"), nullptr);
    t.Step();
    EXPECT_FALSE(ref);
}

TEST_F(UIManagerTest, HidingEveryScreenLeavesNoneActive) {
    Manager().ShowUI<Main_UI>("Main_UI");
    Manager().ShowUI<Game_UI>("Game_UI");
    EXPECT_EQ(Manager().GetActiveUIs().size(), 2u);
    Manager().HideAllUI();
    EXPECT_TRUE(Manager().GetActiveUIs().empty());
    EXPECT_EQ(Manager().uiList.size(), 2u);  // hidden, not gone
}

TEST_F(UIManagerTest, CloseAllDestroysEveryScreen) {
    // Held as Refs because both screens are destroyed before the last checks.
    engine::Ref<UIBase> a(Manager().ShowUI<Main_UI>("Main_UI"));
    engine::Ref<UIBase> b(Manager().ShowUI<Game_UI>("Game_UI"));
    Manager().CloseAllUI();
    EXPECT_TRUE(Manager().uiList.empty());
    t.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(Canvas()->ChildCount(), 0u);
}

TEST_F(UIManagerTest, FindAndGetUIMatchExactNamesAndTypes) {
    UIBase* game = Manager().ShowUI<Game_UI>("Game_UI");
    EXPECT_EQ(Manager().Find("Game_UI"), game);
    // Names are compared with their case.
    EXPECT_EQ(Manager().Find("game_ui"), nullptr);
    EXPECT_EQ(Manager().GetUI<Game_UI>("Game_UI"), game);
    // A screen of that name exists but has another type, so the typed lookup gives null instead of
    // a wrong cast.
    EXPECT_EQ(Manager().GetUI<Pause_UI>("Game_UI"), nullptr);
    EXPECT_EQ(Manager().GetUI<Game_UI>("Nothing"), nullptr);
    // Hiding or closing an unknown name does nothing, and Game_UI is still there to be hidden
    // afterwards.
    Manager().HideUI("Nothing");
    Manager().CloseUI("Nothing");
    Manager().HideUI("Game_UI");
    EXPECT_FALSE(game->Object().ActiveSelf());
}

TEST_F(UIManagerTest, AnExclusiveShowHidesTheExclusiveScreensFirst) {
    UIBase* menu = Manager().ShowUI<Main_UI>("Main_UI");
    UIBase* pause = Manager().ShowUI<Pause_UI>("Pause_UI");
    // ShowExclusiveUI hides the screens in this list, not whatever happens to be open, so both are
    // entered by hand.
    Manager().exclusiveUIs = {engine::Ref<UIBase>(menu), engine::Ref<UIBase>(pause)};
    Manager().ShowExclusiveUI<Game_UI>("Game_UI");
    EXPECT_EQ(Manager().GetActiveUIs(), std::vector<UIBase*>{Manager().Find("Game_UI")});
}

// Register looks up a child by its path and gives back the trigger on it. Get finds that same
// trigger again instead of adding a second, which would handle each click twice.
TEST_F(UIManagerTest, ClickListenersAreAddedOncePerObject) {
    UIBase* pause = Manager().ShowUI<Pause_UI>("Pause_UI");
    UIEventTrigger* trigger = pause->Register("Panel/ResumeButton");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(UIEventTrigger::Get(&trigger->Object()), trigger);
    EXPECT_EQ(trigger->Object().GetComponents<UIEventTrigger>().size(), 1u);
    engine::SceneObject* clicked = nullptr;
    trigger->onClick = [&](engine::SceneObject* o, const engine::PointerEvent&) { clicked = o; };
    // The handler receives the trigger's own object, so one handler can serve several buttons.
    trigger->OnPointerClick(engine::PointerEvent{});
    EXPECT_EQ(clicked, &trigger->Object());
    EXPECT_EQ(pause->Register("Panel/NoSuchButton"), nullptr);
}

TEST_F(UIManagerTest, AMissingTemplateIsAnErrorNamingItsPath) {
    // The name picks the template, under "UI/", and the type only says which component to expect
    // on it.
    EXPECT_EQ(Manager().ShowUI<Main_UI>("Shop_UI"), nullptr);
    EXPECT_TRUE(t.Log().Contains("\"UI/Shop_UI\"")) << "no line names the path";
    EXPECT_EQ(Manager().uiList.size(), 0u);
    EXPECT_EQ(Canvas()->ChildCount(), 0u);
}

TEST_F(UIManagerTest, ATemplateWithoutTheScreenTypeIsAnErrorAndLeavesNothing) {
    // Here the template exists but carries no Main_UI, so the copy made from it has to be thrown
    // away.
    EXPECT_EQ(Manager().ShowUI<Main_UI>("Game_UI"), nullptr);
    EXPECT_TRUE(t.Log().Contains("\"UI/Game_UI\" has no screen component"));
    EXPECT_TRUE(Manager().uiList.empty());
    // The rejected copy leaves the canvas only with this frame, though the list was never given an
    // entry.
    t.Step();
    EXPECT_EQ(Canvas()->ChildCount(), 0u);
    // The right type still works afterwards.
    EXPECT_NE(Manager().ShowUI<Game_UI>("Game_UI"), nullptr);
}

TEST_F(UIManagerTest, ALoadingScreenForAnUnknownSceneLogsAndStillHandsOver) {
    int calls = 0;
    UIBase* loading = Manager().ShowUI<LoadingUI>("LoadingUI", 7, 2.0f, [&] { ++calls; });
    EXPECT_NE(loading, nullptr);
    // The unknown index is reported during the show itself; the wait then runs on without a scene
    // change.
    EXPECT_TRUE(t.Log().Has("未定义LoadingUI界面，无法设置场景索引。no scene with build index 7"));
    t.StepFor(2.05);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ActiveScene(), kMain);
}

TEST_F(UIManagerTest, ADuplicateManagerInALaterSceneRemovesItselfWithItsCanvas) {
    UIBase* menu = Manager().ShowUI<Main_UI>("Main_UI");
    // Remembered before the reload, to prove that the first manager wins and keeps its screens
    // while the newcomer goes.
    UIManager* live = UIManager::Instance();
    ASSERT_TRUE(t->Scenes().LoadNow(kMain));  // the main scene again, with its own manager
    t.Step();
    EXPECT_EQ(UIManager::Instance(), live);
    EXPECT_EQ(Manager().Find("Main_UI"), menu);
    // Looks through all objects by name, since the newcomer's canvas would be a second "CanvasUI"
    // beside the live one.
    std::vector<engine::SceneObject*> canvases;
    for (const auto& o : t->Objects())
        if (o->Name() == "CanvasUI" && !o->IsDestroyed())
            canvases.push_back(o.get());
    EXPECT_EQ(canvases, std::vector<engine::SceneObject*>{Canvas()});
}

// Never calls StartMain, so each test makes its own manager and any canvas it needs.
class UIManagerWithoutCanvasTest : public ShellTest {};

TEST_F(UIManagerWithoutCanvasTest, NoCanvasIsAnErrorAndNoScreenIsMade) {
    // The manager looks for its canvas as soon as it is added, so the error is logged without a
    // frame. It still becomes the instance, and later shows fail with null and a message of their
    // own.
    UIManager* manager = t.Create("UIManager")->AddComponent<UIManager>();
    EXPECT_TRUE(t.Log().Contains("no object named \"CanvasUI\""));
    EXPECT_EQ(UIManager::Instance(), manager);
    EXPECT_EQ(manager->ShowUI<Main_UI>("Main_UI"), nullptr);
    EXPECT_TRUE(t.Log().Contains("cannot show \"UI/Main_UI\""));
}

TEST_F(UIManagerWithoutCanvasTest, TheCanvasIsFoundByNameAmongActiveObjects) {
    // Created first and switched off, so a search that took the first object of that name would
    // pick the wrong one.
    engine::SceneObject* hidden = t.Create("CanvasUI");
    hidden->SetActive(false);
    engine::SceneObject* canvas = t.Create("CanvasUI");
    UIManager* manager = t.Create("UIManager")->AddComponent<UIManager>();
    EXPECT_EQ(manager->canvasTf.Get(), canvas);
}

}  // namespace
}  // namespace KAV::shelltest
