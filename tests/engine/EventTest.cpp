// The one event type: listeners in order, removal while it fires, nested
// firing, copies, no allocation per firing; and the editor-bound event built
// on it, whose authored calls run before its listeners.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/Event.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/AllocationCounter.h"

namespace {

using ::testing::ElementsAre;

TEST(OneEvent, AListenerRemovedByAnEarlierOneIsNotCalledEvenInThatFiring) {
    // The same rule for every event kind: the game's, a value event's and an
    // editor-bound event's listeners.
    engine::Event<float> value;
    std::vector<std::string> calls;
    engine::Event<float>::Token victim = 0;
    value.AddListener([&](float) {
        calls.push_back("remover");
        value.RemoveListener(victim);
    });
    victim = value.AddListener([&](float) { calls.push_back("victim"); });
    value.Invoke(0.5f);
    EXPECT_THAT(calls, ElementsAre("remover"));
    EXPECT_EQ(value.ListenerCount(), 1u);
}

TEST(OneEvent, RemovingEveryListenerWhileFiringStopsTheRestAndDropsTheNewcomers) {
    engine::Event<> event;
    std::vector<std::string> calls;
    event.AddListener([&] {
        calls.push_back("a");
        event.AddListener([&] { calls.push_back("newcomer"); });
        event.RemoveAllListeners();
    });
    event.AddListener([&] { calls.push_back("b"); });
    event.Invoke();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("a"));
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(OneEvent, ANewcomerCanBeRemovedBeforeItEverRuns) {
    engine::Event<> event;
    std::vector<std::string> calls;
    event.AddListener([&] {
        calls.push_back("a");
        const auto token = event.AddListener([&] { calls.push_back("never"); });
        EXPECT_EQ(event.ListenerCount(), 2u);
        event.RemoveListener(token);
    });
    event.Invoke();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("a", "a"));
}

TEST(OneEvent, ACopyStartsWithoutListenersAndItsTokensDoNotMeetTheOriginals) {
    engine::Event<int> original;
    std::vector<int> seen;
    const auto token = original.AddListener([&](int v) { seen.push_back(v); });
    engine::Event<int> copy = original;
    EXPECT_EQ(copy.ListenerCount(), 0u);
    const auto own = copy.AddListener([&](int v) { seen.push_back(100 + v); });
    EXPECT_NE(own, token);
    copy.RemoveListener(token);  // not one of its own: nothing happens
    copy.Invoke(1);
    original.Invoke(2);
    EXPECT_THAT(seen, ElementsAre(101, 2));
}

