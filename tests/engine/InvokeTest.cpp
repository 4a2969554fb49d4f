// Scheduled invocations: by name, on game time, cancelled by name or by the
// component's destruction.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/testing/TestEngine.h"

namespace {

using engine::Component;
using engine::SceneObject;
using engine::TestEngine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These tests schedule callbacks on components, step the engine a known number of frames and
// compare the lines those callbacks wrote with the exact frames expected. The fixture owns the
// engine and the shared line list, and a component made on a fresh object serves as the owner of
// the invocations. With the default step of 1/60 s a delay of 0.1 s comes due in frame 6 and one
// of 0.5 s in frame 30. Destruction is deferred, so tests that destroy something must step once
// more before they look at the result.
class Caller : public Component {
public:
    int calls = 0;
};

class InvokeTest : public ::testing::Test {
protected:
    Caller* MakeCaller(const std::string& name = "C") {
        return engine.Create(name)->AddComponent<Caller>();
    }
    // Writes "what@frame" so a test can tell when a callback ran.
    std::function<void()> Note(std::string what) {
        // The text is copied into the callback while the clock is read through the fixture when it
        // runs, so the line carries the frame of the call and not of the scheduling.
        return [this, what] {
            lines.push_back(what + "@" + std::to_string(engine->Clock().frameCount));
        };
    }

