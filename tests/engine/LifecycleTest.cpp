// Component lifecycle: which hooks run, when, in what order, and what
// happens when hooks change the scene while the engine walks it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/core/Ref.h"
#include "engine/testing/TestEngine.h"

namespace {

using coretest::ExpectLifecycleGrammar;
using coretest::Hook;
using coretest::Journal;
using coretest::Recorder;
using engine::Ref;
using engine::SceneObject;
using engine::Task;
using engine::TestEngine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Recorder components write a line such as "A.Update" into a journal for each hook, and the tests
// compare those lines with the exact order expected after activating, disabling, moving,
// destroying or stepping. Within a frame the order is physics steps, starts, updates, tasks,
// invocations, late updates and last the deferred destruction. Taking the journal also empties it,
// so each expectation covers what happened since the previous take. A recorder's onHook lets a
// test act from inside a hook, and it runs after the hook's own line is written. The last two
// tests use this to add components in different phases and to try each hook with each kind of
// scene change.
class LifecycleTest : public ::testing::Test {
protected:
    Recorder* Add(SceneObject* o, const std::string& label, bool quiet = false) {
        auto* r = o->AddComponent<Recorder>(label, journal);
        // Set after AddComponent, which on an active object has already run Create and Enable, so
        // those lines are written either way. While the flag is on, Update and LateUpdate leave no
        // lines but Start still does.
        r->quietFrames = quiet;
        return r;
    }

    Journal journal;  // outlives the engine: shutdown hooks write into it
    TestEngine engine;
};

TEST_F(LifecycleTest, AddingToAnActiveObjectRunsCreateAndEnableAtOnceAndStartBeforeTheFirstUpdate) {
    SceneObject* o = engine.Create("O");
    Add(o, "A");
    EXPECT_THAT(journal.Take(), ElementsAre("A.Create", "A.Enable"));
    Add(o, "B");
    EXPECT_THAT(journal.Take(), ElementsAre("B.Create", "B.Enable"));

    engine.Step();
    // The start phase finishes for all waiting components before the first update, so B has
    // started by the time A updates and A may rely on it.
    EXPECT_THAT(journal.Take(), ElementsAre("A.Start", "B.Start", "A.Update", "B.Update",
                                            "A.LateUpdate", "B.LateUpdate"));
    engine.Step();
    EXPECT_THAT(journal.Take(),
                ElementsAre("A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"));
}

TEST_F(LifecycleTest, AddingToAnInactiveObjectRunsNothingUntilItIsActivated) {
    SceneObject* parent = engine.Create("Parent");
    parent->SetActive(false);
    SceneObject* child = engine.Create("Child", parent);
    Add(parent, "P");
    Add(child, "C");
    engine.Step(3);
    EXPECT_THAT(journal.Take(), IsEmpty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The object's own flag stays on under an inactive parent; whether it is active in the
    // hierarchy also depends on its ancestors.
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    // Activation finishes one object before it goes down to the next: the parent is both created
    // and enabled before the child is created.
    EXPECT_THAT(journal.Take(), ElementsAre("P.Create", "P.Enable", "C.Create", "C.Enable"));
    engine.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("P.Start", "C.Start", "P.Update", "C.Update",
                                            "P.LateUpdate", "C.LateUpdate"));
}

TEST_F(LifecycleTest, ADisabledComponentIsCreatedWithItsObjectButEnabledAndStartedOnlyOnceEnabled) {
    SceneObject* o = engine.Create("O");
    o->SetActive(false);
    Recorder* a = Add(o, "A");
    // Done while the object is inactive, so the component reaches its activation already disabled
    // and no Enable or Disable comes before the change under test.
    a->SetEnabled(false);
    o->SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("A.Create"));
    engine.Step(2);
    EXPECT_THAT(journal.Take(), IsEmpty());

    a->SetEnabled(true);
    EXPECT_THAT(journal.Take(), ElementsAre("A.Enable"));
    engine.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));
}

