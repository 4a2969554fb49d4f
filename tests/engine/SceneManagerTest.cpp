// Scene switching: the manifest, asynchronous loads with held activation,
// and what survives a switch.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestEngine.h"

namespace {

using coretest::Journal;
using coretest::Recorder;
using engine::Component;
using engine::Engine;
using engine::NextFrame;
using engine::Ref;
using engine::SceneLoadOperation;
using engine::SceneManager;
using engine::SceneObject;
using engine::Task;
using engine::TestEngine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Has no behaviour; it gives a task a component to belong to, so the task's life follows that of
// the object.
class Loader : public Component {};

// Each test starts with four scenes in the manifest and none loaded: two that build, one whose
// builder fails and one that names a file instead of a builder. Recorders write their hooks to the
// journal, which tests compare in exact order.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Menu: a root and a child; the root's label is set after it is added,
        // as loading an authored object sets its fields.
        scenes().Manifest().Add({0, "Menu", "", [this](Engine& e) {
                                     SceneObject* root = e.CreateObject("MenuRoot");
                                     // The label starts as "unset" and is corrected last. If hooks
                                     // ran inside AddComponent, the journal would show
                                     // "unset.Create" instead of "Menu.Create".
                                     Recorder* r = root->AddComponent<Recorder>("unset", journal);
                                     // Keeps per-frame entries out of the journal, so a test can
                                     // step many frames with the menu loaded and still expect it
                                     // to be empty.
                                     r->quietFrames = true;
                                     e.CreateObject("MenuChild", root)
                                         ->AddComponent<Recorder>("MenuChild", journal)
                                         ->quietFrames = true;
                                     r->label = "Menu";
                                     return true;
                                 }});
        scenes().Manifest().Add(
            {1, "Stage", "", [this](Engine& e) {
                 // Not quiet, so the first frame of this scene shows up as Start, Update and
                 // LateUpdate.
                 e.CreateObject("StageRoot")->AddComponent<Recorder>("Stage", journal);
                 return true;
             }});
        scenes().Manifest().Add({2, "Broken", "", [](Engine& e) {
                                     // An object is left behind before the builder returns false,
                                     // so the failure comes from a scene that is already partly
                                     // built.
                                     e.CreateObject("Half");
                                     return false;
                                 }});
        // With no builder, the scene depends on a loader for its file, and this fixture registers
        // none.
        scenes().Manifest().Add({3, "Authored", "Scenes/Authored.json", nullptr});
    }

    SceneManager& scenes() { return engine->Scenes(); }

    // Declared before the engine and so destroyed after it: recorders still alive when the engine
    // goes down need a journal to write to.
    Journal journal;
    // The arrow reaches the engine itself; the dot reaches the test helpers such as Step, Create
    // and Log.
    TestEngine engine;
};

TEST_F(SceneManagerTest, LoadNowBuildsTheSceneAndRunsCreationHooksOnceEveryObjectHasItsFields) {
    // Works without a Step: the scene is built and its Create and Enable hooks have run when the
    // call returns, while Start waits for a frame.
    ASSERT_TRUE(scenes().LoadNow(0));
    EXPECT_TRUE(scenes().IsLoaded(0));
    EXPECT_FALSE(scenes().IsLoaded(1));
    EXPECT_EQ(scenes().ActiveBuildIndex(), 0);
    EXPECT_EQ(scenes().ActiveName(), "Menu");
    EXPECT_THAT(journal.Take(),
                ElementsAre("Menu.Create", "Menu.Enable", "MenuChild.Create", "MenuChild.Enable"));
    EXPECT_NE(engine->Find("MenuRoot"), nullptr);
    EXPECT_EQ(engine->Find("MenuRoot")->Scene(), 0);
}

