// What the game's subsystems share: registered services, multicast events
// and editor-bound events.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Event.h"
#include "common/Service.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestEngine.h"

namespace {

using engine::Component;
using engine::Ref;
using engine::SceneObject;
using engine::TestEngine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two components that register themselves when created and unregister when destroyed drive the
// first half of these tests, one at application scope and one at scene scope. The tests create,
// destroy and switch scenes through a test engine, then read the static Instance() to see who
// holds the place. Because Destroy takes effect at the end of a frame, they call Step before
// checking what is left. The remaining tests need no engine: they invoke events whose listeners
// append to a local vector, so call order, removal and nested invocation show up as its contents.
class GameApp : public Component, public KAV::Service<GameApp> {
public:
    void OnCreate() override { registered = Register(KAV::ServiceScope::Application); }
    // Runs for a refused duplicate too, so Unregister must leave the place alone when another
    // instance holds it.
    void OnDestroy() override { Unregister(); }
    bool registered = false;
};

class StageSound : public Component, public KAV::Service<StageSound> {
public:
    // Scene scope gives the place up on a scene switch, which lets the next scene's own instance
    // register.
    void OnCreate() override { registered = Register(KAV::ServiceScope::Scene); }
    void OnDestroy() override { Unregister(); }
    bool registered = false;
};

class ServiceTest : public ::testing::Test {
protected:
    TestEngine engine;
};

TEST_F(ServiceTest, TheFirstInstanceWinsAndALaterDuplicateDestroysItsOwnObjectAtTheEndOfTheFrame) {
    GameApp* first = engine.Create("App")->AddComponent<GameApp>();
    EXPECT_TRUE(first->registered);
    EXPECT_EQ(GameApp::Instance(), first);

    SceneObject* duplicateObject = engine.Create("App (copy)");
    GameApp* duplicate = duplicateObject->AddComponent<GameApp>();
    // The Ref turns false once the object is gone, so it can still be asked after the Step that
    // leaves the raw pointers dangling.
    Ref<SceneObject> duplicateRef(duplicateObject);
    // Readable straight away because OnCreate has already run by the time AddComponent returns.
    EXPECT_FALSE(duplicate->registered);
    EXPECT_EQ(GameApp::Instance(), first);
    EXPECT_TRUE(duplicateRef);  // goes at the end of the frame

    engine.Step();
    EXPECT_FALSE(duplicateRef);
    EXPECT_EQ(GameApp::Instance(), first);  // the duplicate's destroy hook left it alone
}

// The path is Menu, Stage, Menu. GameApp keeps one instance throughout, while StageSound goes from
// the menu's, to the one Stage builds, to none, since the Menu builder creates nothing.
TEST_F(ServiceTest, AnApplicationWideServiceSurvivesSceneSwitchesAndASceneWideOneDoesNot) {
    int builds = 0;
    engine->Scenes().Manifest().Add({0, "Menu", "", [](engine::Engine&) { return true; }});
    engine->Scenes().Manifest().Add({1, "Stage", "", [&builds](engine::Engine& e) {
                                         ++builds;
                                         e.CreateObject("Stage sound")->AddComponent<StageSound>();
                                         return true;
                                     }});
    ASSERT_TRUE(engine->Scenes().LoadNow(0));
    GameApp* app = engine.Create("App")->AddComponent<GameApp>();
    StageSound* menuSound = engine.Create("Menu sound")->AddComponent<StageSound>();
    EXPECT_EQ(StageSound::Instance(), menuSound);

    ASSERT_TRUE(engine->Scenes().LoadNow(1));
    EXPECT_EQ(GameApp::Instance(), app);
    StageSound* stageSound = StageSound::Instance();
    ASSERT_NE(stageSound, nullptr);
    EXPECT_NE(&stageSound->Object(), nullptr);
    EXPECT_EQ(stageSound->Object().Name(), "Stage sound");
    // Registration would have been refused if the menu's sound still held the place when the Stage
    // builder ran, so the old scene has to let go first.
    EXPECT_TRUE(stageSound->registered);

    ASSERT_TRUE(engine->Scenes().LoadNow(0));
    EXPECT_EQ(GameApp::Instance(), app);
    EXPECT_EQ(StageSound::Instance(), nullptr);
    // The count lives outside the builder and is captured by reference; going back to Menu must
    // not build Stage a second time.
    EXPECT_EQ(builds, 1);
}

TEST_F(ServiceTest, TheInstanceReadsEmptyOnceDestroyedAndANewOneCanTakeThePlace) {
    GameApp* first = engine.Create("App")->AddComponent<GameApp>();
    // Destroy only marks the object; the Step after it runs OnDestroy, whose Unregister empties
    // the place. From then on first must not be dereferenced.
    engine->Destroy(&first->Object());
    engine.Step();
    EXPECT_EQ(GameApp::Instance(), nullptr);
    EXPECT_FALSE(GameApp::HasInstance());
    GameApp* second = engine.Create("App again")->AddComponent<GameApp>();
    EXPECT_TRUE(second->registered);
    EXPECT_EQ(GameApp::Instance(), second);
}

TEST(Event, ListenersRunInSubscriptionOrderWithTheArguments) {
    KAV::Event<int, const std::string&> event;
    std::vector<std::string> calls;
    event.AddListener(
        [&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    event.AddListener(
        [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    // A null listener is not stored: it gets token 0, and the count below stays at 2.
    EXPECT_EQ(event.AddListener(nullptr), 0u);
    event.Invoke(1, "x");
    EXPECT_THAT(calls, ElementsAre("a1x", "b1x"));
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST(Event, UnsubscribeRemovesOnlyThatListener) {
    KAV::Event<> event;
    std::vector<std::string> calls;
    const auto a = event.AddListener([&] { calls.push_back("a"); });
    event.AddListener([&] { calls.push_back("b"); });
    event.RemoveListener(a);
    // Removing a token twice, or one that was not handed out here, does nothing; in particular it
    // must not take b away.
    event.RemoveListener(a);
    event.RemoveListener(12345);
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("b"));
    event.RemoveAllListeners();
    event.Invoke();
    EXPECT_EQ(event.ListenerCount(), 0u);
    EXPECT_THAT(calls, ElementsAre("b"));
}

TEST(Event, ChangesMadeWhileTheEventRunsAreSafe) {
    // An unsubscribed listener is not called again, not even later in the same
    // run: its owner may be gone right after unsubscribing. A listener
    // subscribed during the run is called from the next run on.
    KAV::Event<> event;
    std::vector<std::string> calls;
    KAV::Event<>::Token self = 0, victim = 0;
    // The token is captured by reference because it is only assigned after AddListener returns; a
    // copy taken here would still hold 0.
    self = event.AddListener([&] {
        calls.push_back("self");
        event.RemoveListener(self);
    });
    event.AddListener([&] {
        calls.push_back("killer");
        event.RemoveListener(victim);
        event.AddListener([&] { calls.push_back("newcomer"); });
    });
    victim = event.AddListener([&] { calls.push_back("victim"); });
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("self", "killer"));
    calls.clear();
    event.Invoke();
    // The killer adds another newcomer in this second run as well, but that one waits for a third
    // run, so only the first newcomer shows up.
    EXPECT_THAT(calls, ElementsAre("killer", "newcomer"));
}

// Each nested run finishes before the outer one moves on to its second listener. Depths 0, 1 and 2
// are recorded on the way in, then 102, 101 and 100 on the way out.
TEST(Event, AListenerMayInvokeTheSameEventAgain) {
    KAV::Event<int> event;
    std::vector<int> seen;
    KAV::Event<int>::Token once = 0;
    once = event.AddListener([&](int depth) {
        seen.push_back(depth);
        if (depth < 2)
            event.Invoke(depth + 1);
        // Reached first at depth 2 and then again at depths 1 and 0, where the listener is already
        // gone and the call changes nothing. The outer runs must still get to the second listener
        // after this removal.
        event.RemoveListener(once);
    });
    event.AddListener([&](int depth) { seen.push_back(100 + depth); });
    event.Invoke(0);
    EXPECT_THAT(seen, ElementsAre(0, 1, 2, 102, 101, 100));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(BoundEventListeners, ListenersFireInOrderAndOneRemovedDuringAFiringIsNotCalledAgain) {
    engine::BoundEvent clicked;
    std::vector<std::string> calls;
    EXPECT_EQ(clicked.AddListener(nullptr), 0u);
    engine::BoundEvent::Token second = 0;
    // Holds second by reference, since its token is only known once the next listener has been
    // added.
    clicked.AddListener([&] {
        calls.push_back("first");
        clicked.RemoveListener(second);
        clicked.AddListener([&] { calls.push_back("added"); });
    });
    second = clicked.AddListener([&] { calls.push_back("second"); });
    EXPECT_EQ(clicked.ListenerCount(), 2u);
    clicked.Invoke();
    // The first removed the second, which then does not run; the one it
    // added runs from the next firing on.
    EXPECT_THAT(calls, ElementsAre("first"));
    calls.clear();
    clicked.Invoke();
    // This firing adds one more listener, which again does not run yet, so "added" appears once
    // and not twice.
    EXPECT_THAT(calls, ElementsAre("first", "added"));
    clicked.RemoveAllListeners();
    calls.clear();
    clicked.Invoke();
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(clicked.ListenerCount(), 0u);
}

}  // namespace