// Enable and Disable follow the combined state of the component's flag and its object's activity,
// and run just when that combination changes. Create and Start belong to the component's whole
// life and are not repeated when it is enabled again.
TEST_F(LifecycleTest, CreateAndStartRunOnceWhileEnableAndDisableFollowEveryChange) {
    SceneObject* o = engine.Create("O");
    Recorder* a = Add(o, "A", /*quiet=*/true);
    engine.Step();
    a->SetEnabled(false);
    a->SetEnabled(true);
    o->SetActive(false);
    o->SetActive(true);
    a->SetEnabled(false);
    // The component is already disabled, so switching its object off changes nothing for it and
    // adds no second Disable.
    o->SetActive(false);
    a->SetEnabled(true);  // the object is inactive: nothing yet
    EXPECT_FALSE(a->IsActiveAndEnabled());
    o->SetActive(true);
    EXPECT_TRUE(a->IsActiveAndEnabled());
    a->quietFrames = false;
    engine.Step();
    EXPECT_THAT(journal.Take(),
                ElementsAre("A.Create", "A.Enable", "A.Start", "A.Disable", "A.Enable", "A.Disable",
                            "A.Enable", "A.Disable", "A.Enable", "A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, AStartNotYetRunWaitsWhileTheComponentIsDisabledAndRunsOnceWhenReEnabled) {
    SceneObject* o = engine.Create("O");
    Recorder* a = Add(o, "A");
    a->SetEnabled(false);
    // These two frames pass without a Start, because one that is still owed is held back while the
    // component is disabled. The toggles that follow do not queue further ones.
    engine.Step(2);
    a->SetEnabled(true);
    a->SetEnabled(false);
    a->SetEnabled(true);
    engine.Step(2);
    EXPECT_THAT(journal.Take(), ElementsAre("A.Create", "A.Enable", "A.Disable", "A.Enable",
                                            "A.Disable", "A.Enable", "A.Start", "A.Update",
                                            "A.LateUpdate", "A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtreeParentsBeforeChildren) {
    SceneObject* root = engine.Create("Root");
    SceneObject* child = engine.Create("Child", root);
    SceneObject* grandchild = engine.Create("Grandchild", child);
    SceneObject* sibling = engine.Create("Sibling", root);
    Add(root, "R1");
    Add(root, "R2");
    Add(child, "C");
    Add(grandchild, "G");
    Add(sibling, "S");
    journal.Take();

    root->SetActive(false);
    // The walk goes depth first: an object's components in the order they were added, then each
    // child with its own subtree. That is why G comes before S, although S sits nearer the root.
    EXPECT_THAT(journal.Take(),
                ElementsAre("R1.Disable", "R2.Disable", "C.Disable", "G.Disable", "S.Disable"));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());

    // A child switched off on its own stays off when its parent comes back.
    child->SetActive(false);
    // The child was already inactive through its parent, so only its own flag changes and no hook
    // runs. That flag is what keeps C and G out of the next activation.
    EXPECT_THAT(journal.Take(), IsEmpty());
    root->SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("R1.Enable", "R2.Enable", "S.Enable"));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    child->SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("C.Enable", "G.Enable"));
}

TEST_F(LifecycleTest, MovingUnderAnInactiveParentDisablesAndMovingBackEnables) {
    SceneObject* off = engine.Create("Off");
    off->SetActive(false);
    SceneObject* on = engine.Create("On");
    SceneObject* o = engine.Create("O", on);
    Add(o, "A");
    journal.Take();
    ASSERT_TRUE(o->SetParent(off));
    EXPECT_THAT(journal.Take(), ElementsAre("A.Disable"));
    // A null parent moves the object to the top level, not back under "On". Nothing inactive is
    // above it there, so it is enabled again.
    ASSERT_TRUE(o->SetParent(nullptr));
    EXPECT_THAT(journal.Take(), ElementsAre("A.Enable"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTheObjectKeepsUpdatingUntilThen) {
    SceneObject* o = engine.Create("O");
    Recorder* a = Add(o, "A");
    Add(o, "B");
    SceneObject* later = engine.Create("Later");
    Add(later, "L");
    Ref<SceneObject> ref(o);
    a->onHook = [&](Recorder& self, Hook hook) {
        // Frame 2 is the second step. The first one gets Start out of the way and its lines are
        // thrown away.
        if (hook == Hook::Update && engine->Clock().frameCount == 2)
            self.GetEngine().Destroy(&self.Object());
        if (hook == Hook::LateUpdate && engine->Clock().frameCount == 2)
            self.journal->Add(ref ? "still there" : "gone");
    };
    engine.Step();
    journal.Take();

    engine.Step();
    // The whole frame runs as usual for the doomed object, including B, which updates after the
    // destruction was asked for. At the end both components are disabled before either is
    // destroyed, so a Destroy hook finds its siblings disabled but not yet gone.
    EXPECT_THAT(journal.Take(), ElementsAre("A.Update", "B.Update", "L.Update", "A.LateUpdate",
                                            "still there", "B.LateUpdate", "L.LateUpdate",
                                            "A.Disable", "B.Disable", "A.Destroy", "B.Destroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine->Find("O"), nullptr);
    engine.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("L.Update", "L.LateUpdate"));
}

TEST_F(LifecycleTest, AnObjectDestroyedBetweenFramesIsStillFoundUntilTheNextFrameEnds) {
    SceneObject* o = engine.Create("O");
    Ref<SceneObject> ref(o);
    // Asked for outside a frame, the destruction waits for the end of the next one, so references
    // and lookups by name still reach the object until then.
    engine->Destroy(o);
    EXPECT_TRUE(ref);
    EXPECT_EQ(engine->Find("O"), o);
    engine.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine->Find("O"), nullptr);
    EXPECT_TRUE(engine->Objects().empty());
}

TEST_F(LifecycleTest, DestroyHooksCanDestroyMoreObjectsAndThoseGoInTheSameFrame) {
    SceneObject* x = engine.Create("X");
    SceneObject* y = engine.Create("Y");
    SceneObject* z = engine.Create("Z", y);
    Recorder* a = Add(x, "A", true);
    Add(y, "B", true);
    Add(z, "C", true);
    // The hook asks for y while x is being destroyed. The end-of-frame work must therefore go on
    // until no request is left, rather than handle just those present when it began.
    a->onHook = [y](Recorder& self, Hook hook) {
        if (hook == Hook::Destroy)
            self.GetEngine().Destroy(y);
    };
    Ref<SceneObject> refY(y), refZ(z);
    engine.Step();
    journal.Take();

    engine->Destroy(x);
    engine.Step();
    // y takes its child along: the whole subtree is disabled first, then destroyed with the parent
    // ahead of the child.
    EXPECT_THAT(journal.Take(), ElementsAre("A.Disable", "A.Destroy", "B.Disable", "C.Disable",
                                            "B.Destroy", "C.Destroy"));
    EXPECT_FALSE(refY);
    EXPECT_FALSE(refZ);
    EXPECT_TRUE(engine->Objects().empty());
}

TEST_F(LifecycleTest, DestroyRunsNoHooksForAComponentThatWasNeverCreated) {
    SceneObject* o = engine.Create("O");
    o->SetActive(false);
    Recorder* a = Add(o, "A");
    Ref<Recorder> ref(a);
    engine->Destroy(o);
    engine.Step();
    // Disable and Destroy answer an earlier Enable and Create. This component never had those, so
    // it goes silently, though it is still removed and the reference to it empties.
    EXPECT_THAT(journal.Take(), IsEmpty());
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObjectAndTheOtherComponents) {
    SceneObject* o = engine.Create("O");
    Recorder* a = Add(o, "A");
    Recorder* b = Add(o, "B");
    engine.Step();
    journal.Take();
    Ref<Recorder> refA(a);
    engine->Destroy(a);
    EXPECT_EQ(o->GetComponent<Recorder>(), a);  // still there until the frame ends

    engine.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                                            "A.Disable", "A.Destroy"));
    EXPECT_FALSE(refA);
    // The lookup returns the first component of the type, which was A while it lived and is B once
    // A has gone.
    EXPECT_EQ(o->GetComponent<Recorder>(), b);
    EXPECT_EQ(o->Components().size(), 1u);
    engine.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("B.Update", "B.LateUpdate"));
}