TEST_F(SceneManagerTest,
       ALoadClimbsToNinetyPercentHoldsThereWhileActivationIsHeldThenReplacesTheScene) {
    ASSERT_TRUE(scenes().LoadNow(0));
    engine.Step();
    // Take also empties the journal, so what is read later comes from the load alone.
    journal.Take();
    // A Ref turns false once its object is destroyed, where a plain pointer would be left
    // dangling.
    Ref<SceneObject> menu(engine->Find("MenuRoot"));

    std::shared_ptr<SceneLoadOperation> op = scenes().LoadAsync(1);
    ASSERT_NE(op, nullptr);
    // Set before the first Step, since a load that is ready activates by itself unless it is held.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->Progress(), 0.0f);
    float last = 0.0f;
    // Progress has to rise in every preparing frame, starting from 0, and stand at 0.9 after the
    // last one.
    for (int frame = 0; frame < SceneManager::kPrepareFrames; ++frame) {
        engine.Step();
        EXPECT_GT(op->Progress(), last);
        last = op->Progress();
    }
    EXPECT_FLOAT_EQ(last, 0.9f);
    engine.Step(30);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    // The check above tolerates a value a few rounding steps below 0.9f; this one does not, and a
    // caller's comparison would not either.
    EXPECT_GE(op->Progress(), 0.9f);  // callers wait for progress >= 0.9
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(scenes().IsLoaded(0));
    EXPECT_TRUE(menu);
    EXPECT_THAT(journal.Take(), IsEmpty());

    op->allowSceneActivation = true;
    // One Step is enough to remove the old scene, build the new one and run its first frame. The
    // old tree gets its Disable hooks before its first Destroy.
    engine.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_TRUE(scenes().IsLoaded(1));
    EXPECT_FALSE(scenes().IsLoaded(0));
    EXPECT_FALSE(menu);
    // The old scene leaves with its hooks; the new one starts in the same frame.
    EXPECT_THAT(journal.Take(), ElementsAre("Menu.Disable", "MenuChild.Disable", "Menu.Destroy",
                                            "MenuChild.Destroy", "Stage.Create", "Stage.Enable",
                                            "Stage.Start", "Stage.Update", "Stage.LateUpdate"));
}

TEST_F(SceneManagerTest, KeptObjectsAndHiddenOnesSurviveASwitchAndEverythingElseIsDestroyed) {
    ASSERT_TRUE(scenes().LoadNow(0));
    SceneObject* keeper = engine.Create("Keeper");
    SceneObject* keptChild = engine.Create("KeptChild", keeper);
    // Called on the child, yet it is the parent's Scene() that is checked below.
    keptChild->KeepAcrossScenes();  // survival belongs to the whole tree
    SceneObject* hidden = engine.Create("Hidden");
    // Never marked as kept: being hidden is enough to survive.
    hidden->SetHidden(true);
    // Made outside a scene builder, but neither kept nor hidden, so the switch takes it. Its hooks
    // follow those of the whole menu tree.
    SceneObject* plain = engine.Create("Plain");
    plain->AddComponent<Recorder>("Plain", journal)->quietFrames = true;
    Ref<SceneObject> keeperRef(keeper), childRef(keptChild), hiddenRef(hidden), plainRef(plain);
    EXPECT_EQ(keeper->Scene(), engine::kPersistentScene);
    engine.Step();
    journal.Take();

    ASSERT_TRUE(scenes().LoadNow(1));
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(hiddenRef);
    EXPECT_FALSE(plainRef);
    EXPECT_EQ(engine->Find("MenuRoot"), nullptr);
    EXPECT_NE(engine->Find("StageRoot"), nullptr);
    EXPECT_THAT(journal.Take(), ElementsAre("Menu.Disable", "MenuChild.Disable", "Menu.Destroy",
                                            "MenuChild.Destroy", "Plain.Disable", "Plain.Destroy",
                                            "Stage.Create", "Stage.Enable"));
    // Gives any postponed destruction a frame in which to show itself.
    engine.Step();
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(engine->Find("StageRoot")->Scene(), 1);
}

TEST_F(SceneManagerTest, AnUnknownSceneGivesNoOperationAndAnErrorLineAndLeavesTheSceneAlone) {
    ASSERT_TRUE(scenes().LoadNow(0));
    EXPECT_EQ(scenes().LoadAsync(42), nullptr);
    EXPECT_TRUE(engine.Log().Contains("no scene with build index 42"));
    EXPECT_EQ(scenes().LoadAsync("Nowhere"), nullptr);
    EXPECT_TRUE(engine.Log().Contains("Nowhere"));
    EXPECT_FALSE(scenes().LoadNow(-1));
    // Shows that the refused requests left nothing queued that would switch the scene later.
    engine.Step(5);
    EXPECT_TRUE(scenes().IsLoaded(0));
    EXPECT_NE(engine->Find("MenuRoot"), nullptr);
}

