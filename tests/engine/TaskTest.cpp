// Stepped tasks: when they run, what their waits count, how they end, and
// that ending one always runs its locals' destructors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/testing/TestEngine.h"

namespace {

using engine::Component;
using engine::NextFrame;
using engine::Ref;
using engine::SceneObject;
using engine::Task;
using engine::TaskHandle;
using engine::TestEngine;
using engine::WaitFor;
using engine::WaitGameSeconds;
using engine::WaitRealSeconds;
using engine::WaitUntil;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Coroutine bodies write labelled lines into a Probe, each stamped with the current frame, and the
// tests compare those lines with the exact sequence they expect. A task starts through an Owner
// component, runs at once to its first wait and is then resumed by engine steps. A Guard local in
// most bodies adds a line when the coroutine's frame is destroyed, so the end of a task is visible
// as well. One table covers the waits and the ways to end; the later tests cover handles, start
// order, hooks and shutdown. The Probe has to outlive the engine, because the engine may still
// destroy waiting tasks that write to it.
class Owner : public Component {};

class FakeOperation : public engine::AsyncOperation {
public:
    // Completion is whatever the test last set, so a case picks the frame in which the wait may
    // end.
    bool IsDone() const override { return done; }
    bool done = false;
};

// What the task bodies write to and read from. Every line carries the frame
// it was written in: "b@30".
struct Probe {
    std::vector<std::string> lines;
    bool flag = false;
    std::shared_ptr<FakeOperation> op = std::make_shared<FakeOperation>();
    Owner* owner = nullptr;
    // Kept here so that a body can stop its own task; it is filled only after StartTask returns.
    TaskHandle handle;