TEST_F(LifecycleTest, TimedDestroyCountsGameTime) {
    SceneObject* slow = engine.Create("Slow");
    SceneObject* frozen = engine.Create("Frozen");
    Ref<SceneObject> slowRef(slow), frozenRef(frozen);

    engine->SetTimeScale(0.5);
    // At half speed each frame adds 1/120 s of game time, so 59 frames fall just short of 0.5 s
    // and the 60th reaches it.
    engine->Destroy(slow, 0.5);  // one real second at half speed
    engine.Step(59);
    EXPECT_TRUE(slowRef);
    engine.Step();
    EXPECT_FALSE(slowRef);

    engine->SetTimeScale(0.0);
    engine->Destroy(frozen, 0.1);
    // With the time scale at zero these frames add no game time. The whole 0.1 s is still to run
    // afterwards, which takes six frames at full speed.
    engine.Step(120);
    EXPECT_TRUE(frozenRef);
    engine->SetTimeScale(1.0);
    engine.Step(5);
    EXPECT_TRUE(frozenRef);
    engine.Step();
    EXPECT_FALSE(frozenRef);
}

TEST_F(LifecycleTest, ATimedDestroyOfAnObjectAlreadyGoneDoesNothing) {
    SceneObject* o = engine.Create("O");
    engine->Destroy(o, 0.1);
    // The object goes at the end of the next frame while the timed request from the line above is
    // still waiting for its sixth.
    engine->Destroy(o);
    engine.Step();
    SceneObject* next = engine.Create("Next");  // may reuse the memory or the tracking slot
    Ref<SceneObject> nextRef(next);
    // Twenty frames carry the clock well past the moment the old request comes due. If it were
    // tied to an address or a slot rather than to the object itself, it would take the new object
    // with it.
    engine.Step(20);
    EXPECT_TRUE(nextRef);
}