TEST(OneEvent, FiringAllocatesNothingAndCopiesNoListener) {
    // The counter counts under AddressSanitizer too (through its hook).
    engine::Event<float> dragged;
    float sum = 0.0f;
    std::string big(200, 'x');  // a capture too large for std::function's own buffer
    for (int i = 0; i < 8; ++i)
        dragged.AddListener([&sum, big](float v) { sum += v + static_cast<float>(big.size()); });
    engine::Event<float>::Token self = 0;
    self = dragged.AddListener([&](float) { dragged.RemoveListener(self); });
    dragged.Invoke(0.0f);  // the self-removal is settled here
    std::uint64_t allocations = 0;
    {
        kavtest::AllocationCounter counter(kavtest::AllocationCounter::Threads::This);
        for (int frame = 0; frame < 100; ++frame)
            dragged.Invoke(1.0f);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(sum, 0.0f);
}

TEST(OneEvent, TheListenerTallyFollowsEveryWayAListenerComesAndGoes) {
    // What a long run's `stats` reports: a listener counts while some event
    // holds it, whether it leaves by token, all at once, while the event
    // fires, or with the event itself.
    const std::size_t before = engine::ListenerTally::Live();
    {
        engine::Event<> outer;
        const engine::Event<>::Token first = outer.AddListener([] {});
        std::vector<engine::Event<>::Token> many;
        for (int i = 0; i < 40; ++i)  // enough for the list to move its entries
            many.push_back(outer.AddListener([] {}));
        EXPECT_EQ(engine::ListenerTally::Live(), before + 41);
        outer.RemoveListener(first);
        outer.RemoveListener(first);  // a second removal of the same token changes nothing
        EXPECT_EQ(engine::ListenerTally::Live(), before + 40);
        engine::Event<>::Token late = 0;
        outer.AddListener([&] {
            outer.RemoveListener(many.front());
            late = outer.AddListener([] {});
        });
        outer.Invoke();
        EXPECT_EQ(engine::ListenerTally::Live(), before + 41)
            << "one gone, one new, during a firing";
        engine::Event<> copy = outer;
        EXPECT_EQ(engine::ListenerTally::Live(), before + 41) << "a copy holds none";
        engine::Event<> moved = std::move(outer);
        EXPECT_EQ(engine::ListenerTally::Live(), before + 41) << "a move hands them over";
        moved.RemoveListener(late);
        EXPECT_EQ(engine::ListenerTally::Live(), before + 40);
        engine::Event<> other;
        other.AddListener([] {});
        other.AddListener([] {});
        EXPECT_EQ(engine::ListenerTally::Live(), before + 42);
        other = std::move(moved);
        EXPECT_EQ(engine::ListenerTally::Live(), before + 40) << "the two it held are dropped";
        other.RemoveAllListeners();
        EXPECT_EQ(engine::ListenerTally::Live(), before);
        other.AddListener([] {});
        EXPECT_EQ(engine::ListenerTally::Live(), before + 1);
    }
    EXPECT_EQ(engine::ListenerTally::Live(), before) << "an event takes its listeners with it";
}

TEST(BoundEventOrder, AuthoredCallsRunFirstThenTheListenersWhateverTheOrderTheyCameIn) {
    engine::TestEngine te;
    engine::SceneObject* target = te.Create("Target");
    std::vector<std::string> calls;
    engine::BoundEvent clicked;
    clicked.AddListener([&] { calls.push_back("listener"); });
    auto call = [&](std::string name) {
        return engine::BoundEvent::Call{
            target,
            name,
            [&calls, name](engine::Trackable&, const engine::BoundEvent::Argument&) {
                calls.push_back(name);
            },
            {}};
    };
    clicked.AddCall(call("first call"));
    clicked.AddCall(call("second call"));
    clicked.Invoke();
    EXPECT_THAT(calls, ElementsAre("first call", "second call", "listener"));

    // A copy keeps the calls and leaves the listener behind.
    calls.clear();
    const engine::BoundEvent copy = clicked;
    copy.Invoke();
    EXPECT_THAT(calls, ElementsAre("first call", "second call"));
    EXPECT_EQ(copy.CallCount(), 2u);
    EXPECT_EQ(copy.ListenerCount(), 0u);

    // A call whose target is gone is skipped.
    calls.clear();
    te->Destroy(target);
    te.Step();
    clicked.Invoke();
    EXPECT_THAT(calls, ElementsAre("listener"));
}

TEST(BoundEventOrder, ACallAddedWhileTheEventFiresIsLeftOutWithAWarning) {
    engine::TestEngine te;
    engine::SceneObject* target = te.Create("Target");
    engine::BoundEvent clicked;
    int runs = 0;
    engine::BoundEvent::Call grow{
        target,
        "grow",
        [&](engine::Trackable&, const engine::BoundEvent::Argument&) {
            ++runs;
            clicked.AddCall({target,
                             "late",
                             [&](engine::Trackable&, const engine::BoundEvent::Argument&) {},
                             {}});
        },
        {}};
    clicked.AddCall(std::move(grow));
    clicked.Invoke();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(clicked.CallCount(), 1u);
    EXPECT_TRUE(te.Log().Has(
        "bound event: a call to \"late\" was added while the event fired; it is left out"));
}

}  // namespace