    void Add(const std::string& what) {
        lines.push_back(what + "@" + std::to_string(engine::Time::FrameCount()));
    }
};

// A local whose destructor shows when the task's frame goes away.
struct Guard {
    Probe* probe;
    const char* label;
    // Runs both when the body reaches its end and when a suspended task is destroyed, so one label
    // serves for either ending.
    ~Guard() { probe->Add(label); }
};

Task TwoSteps(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await NextFrame();
    p->Add("b");
    co_await NextFrame();
    p->Add("c");
}

// With a scale of 1 the wait ends in frame 30. At 0.5 each frame adds half as much game time, so
// it ends in frame 60, and at 0 it does not end.
Task GameHalfSecond(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await WaitGameSeconds(0.5);
    p->Add("b");
}

Task RealHalfSecond(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await WaitRealSeconds(0.5);
    p->Add("b");
}

// A wait of zero still suspends: "b" is written in frame 1, not in frame 0.
Task ZeroSeconds(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await WaitGameSeconds(0.0);
    p->Add("b");
}

Task UntilFlag(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await WaitUntil([p] {
        // Logging inside the predicate makes the number and timing of the checks part of the
        // expected lines.
        p->Add("poll");
        return p->flag;
    });
    p->Add("b");
}

Task ForOperation(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await WaitFor(p->op);
    p->Add("b");
}

// Its guard has a label of its own so the table can show that the nested frame is destroyed before
// the parent's.
Task Child(Probe* p) {
    Guard g{p, "~child"};
    p->Add("child");
    co_await NextFrame();
    co_await NextFrame();
    p->Add("child end");
}

Task Parent(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await Child(p);
    p->Add("b");
    co_await NextFrame();
    p->Add("c");
}

// Has no way out of its own, so a "~" line proves that something outside ended it.
Task Forever(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    while (true) {
        co_await NextFrame();
        p->Add("tick");
    }
}

Task StopsItself(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    co_await NextFrame();
    p->owner->StopTask(p->handle);
    // Still written after the stop, because a running body cannot be destroyed under its own feet;
    // the task goes away at the next wait, and "never" is not reached.
    p->Add("stopped");
    co_await NextFrame();
    p->Add("never");
}

Task NoWait(Probe* p) {
    Guard g{p, "~"};
    p->Add("a");
    // This is what makes the function a coroutine at all; without it there would be no task to
    // return.
    co_return;
}

// What the test does to the task, or its owner, after a given frame.
enum class Act {
    Nothing,
    StopByHandle,
    DeactivateParent,
    DestroyOwnObject,
    SetFlag,
    FinishOperation
};

struct TaskCase {
    const char* name;
    Task (*body)(Probe*);
    double timeScale;
    Act act;
    // A negative value performs the act before the task is started, which is how the already
    // finished operation is set up.
    int actAfterFrame;  // 0: before the first frame
    // Runs past the last expected line where the task has ended, so that anything written too late
    // would fail the comparison.
    int frames;
    std::vector<std::string> expected;
    bool runningAtEnd;
};

TEST(TaskSemantics, EachTaskRunsWaitsAndEndsAsItsCaseSays) {
    const std::vector<TaskCase> cases = {
        {"runs to its first wait at once, then one step per frame",
         TwoSteps,
         1.0,
         Act::Nothing,
         0,
         4,
         {"a@0", "b@1", "c@2", "~@2"},
         false},
        {"game-time wait at normal speed",
         GameHalfSecond,
         1.0,
         Act::Nothing,
         0,
         40,
         {"a@0", "b@30", "~@30"},
         false},
        {"game-time wait at half speed",
         GameHalfSecond,
         0.5,
         Act::Nothing,
         0,
         80,
         {"a@0", "b@60", "~@60"},
         false},
        {"game-time wait frozen at scale 0",
         GameHalfSecond,
         0.0,
         Act::Nothing,
         0,
         120,
         {"a@0"},
         true},
        {"real-time wait ignores scale 0",
         RealHalfSecond,
         0.0,
         Act::Nothing,
         0,
         40,
         {"a@0", "b@30", "~@30"},
         false},
        {"real-time wait ignores half speed",
         RealHalfSecond,
         0.5,
         Act::Nothing,
         0,
         40,
         {"a@0", "b@30", "~@30"},
         false},
        {"a zero-second wait lasts until the next frame",
         ZeroSeconds,
         1.0,
         Act::Nothing,
         0,
         3,
         {"a@0", "b@1", "~@1"},
         false},
        {"a predicate is checked once per frame from the next frame on",
         UntilFlag,
         0.0,
         Act::SetFlag,
         3,
         6,
         {"a@0", "poll@1", "poll@2", "poll@3", "poll@4", "b@4", "~@4"},
         false},
        {"an operation is waited for until it is done",
         ForOperation,
         1.0,
         Act::FinishOperation,
         3,
         6,
         {"a@0", "b@4", "~@4"},
         false},
        {"an operation already done continues at once",
         ForOperation,
         1.0,
         Act::FinishOperation,
         -1,
         2,
         {"a@0", "b@0", "~@0"},
         false},
        {"a nested task runs to its end before its parent goes on",
         Parent,
         1.0,
         Act::Nothing,
         0,
         5,
         {"a@0", "child@0", "child end@2", "~child@2", "b@2", "c@3", "~@3"},
         false},
        {"stopped by its handle",
         Forever,
         1.0,
         Act::StopByHandle,
         2,
         5,
         {"a@0", "tick@1", "tick@2", "~@2"},
         false},
        {"stopped by its handle while inside a nested task",
         Parent,
         1.0,
         Act::StopByHandle,
         1,
         4,
         {"a@0", "child@0", "~child@1", "~@1"},
         false},
        {"a task stopping itself ends at its next wait",
         StopsItself,
         1.0,
         Act::Nothing,
         0,
         4,
         {"a@0", "stopped@1", "~@1"},
         false},
        {"ends when a parent of its object is deactivated, and stays ended",
         Forever,
         1.0,
         Act::DeactivateParent,
         2,
         5,
         {"a@0", "tick@1", "tick@2", "~@2"},
         false},
        {"ends when its object is destroyed, at the end of that frame",
         Forever,
         1.0,
         Act::DestroyOwnObject,
         2,
         5,
         {"a@0", "tick@1", "tick@2", "tick@3", "~@3"},
         false},
        {"a task that never waits ends at once",
         NoWait,
         1.0,
         Act::Nothing,
         0,
         2,
         {"a@0", "~@0"},
         false},
    };
    for (const TaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the engine so that it is destroyed after it: in the frozen case the task
        // is still waiting at the end, and its guard writes here while the engine shuts down.
        Probe probe;
        TestEngine engine;
        engine->SetTimeScale(c.timeScale);
        SceneObject* root = engine.Create("Root");
        // The owner sits below a root so that deactivation reaches it through the hierarchy and
        // not through its own flag.
        SceneObject* object = engine.Create("Owner", root);
        probe.owner = object->AddComponent<Owner>();
        const auto act = [&] {
            switch (c.act) {
                case Act::Nothing:
                    break;
                case Act::StopByHandle:
                    probe.owner->StopTask(probe.handle);
                    break;
                case Act::DeactivateParent:
                    // Switched off and straight back on: the task ends at the first call, and the
                    // second must not bring it back.
                    root->SetActive(false);
                    root->SetActive(true);
                    break;
                case Act::DestroyOwnObject:
                    // The object lives until the end of the next frame, so after an act at frame 2
                    // the task still writes "tick@3" before "~@3".
                    engine->Destroy(object);
                    break;
                case Act::SetFlag:
                    probe.flag = true;
                    break;
                case Act::FinishOperation:
                    probe.op->done = true;
                    break;
            }
        };
        if (c.actAfterFrame < 0)
            act();
        // The body runs to its first wait inside this call, before the handle is stored, so bodies
        // may read probe.handle only after a wait.
        probe.handle = probe.owner->StartTask(c.body(&probe));
        const TaskHandle kept = probe.handle;  // StopTask clears the one it is given
        // Goes one round further than there are steps, so an act may also follow the last frame.
        // With actAfterFrame 2, the act comes after two steps and before the third.
        for (int frame = 0; frame <= c.frames; ++frame) {
            if (frame == c.actAfterFrame)
                act();
            if (frame < c.frames)
                engine.Step();
        }
        EXPECT_THAT(probe.lines, ElementsAreArray(c.expected));
        EXPECT_EQ(engine->Tasks().IsRunning(kept), c.runningAtEnd);
        // Also catches a task that is no longer reported as running but still takes up a place in
        // the scheduler.
        EXPECT_EQ(engine->Tasks().Count(), c.runningAtEnd ? 1u : 0u);
    }
}

class TaskTest : public ::testing::Test {
protected:
    Owner* MakeOwner(const std::string& name) { return engine.Create(name)->AddComponent<Owner>(); }