TEST_F(LifecycleTest, LateUpdateRunsAfterUpdatesTasksAndInvocations) {
    SceneObject* o = engine.Create("O");
    Recorder* a = Add(o, "A");
    a->onHook = [](Recorder& self, Hook hook) {
        if (hook != Hook::Start)
            return;
        // The journal is passed as a parameter because a coroutine keeps copies of its parameters
        // but not of a lambda's captures. The lambda is a temporary that is gone after this
        // statement, so a captured journal would be dangling when the task resumes.
        self.StartTask([](Journal* j) -> Task {
            while (true) {
                co_await engine::NextFrame();
                j->Add("task");
            }
        }(self.journal));
        self.InvokeRepeating("tick", 0.0, 1.0 / 60.0, [j = self.journal] { j->Add("invoke"); });
    };
    // Start runs in this frame and sets up the task and the repeating call. Its lines are dropped
    // so that the next frame shows one full round of each phase.
    engine.Step();
    journal.Take();
    engine.Step();
    EXPECT_THAT(journal.Take(), ElementsAre("A.Update", "task", "invoke", "A.LateUpdate"));
}

TEST_F(LifecycleTest, OnCreateThatDeactivatesItsOwnObjectLeavesTheComponentCreatedButNotEnabled) {
    SceneObject* o = engine.Create("O");
    // The object starts inactive so that onHook is in place before Create runs; on an active
    // object AddComponent would have run it already.
    o->SetActive(false);
    Recorder* a = Add(o, "A");
    a->onHook = [](Recorder& self, Hook hook) {
        if (hook == Hook::Create)
            self.Object().SetActive(false);
    };
    o->SetActive(true);
    engine.Step();
    // Activity is checked again after Create, so Enable is skipped. Having never been enabled, the
    // component gets no Disable for the deactivation either, and no Start.
    EXPECT_THAT(journal.Take(), ElementsAre("A.Create"));
    EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheFixedRateOfGameTime) {
    SceneObject* o = engine.Create("O");
    Add(o, "A")->recordPhysics = true;
    engine.Step();
    journal.Take();
    // Returns the physics steps of the next frames and empties the journal, so that each count
    // starts from zero.
    const auto stepsIn = [&](int frames) {
        engine.Step(frames);
        const int n = journal.Count("A.PhysicsStep");
        journal.Take();
        return n;
    };
    // Sixty frames of 1/60 s make one second of game time, worth 50 steps of 0.02 s. At half speed
    // the same second takes 120 frames.
    EXPECT_EQ(stepsIn(60), 50);  // 50 Hz of game time
    engine->SetTimeScale(0.5);
    EXPECT_EQ(stepsIn(120), 50);
    engine->SetTimeScale(0.0);
    EXPECT_EQ(stepsIn(60), 0);
    engine->SetTimeScale(1.0);
    // A long hitch catches up only a few steps instead of digging a hole.
    engine.SetFrameTime(1.0);
    // One second in a single frame would owe 50 steps; the engine may run eight at most. Without
    // such a limit, slow steps would make the next frame longer still and owe even more.
    EXPECT_LE(stepsIn(1), 8);
}