TEST_F(SceneManagerTest, ASceneThatCannotBeBuiltFinishesItsOperationAsFailedWithAnErrorLine) {
    // The two fail differently, one by a builder returning false and the other for want of a file
    // loader, but they must end alike.
    for (const char* name : {"Broken", "Authored"}) {
        SCOPED_TRACE(name);
        // Otherwise the error line of the first scene would hide a missing one for the second.
        engine.Log().Clear();
        std::shared_ptr<SceneLoadOperation> op = scenes().LoadAsync(name);
        ASSERT_NE(op, nullptr);
        // The limit makes a stuck load fail the test instead of hanging it. A failed load still
        // becomes done, so those waiting for it are released.
        EXPECT_TRUE(engine.StepUntil([&] { return op->IsDone(); }, 1.0));
        EXPECT_TRUE(op->Failed());
        EXPECT_TRUE(engine.Log().Contains("could not be built"));
    }
    EXPECT_TRUE(engine.Log().Contains("no loader for scene file \"Scenes/Authored.json\""));
}

TEST_F(SceneManagerTest, LoadsQueuedTogetherRunOneAfterAnother) {
    auto stage = scenes().LoadAsync("Stage");
    auto menu = scenes().LoadAsync(0);
    EXPECT_TRUE(engine.StepUntil([&] { return stage->IsDone(); }, 1.0));
    EXPECT_TRUE(scenes().IsLoaded(1));
    // StepUntil stops in the first frame that finds the stage loaded. The menu load is still at 0
    // there, so waiting in the queue earns no progress.
    EXPECT_FALSE(menu->IsDone());
    EXPECT_EQ(menu->Progress(), 0.0f);
    EXPECT_TRUE(engine.StepUntil([&] { return menu->IsDone(); }, 1.0));
    EXPECT_TRUE(scenes().IsLoaded(0));
    EXPECT_EQ(engine->Find("StageRoot"), nullptr);
}

// Reports the end of a task however it comes. Destroying a suspended coroutine also destroys its
// locals, so the destructor runs even when the code after co_await never does.
struct Waiter {
    std::vector<std::string>* lines;
    const char* name;
    ~Waiter() { lines->push_back(std::string(name) + " ended"); }
};

// The operation is passed by value so that the coroutine's frame keeps it alive while suspended.
// The lines are reached by pointer and must outlive the task.
Task AwaitLoad(std::vector<std::string>* lines, const char* name,
               std::shared_ptr<SceneLoadOperation> op) {
    Waiter w{lines, name};
    co_await engine::WaitFor(op);
    // Tells whether the task resumed after the new scene was built or in the gap before it.
    const bool built = Engine::Current().Find("StageRoot") != nullptr;
    lines->push_back(std::string(name) + " resumed in frame " +
                     std::to_string(engine::Time::FrameCount()) +
                     (built ? " with the new scene" : " without the new scene"));
}

TEST_F(SceneManagerTest,
       ATaskWaitingForALoadResumesInTheFrameOfActivationUnlessTheSwitchTookItsObject) {
    ASSERT_TRUE(scenes().LoadNow(0));
    SceneObject* persistent = engine.Create("Loading screen");
    persistent->KeepAcrossScenes();
    Loader* keeper = persistent->AddComponent<Loader>();
    // Sits on an object of the menu scene, so the switch destroys it together with its task.
    Loader* local = engine->Find("MenuRoot")->AddComponent<Loader>();
    std::vector<std::string> lines;

    auto op = scenes().LoadAsync(1);
    keeper->StartTask(AwaitLoad(&lines, "keeper", op));
    local->StartTask(AwaitLoad(&lines, "local", op));
    engine.Step(SceneManager::kPrepareFrames + 2);
    // "local ended" stands first and has no "resumed" line before it: the old scene's tasks are
    // dropped before waiting ones resume. The literal frame 4 depends on kPrepareFrames and moves
    // with it.
    EXPECT_THAT(lines, ElementsAre("local ended", "keeper resumed in frame 4 with the new scene",
                                   "keeper ended"));
}

}  // namespace