    // Must stay above the engine: members are destroyed in reverse order, and tasks still waiting
    // at the end of a test write to the probe from their guards.
    Probe probe;
    TestEngine engine;
};

TEST_F(TaskTest, StartingATaskOnAnInactiveObjectIsRefusedWithAWarning) {
    Owner* owner = MakeOwner("Sleeper");
    owner->Object().SetActive(false);
    // Calling the coroutine function only creates the task. As its body never starts, no Guard is
    // built, and the lines stay free of "~" as well.
    const TaskHandle handle = owner->StartTask(Forever(&probe));
    EXPECT_FALSE(handle);
    EXPECT_THAT(probe.lines, IsEmpty());  // not even the first step ran
    EXPECT_EQ(engine->Tasks().Count(), 0u);
    EXPECT_TRUE(engine.Log().Contains("task not started"));
    EXPECT_TRUE(engine.Log().Contains("Sleeper"));
}

TEST_F(TaskTest, TasksResumeInTheOrderTheyWereStarted) {
    Owner* a = MakeOwner("A");
    Owner* b = MakeOwner("B");
    // The name is a parameter because a coroutine keeps copies of its parameters in its own frame,
    // whereas a capture would live in the lambda object.
    auto named = [](Probe* p, std::string name) -> Task {
        while (true) {
            co_await NextFrame();
            p->Add(name);
        }
    };
    // The owners alternate, and B starts first although A was created first, so grouping by owner
    // or by creation would give a different order.
    b->StartTask(named(&probe, "first"));
    a->StartTask(named(&probe, "second"));
    b->StartTask(named(&probe, "third"));
    engine.Step(2);
    EXPECT_THAT(probe.lines,
                ElementsAre("first@1", "second@1", "third@1", "first@2", "second@2", "third@2"));
}

Task Inner(Probe* p) {
    p->Add("inner");
    co_await NextFrame();
    p->Add("inner again");
}

Task Outer(Probe* p, Owner* o) {
    co_await NextFrame();
    // Inner writes its line before this call returns, hence "inner" ahead of "outer" in frame 1.
    // Its wait then lasts until frame 2, even though it began in the middle of frame 1.
    o->StartTask(Inner(p));
    p->Add("outer");
}

TEST_F(TaskTest, ATaskStartedFromInsideATaskRunsAtOnceToItsFirstWaitAndResumesFromTheNextFrame) {
    Owner* owner = MakeOwner("O");
    owner->StartTask(Outer(&probe, owner));
    engine.Step(3);
    EXPECT_THAT(probe.lines, ElementsAre("inner@1", "outer@1", "inner again@2"));
}

TEST_F(TaskTest, AStaleHandleDoesNotStopATaskThatLaterTookItsSlot) {
    Owner* owner = MakeOwner("O");
    TaskHandle first = owner->StartTask(Forever(&probe));
    // A copy taken before the stop, since StopTask clears the handle passed to it.
    const TaskHandle stale = first;
    owner->StopTask(first);
    EXPECT_FALSE(first);
    engine.Step();  // the freed slot becomes reusable after the task phase
    TaskHandle second = owner->StartTask(Forever(&probe));
    ASSERT_TRUE(second);
    // Makes sure that the slot really was reused; otherwise the checks below would pass without
    // testing anything.
    EXPECT_EQ(second.slot, stale.slot);
    EXPECT_FALSE(owner->IsTaskRunning(stale));
    // StopTask needs a handle it can clear, and stale is const.
    TaskHandle copy = stale;
    owner->StopTask(copy);
    EXPECT_TRUE(owner->IsTaskRunning(second));
}

TEST_F(TaskTest, StopAllTasksEndsOnlyTheTasksOfThatComponent) {
    Owner* a = MakeOwner("A");
    Owner* b = MakeOwner("B");
    const TaskHandle a1 = a->StartTask(Forever(&probe));
    const TaskHandle a2 = a->StartTask(Forever(&probe));
    const TaskHandle b1 = b->StartTask(Forever(&probe));
    a->StopAllTasks();
    EXPECT_FALSE(a->IsTaskRunning(a1));
    EXPECT_FALSE(a->IsTaskRunning(a2));
    EXPECT_TRUE(b->IsTaskRunning(b1));
    // Three starts and only two guards, all in frame 0: the stop takes effect at once and leaves
    // B's task untouched.
    EXPECT_EQ(probe.lines, (std::vector<std::string>{"a@0", "a@0", "a@0", "~@0", "~@0"}));
}

TEST_F(TaskTest, DisablingTheComponentLeavesItsTasksRunning) {
    Owner* owner = MakeOwner("O");
    const TaskHandle h = owner->StartTask(Forever(&probe));
    owner->SetEnabled(false);
    engine.Step();
    EXPECT_TRUE(owner->IsTaskRunning(h));
    EXPECT_EQ(probe.lines.back(), "tick@1");
}

// Starts a task from its destroy or disable hook: the engine must not let
// that task outlive the component it belongs to.
class LateStarter : public Component {
public:
    void OnDisable() override {
        if (fromDisable)
            StartTask(Touch(this));
    }
    void OnDestroy() override {
        if (!fromDisable)
            StartTask(Touch(this));
    }
    // Takes the component as a plain pointer, which does not keep it alive; only the engine ending
    // the task in time keeps the last line from running.
    static Task Touch(LateStarter* self) {
        Guard g{self->probe, "~"};
        co_await NextFrame();
        ++self->touches;  // would read freed memory if the task outlived its owner
    }
    Probe* probe = nullptr;
    bool fromDisable = false;
    int touches = 0;
};

TEST_F(TaskTest, ATaskStartedFromADisableOrDestroyHookEndsWithItsComponent) {
    for (bool fromDisable : {true, false})
        for (bool wholeObject : {true, false}) {
            SCOPED_TRACE(std::string(fromDisable ? "from OnDisable" : "from OnDestroy") +
                         (wholeObject ? ", object destroyed" : ", component destroyed"));
            Probe local;
            SceneObject* o = engine.Create("O");
            // The setup function fills in the probe and the choice of hook, which the hooks read
            // later when the component is destroyed.
            auto* c = o->AddComponentWith<LateStarter>([&](LateStarter& s) {
                s.probe = &local;
                s.fromDisable = fromDisable;
            });
            if (wholeObject)
                engine->Destroy(o);
            else
                engine->Destroy(c);
            // The hook runs during this step, so its task is both started and ended within it.
            engine.Step();
            EXPECT_EQ(engine->Tasks().Count(), 0u);
            // The guard exists only if the body was entered, so exactly one line shows that the
            // task did start and was then destroyed.
            EXPECT_EQ(local.lines.size(), 1u);  // the guard went with the task
            // Gives a task that had wrongly survived the chance to resume and touch its owner.
            engine.Step(2);
            // When only the component was destroyed, the object is still there and has to be
            // removed before the next round creates another "O".
            if (!wholeObject)
                engine->Destroy(o);
            engine.Step();
        }
}

// A local whose destructor starts a task elsewhere, as cleanup code may do.
struct StartsOnExit {
    Owner* other;
    Probe* probe;
    ~StartsOnExit() {
        // The lambda is a temporary that is gone when the task resumes, so the probe is handed
        // over as a parameter and not captured.
        other->StartTask([](Probe* p) -> Task {
            p->Add("cleanup task");
            co_await NextFrame();
            p->Add("cleanup task again");
        }(probe));
    }
};

TEST_F(TaskTest, ADyingTasksLocalsMayStartOtherTasks) {
    Owner* dying = MakeOwner("Dying");
    Owner* other = MakeOwner("Other");
    auto body = [](Owner* o, Probe* p) -> Task {
        StartsOnExit s{o, p};
        while (true)
            co_await NextFrame();
    };
    // Once for each way a task ends from outside.
    TaskHandle h = dying->StartTask(body(other, &probe));
    // Destroys the waiting body at once, which runs the destructor of its local and starts the
    // first cleanup task while StopTask is still at work.
    dying->StopTask(h);
    dying->StartTask(body(other, &probe));
    dying->StartTask(body(other, &probe));
    // Two tasks end in one go here, and each starts a new one while the engine is still ending
    // them, so the engine has to cope with its tasks changing during that work.
    dying->Object().SetActive(false);  // ends both
    engine.Step();
    EXPECT_THAT(probe.lines, ElementsAre("cleanup task@0", "cleanup task@0", "cleanup task@0",
                                         "cleanup task again@1", "cleanup task again@1",
                                         "cleanup task again@1"));
    // The cleanup tasks finished after their single wait, and the stopped bodies left nothing
    // behind.
    EXPECT_EQ(engine->Tasks().Count(), 0u);
}

TEST(TaskShutdown, ShuttingDownTheEngineRunsTheDestructorsOfEveryWaitingTasksLocals) {
    Probe probe;
    {
        // The inner scope destroys the engine while both tasks are suspended, Parent inside its
        // nested Child, and leaves the probe alive to be read.
        TestEngine engine;
        auto* owner = engine.Create("O")->AddComponent<Owner>();
        owner->StartTask(Forever(&probe));
        owner->StartTask(Parent(&probe));
        engine.Step();
    }
    // One from Forever and one from Parent. Counting avoids relying on the order in which shutdown
    // ends the tasks.
    EXPECT_EQ(std::count(probe.lines.begin(), probe.lines.end(), "~@1"), 2);
    EXPECT_EQ(std::count(probe.lines.begin(), probe.lines.end(), "~child@1"), 1);
}

}  // namespace