TEST_F(LifecycleTest, ShutdownDisablesAndDestroysEveryLiveObjectIncludingOnesMadeByDestroyHooks) {
    Journal shutdown;
    {
        // Held by pointer inside its own scope, so the engine is torn down at the closing brace
        // while the journal is still there to receive the shutdown lines.
        auto owned = std::make_unique<TestEngine>();
        SceneObject* root = (*owned)->CreateObject("Root");
        SceneObject* child = (*owned)->CreateObject("Child", root);
        SceneObject* off = (*owned)->CreateObject("Off");
        off->SetActive(false);
        root->AddComponent<Recorder>("R", shutdown);
        child->AddComponent<Recorder>("C", shutdown)->onHook = [&shutdown](Recorder& self,
                                                                           Hook hook) {
            if (hook != Hook::Destroy)
                return;
            // Made while the engine is already shutting down, so the teardown has to look for live
            // objects again after the hooks have run.
            SceneObject* late = self.GetEngine().CreateObject("Late");
            late->AddComponent<Recorder>("L", shutdown);
        };
        off->AddComponent<Recorder>("Never", shutdown);
        owned->Step();
        for (auto* r : {root->GetComponent<Recorder>(), child->GetComponent<Recorder>()})
            r->quietFrames = true;
        shutdown.Take();
    }
    // The late object gets Create and Enable at once and then its matching Disable and Destroy,
    // but no Start, since no frame runs any more. The recorder on the inactive object was never
    // created and leaves no line.
    EXPECT_THAT(shutdown.Take(), ElementsAre("R.Disable", "C.Disable", "R.Destroy", "C.Destroy",
                                             "L.Create", "L.Enable", "L.Disable", "L.Destroy"));
}

// Takes the function by value, so the coroutine holds its own copy across the suspension and does
// not depend on the caller's.
Task CallNextFrame(std::function<void()> f) {
    co_await engine::NextFrame();
    f();
}

// Where a component gets added from. It is created and enabled at once and
// starts in the next start phase: the same frame when added before that phase
// (a physics step), the next frame when added in it or after it.
struct AddedDuringCase {
    enum class Via { Hook, Task, Invocation };
    const char* where;
    Hook trigger;  // the spawner's hook that adds it, or starts the task or invocation that does
    Via via;
    // True just for the physics step, which comes before the start phase of its frame. The other
    // places lie in that phase or after it.
    bool startsInTheSameFrame;
};

TEST(LifecycleAddedDuringAFrame,
     AComponentAddedInAnyPhaseIsCreatedAtOnceAndStartsInTheNextStartPhase) {
    using Via = AddedDuringCase::Via;
    const std::vector<AddedDuringCase> cases = {
        {"start", Hook::Start, Via::Hook, false},
        {"update", Hook::Update, Via::Hook, false},
        {"late update", Hook::LateUpdate, Via::Hook, false},
        {"physics step", Hook::PhysicsStep, Via::Hook, true},
        {"a task", Hook::Start, Via::Task, false},
        {"an invocation", Hook::Start, Via::Invocation, false},
    };
    for (const AddedDuringCase& c : cases) {
        SCOPED_TRACE(c.where);
        Journal journal;
        TestEngine engine;
        Recorder* spawner = engine.Create("Spawner")->AddComponent<Recorder>("S", journal);
        spawner->quietFrames = true;
        bool spawned = false;
        const std::function<void()> spawn = [&] {
            // Hooks such as Update fire again in later frames; without this guard each would add
            // another component.
            if (spawned)
                return;
            spawned = true;
            engine.Create("New")->AddComponent<Recorder>("N", journal);
            // Written after AddComponent returns, so its place behind N.Enable shows that creation
            // and enabling happen inside that call.
            journal.Add("spawned");
        };
        spawner->onHook = [&](Recorder& self, Hook h) {
            // The hook refers to spawn, which is declared after the engine and so is gone before
            // the engine's teardown runs Disable and Destroy on the spawner. No case is triggered
            // by those two, so the check returns first; a case that was would need spawn to
            // outlive the engine.
            if (h != c.trigger)
                return;
            switch (c.via) {
                case Via::Hook:
                    spawn();
                    break;
                case Via::Task:
                    // The task waits for the next frame and resumes in its task phase, which is
                    // past that frame's starts.
                    self.StartTask(CallNextFrame(spawn));
                    break;
                case Via::Invocation:
                    self.Invoke("spawn", 0.0, spawn);
                    break;
            }
        };
        // A loop, because not every case adds its component in the first frame. One frame lasts
        // 1/60 s, less than the 0.02 s of a physics step, so that case needs a second frame.
        for (int frame = 0; frame < 10 && !spawned; ++frame) {
            // Emptied before each frame, so that after the loop the journal holds just the frame
            // in which the component was added.
            journal.Take();
            engine.Step();
        }
        ASSERT_TRUE(spawned);
        std::vector<std::string> lines = journal.Take();
        // Removes the spawner's own lines. The "spawned" marker has a small s and no dot, so it
        // stays.
        std::erase_if(lines, [](const std::string& l) { return l.starts_with("S."); });
        if (c.startsInTheSameFrame) {
            EXPECT_THAT(lines, ElementsAre("N.Create", "N.Enable", "spawned", "N.Start", "N.Update",
                                           "N.LateUpdate"));
            continue;
        }
        // No update or late update here either: a component that has not started is left out of
        // the rest of the frame it was added in.
        EXPECT_THAT(lines, ElementsAre("N.Create", "N.Enable", "spawned"));
        engine.Step();
        lines = journal.Take();
        std::erase_if(lines, [](const std::string& l) { return l.starts_with("S."); });
        EXPECT_THAT(lines, ElementsAre("N.Start", "N.Update", "N.LateUpdate"));
    }
}