    // Declared before the engine, so it is destroyed after it and outlives any callback the engine
    // still holds.
    std::vector<std::string> lines;
    TestEngine engine;
};

TEST_F(InvokeTest, AnInvocationRunsOnceAfterItsDelayOfGameTime) {
    struct Case {
        double timeScale;
        int expectedFrame;  // 0: not within the test's frames
    };
    for (const Case& c : {Case{1.0, 30}, Case{0.5, 60}, Case{0.0, 0}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        lines.clear();
        engine->SetTimeScale(c.timeScale);
        // One engine serves all three cases and its frame count runs on, so the expected frames
        // are counted from here.
        const auto start = engine->Clock().frameCount;
        Caller* caller = MakeCaller();
        caller->Invoke("later", 0.5, [&] {
            lines.push_back(std::to_string(engine->Clock().frameCount - start));
        });
        EXPECT_TRUE(caller->IsInvoking("later"));
        engine.Step(120);
        if (c.expectedFrame == 0) {
            EXPECT_THAT(lines, IsEmpty());
            EXPECT_TRUE(caller->IsInvoking("later"));
        } else {
            EXPECT_THAT(lines, ElementsAre(std::to_string(c.expectedFrame)));
            EXPECT_FALSE(caller->IsInvoking("later"));
        }
        // In the frozen case the invocation is still pending and refers to this pass's locals.
        // Destroying the component and stepping once drops it before the next pass or the end of
        // the test.
        engine->Destroy(&caller->Object());
        engine->SetTimeScale(1.0);
        engine.Step();
    }
}

TEST_F(InvokeTest, InvocationsDueInTheSameFrameRunInOrderOfDueTimeThenOfScheduling) {
    Caller* a = MakeCaller("A");
    Caller* b = MakeCaller("B");
    a->Invoke("x", 0.3, Note("third"));
    b->Invoke("x", 0.1, Note("first"));
    a->Invoke("y", 0.1, Note("second"));
    b->Invoke("y", 0.5, Note("fourth"));
    // A frame of one second makes all four delays due together. The two at 0.1 s tie, and b's goes
    // first because it was scheduled first.
    engine.SetFrameTime(1.0);
    engine.Step();
    EXPECT_THAT(lines, ElementsAre("first@1", "second@1", "third@1", "fourth@1"));
}

TEST_F(InvokeTest, AZeroDelayRunsInTheNextFrameAndOneScheduledDuringTheInvocationPhaseWaitsAFrame) {
    Caller* caller = MakeCaller();
    caller->Invoke("now", 0.0, [&] {
        lines.push_back("outer@" + std::to_string(engine->Clock().frameCount));
        // Already due when scheduled, yet it waits for frame 2; otherwise a callback that
        // reschedules itself with no delay could keep one frame from ending.
        caller->Invoke("nested", 0.0, Note("nested"));
    });
    engine.Step(3);
    EXPECT_THAT(lines, ElementsAre("outer@1", "nested@2"));
}

TEST_F(InvokeTest, CancelInvokeDropsEveryPendingOneOfThatNameOnThatComponentOnly) {
    Caller* a = MakeCaller("A");
    Caller* b = MakeCaller("B");
    a->Invoke("x", 0.1, Note("a.x 1"));
    a->Invoke("x", 0.2, Note("a.x 2"));
    a->InvokeRepeating("x", 0.1, 0.1, Note("a.x repeating"));
    a->Invoke("y", 0.1, Note("a.y"));
    b->Invoke("x", 0.1, Note("b.x"));
    a->CancelInvoke("x");
    EXPECT_FALSE(a->IsInvoking("x"));
    EXPECT_TRUE(a->IsInvoking("y"));
    EXPECT_TRUE(b->IsInvoking("x"));
    engine.StepFor(0.5);
    EXPECT_THAT(lines, ElementsAre("a.y@6", "b.x@6"));
}

TEST_F(InvokeTest, CancellingFromInsideACallbackAlsoDropsOnesOfThatNameDueInTheSameFrame) {
    Caller* caller = MakeCaller();
    caller->InvokeRepeating("tick", 0.0, 1.0 / 60.0, [&] {
        lines.push_back("tick@" + std::to_string(engine->Clock().frameCount));
        // The third tick cancels while the one-shot of the same name is already due in this frame,
        // so pending calls must be checked again after each callback rather than run from a list
        // fixed beforehand.
        if (++caller->calls == 3)
            caller->CancelInvoke("tick");
    });
    // Due in frame 3 too, after the repeating one.
    caller->Invoke("tick", 2.5 / 60.0, Note("one-shot tick"));
    // Due at the same moment as the dropped one-shot, which shows that the cancel goes by name and
    // does not end the whole phase.
    caller->Invoke("other", 2.5 / 60.0, Note("other"));
    engine.Step(6);
    EXPECT_THAT(lines, ElementsAre("tick@1", "tick@2", "tick@3", "other@3"));
    EXPECT_FALSE(caller->IsInvoking());
}

TEST_F(InvokeTest, InvokeRepeatingRepeatsEveryPeriodUntilCancelled) {
    Caller* caller = MakeCaller();
    caller->InvokeRepeating("beat", 0.5, 0.25, Note("beat"));
    engine.StepFor(1.0);
    EXPECT_THAT(lines, ElementsAre("beat@30", "beat@45", "beat@60"));
    EXPECT_TRUE(caller->IsInvoking("beat"));
    caller->CancelInvoke();
    engine.StepFor(1.0);
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(InvokeTest, InvocationsSurviveDeactivatingTheObject) {
    Caller* caller = MakeCaller();
    caller->Invoke("later", 0.1, Note("ran"));
    caller->Object().SetActive(false);
    engine.StepFor(0.2);
    EXPECT_THAT(lines, ElementsAre("ran@6"));
}

TEST_F(InvokeTest, DestroyingTheComponentDropsItsInvocations) {
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        Caller* caller = MakeCaller();
        // The callbacks touch the component: they must never run once it is gone.
        caller->Invoke("later", 0.1, [caller] { ++caller->calls; });
        caller->InvokeRepeating("often", 0.0, 0.01, [caller] { ++caller->calls; });
        if (wholeObject)
            engine->Destroy(&caller->Object());
        else
            engine->Destroy(caller);
        engine.Step();
        // The count covers the whole engine, so zero also means that the first pass left nothing
        // behind for the second.
        EXPECT_EQ(engine->Invocations().Count(), 0u);
        engine.StepFor(0.5);
        EXPECT_EQ(engine->Invocations().Count(), 0u);
    }
}

TEST_F(InvokeTest, AComponentDestroyedByAnInvocationGetsNoFurtherCalls) {
    Caller* caller = MakeCaller();
    engine::Ref<Caller> ref(caller);
    caller->InvokeRepeating("tick", 0.0, 1.0 / 60.0, [&, caller] {
        ++caller->calls;
        lines.push_back("tick@" + std::to_string(engine->Clock().frameCount));
        caller->GetEngine().Destroy(caller);
    });
    engine.Step(4);
    EXPECT_FALSE(ref);
    EXPECT_THAT(lines, ElementsAre("tick@1"));
}

TEST_F(InvokeTest, AnInvocationCallbackCanScheduleAndCancelOnOtherComponents) {
    Caller* a = MakeCaller("A");
    Caller* b = MakeCaller("B");
    b->Invoke("victim", 0.1, Note("victim"));
    // Runs in frame 3, ahead of the victim's frame 6. The replacement is scheduled inside the
    // invocation phase and so runs in frame 4.
    a->Invoke("killer", 0.05, [&] {
        b->CancelInvoke("victim");
        b->Invoke("replacement", 0.0, Note("replacement"));
    });
    engine.StepFor(0.2);
    EXPECT_THAT(lines, ElementsAre("replacement@4"));
}

}  // namespace