// A hook changing the scene from inside: every hook of every component must
// still follow the lifecycle, whatever the hook and whatever the change.
enum class Change {
    CreateObject,
    CreateChildObject,
    AddComponentToOwnObject,
    DestroyOwnObject,
    DeactivateOwnObject,
    DestroyOwnComponent,
    FlickerOtherComponent,  // disable then enable again
    FlickerOtherObject,     // deactivate then activate again
    DestroyOtherObject,
    DestroyOtherComponent,
};

const char* ChangeName(Change c) {
    // Without a default branch a compiler can warn when a new Change has no name here; the
    // question mark after the switch covers a value outside the enum.
    switch (c) {
        case Change::CreateObject:
            return "create an object";
        case Change::CreateChildObject:
            return "create a child of its own object";
        case Change::AddComponentToOwnObject:
            return "add a component to its own object";
        case Change::DestroyOwnObject:
            return "destroy its own object";
        case Change::DeactivateOwnObject:
            return "deactivate its own object";
        case Change::DestroyOwnComponent:
            return "destroy itself";
        case Change::FlickerOtherComponent:
            return "disable and enable another component";
        case Change::FlickerOtherObject:
            return "deactivate and activate another object";
        case Change::DestroyOtherObject:
            return "destroy another object";
        case Change::DestroyOtherComponent:
            return "destroy another component";
    }
    return "?";
}

// Runs 160 combinations, 8 hooks by 10 changes by 2 places for the other component, each in a
// fresh engine. It does not spell out the lines expected for each one but checks the finished
// journal against the general lifecycle rules.
TEST(LifecycleChangesFromHooks, ChangingTheSceneFromInsideAnyHookKeepsEveryLifecycleInOrder) {
    const Hook hooks[] = {Hook::Create,     Hook::Enable,      Hook::Start,   Hook::Update,
                          Hook::LateUpdate, Hook::PhysicsStep, Hook::Disable, Hook::Destroy};
    // Listed by hand, so a new Change is tested only once it is added here as well as to the enum
    // and the switch in the hook.
    const Change changes[] = {
        Change::CreateObject,          Change::CreateChildObject,   Change::AddComponentToOwnObject,
        Change::DestroyOwnObject,      Change::DeactivateOwnObject, Change::DestroyOwnComponent,
        Change::FlickerOtherComponent, Change::FlickerOtherObject,  Change::DestroyOtherObject,
        Change::DestroyOtherComponent,
    };
    for (Hook hook : hooks)
        for (Change change : changes)
            for (bool otherInSubtree : {false, true}) {
                SCOPED_TRACE(
                    std::string("in ") + coretest::HookName(hook) + ": " + ChangeName(change) +
                    (otherInSubtree ? " (the other is its child)" : " (the other is elsewhere)"));
                // The journal and the counter live outside the engine's scope, because hooks still
                // write to both during shutdown.
                Journal journal;
                int fired = 0;
                {
                    TestEngine engine;
                    SceneObject* x = engine.Create("X");
                    SceneObject* child = engine.Create("Child", x);
                    SceneObject* y = engine.Create("Y");
                    // As a child of the actor's object, the other component shares its activation
                    // and destruction, so the change can hit something the engine is walking at
                    // that moment. On y it is independent of that walk.
                    Recorder* other =
                        (otherInSubtree ? child : y)->AddComponent<Recorder>("Other", journal);
                    child->AddComponent<Recorder>("Child", journal);
                    y->AddComponent<Recorder>("Y", journal);
                    // The actor comes last so that its creation hooks see the others.
                    x->SetActive(false);
                    // Added to an inactive object, so Create and Enable wait until onHook is set
                    // and can be the hook under test.
                    Recorder* actor = x->AddComponent<Recorder>("Actor", journal);
                    for (Recorder* r : {other, actor})
                        r->recordPhysics = true;
                    // A reference and not a pointer, since the other component may be gone by the
                    // time the hook runs; the changes that need it are skipped then.
                    Ref<Recorder> otherRef(other);
                    actor->onHook = [&, hook, change, otherRef](Recorder& self, Hook h) {
                        // The change can set off the same hook again, at once or in a later frame.
                        // Acting on the first call alone keeps it from recursing or from adding
                        // objects frame after frame.
                        if (h != hook || fired > 0)
                            return;
                        // Counted before the change is made, so that a nested call from inside it
                        // already meets the guard above.
                        ++fired;
                        engine::Engine& e = self.GetEngine();
                        Recorder* o = otherRef.Get();
                        switch (change) {
                            case Change::CreateObject:
                                e.CreateObject("New")->AddComponent<Recorder>("New", journal);
                                break;
                            case Change::CreateChildObject:
                                e.CreateObject("New child", &self.Object())
                                    ->AddComponent<Recorder>("New child", journal);
                                break;
                            case Change::AddComponentToOwnObject:
                                self.Object().AddComponent<Recorder>("Added", journal);
                                break;
                            case Change::DestroyOwnObject:
                                e.Destroy(&self.Object());
                                break;
                            case Change::DeactivateOwnObject:
                                self.Object().SetActive(false);
                                break;
                            case Change::DestroyOwnComponent:
                                e.Destroy(&self);
                                break;
                            case Change::FlickerOtherComponent:
                                if (o) {
                                    o->SetEnabled(false);
                                    o->SetEnabled(true);
                                }
                                break;
                            case Change::FlickerOtherObject:
                                if (o) {
                                    o->Object().SetActive(false);
                                    o->Object().SetActive(true);
                                }
                                break;
                            case Change::DestroyOtherObject:
                                if (o)
                                    e.Destroy(&o->Object());
                                break;
                            case Change::DestroyOtherComponent:
                                if (o)
                                    e.Destroy(o);
                                break;
                        }
                    };
                    Ref<SceneObject> xRef(x);
                    x->SetActive(true);
                    // Three frames cover Start, Update and LateUpdate, and their 0.05 s of game
                    // time is enough for a physics step of 0.02 s.
                    engine.Step(3);
                    // The change may have destroyed the object by now. If it is still there,
                    // switching it off and on brings out Disable and a further Enable.
                    if (xRef)
                        xRef->SetActive(false);
                    if (xRef)
                        xRef->SetActive(true);
                    engine.Step(2);
                    engine->Destroy(xRef.Get());
                    // The destruction is carried out at the end of the first of these frames,
                    // which is where the Destroy hook gets its turn. The second gives whatever the
                    // hooks left behind another full frame.
                    engine.Step(2);
                }  // shutdown destroys whatever is left
                // Shows that the hook under test was really reached; without it, a combination
                // that changed nothing would pass unnoticed.
                EXPECT_EQ(fired, 1);
                // Checked after the engine is gone, so the journal also holds the shutdown lines
                // and each component's life can be followed to its end.
                ExpectLifecycleGrammar(journal.lines);
            }
}

}  // namespace
