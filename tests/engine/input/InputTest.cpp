/*
 * Checks the static Input facade against a running TestEngine, with and without an InputSystem
 * module. Tests feed through Input::Feed, step the engine so the fed values take effect, then read
 * either from a component during its update or directly between steps. Adding the module connects
 * the facade to it, and removing it returns the facade to released and zero readings.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

// Records, every frame, what game code reads from the facade.
class InputReader : public Component {
public:
    // Counts frames rather than storing single values, so a press that is seen twice or missed
    // shows up in the totals.
    void OnUpdate() override {
        spaceDowns += Input::GetKeyDown("Space") ? 1 : 0;
        spaceHeldFrames += Input::GetKey("Space") ? 1 : 0;
        horizontal.push_back(Input::GetAxis("Horizontal"));
        touchCounts.push_back(Input::TouchCount());
    }
    int spaceDowns = 0;
    int spaceHeldFrames = 0;
    std::vector<float> horizontal;
    std::vector<int> touchCounts;
};

TEST(InputTest, AKeyPressFedBeforeAFrameReadsDownInThatFrameOnly) {
    TestEngine t;
    t.GetEngine().AddModule<InputSystem>();
    auto* reader = t.Create("Reader")->AddComponent<InputReader>();
    // One frame passes with nothing fed, so the counts also cover a frame before the press.
    t.Step();
    Input::Feed().SetKey("Space", true);
    // The key is held for three frames. The down edge belongs to the first of them, which gives
    // one down and three held frames.
    t.Step(3);
    Input::Feed().SetKey("Space", false);
    t.Step();
    EXPECT_TRUE(Input::GetKeyUp("Space"));  // read after the frame it went up in
    t.Step();
    EXPECT_FALSE(Input::GetKeyUp("Space"));
    EXPECT_EQ(reader->spaceDowns, 1);
    EXPECT_EQ(reader->spaceHeldFrames, 3);
}

// Two readers update one after the other in each frame. Reading must not consume anything, or the
// second would miss the key press or see other values than the first.
TEST(InputTest, EveryUpdateOfAFrameReadsTheSameInput) {
    TestEngine t;
    t.GetEngine().AddModule<InputSystem>();
    auto* first = t.Create("First")->AddComponent<InputReader>();
    auto* second = t.Create("Second")->AddComponent<InputReader>();
    t.Step();
    Input::Feed().SetAxis("Horizontal", -1.0f);
    Input::Feed().SetTouch(0, {10, 10});
    Input::Feed().SetKey("Space", true);
    // The second of these frames gets no new feed, so the last recorded axis and touch count also
    // show that both levels persist.
    t.Step(2);
    EXPECT_EQ(first->horizontal, second->horizontal);
    EXPECT_EQ(first->touchCounts, second->touchCounts);
    EXPECT_EQ(second->spaceDowns, 1);
    EXPECT_EQ(second->horizontal.back(), -1.0f);
    EXPECT_EQ(second->touchCounts.back(), 1);
}

TEST(InputTest, TouchesAreReadByIndex) {
    TestEngine t;
    t.GetEngine().AddModule<InputSystem>();
    Input::Feed().SetTouch(0, {10, 10});
    Input::Feed().SetTouch(1, {30, 40});
    t.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    // GetTouch takes an index from 0 up to TouchCount, not a finger id. The two agree here because
    // fingers 0 and 1 are both down.
    EXPECT_EQ(Input::GetTouch(1).id, 1);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(30, 40));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST(InputTest, ATouchIndexOutOfRangeGivesAnEndedTouchAndAWarning) {
    TestEngine t;
    t.GetEngine().AddModule<InputSystem>();
    t.Step();
    // Index 2 is past the end with no touches down. The caller gets a harmless value, Ended at (0,
    // 0), and the log names the index and the count.
    const Touch touch = Input::GetTouch(2);
    EXPECT_EQ(touch.phase, TouchPhase::Ended);
    EXPECT_EQ(touch.position, glm::vec2(0, 0));
    EXPECT_TRUE(t.Log().Has("input: no touch 2 this frame (0 down)"));
}

TEST(InputTest, TheMouseIsReadThroughTheFacade) {
    TestEngine t;
    t.GetEngine().AddModule<InputSystem>();
    Input::Feed().SetMousePosition({200, 300});
    Input::Feed().SetMouseButton(0, true);
    t.Step();
    EXPECT_EQ(Input::MousePosition(), glm::vec2(200, 300));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Nothing is fed for this step, so the down edge goes while the button stays held.
    t.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::Feed().SetMouseButton(0, false);
    t.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST(InputTest, WithoutAnInputSystemEverythingReadsReleasedAndFeedingGoesNowhere) {
    TestEngine t;
    // No module was added, so these calls must be accepted without effect, and a step afterwards
    // must not bring the values to life.
    Input::Feed().SetKey("Space", true);
    Input::Feed().SetTouch(0, {1, 1});
    t.Step();
    EXPECT_FALSE(Input::GetKeyDown("Space"));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(0, 0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(t->Module<InputSystem>(), nullptr);
}

TEST(InputTest, ASystemStopsBeingReadWhenItGoes) {
    TestEngine t;
    {
        InputSystem& input = t.GetEngine().AddModule<InputSystem>();
        EXPECT_EQ(t->Module<InputSystem>(), &input);
        Input::Feed().SetKey("Space", true);
        t.Step();
        // Space is left held on purpose, so the released reading after removal cannot come from an
        // ordinary key release.
        EXPECT_TRUE(Input::GetKey("Space"));
    }
    // The block above has closed, so the reference to the module is out of scope before the module
    // is removed.
    EXPECT_TRUE(t->RemoveModule<InputSystem>());
    EXPECT_EQ(t->Module<InputSystem>(), nullptr);
    t.Step();  // the engine no longer runs the gone system
    EXPECT_FALSE(Input::GetKey("Space"));
}

TEST(InputTest, OneEngineHasOneInputSystem) {
    TestEngine t;
    InputSystem& input = t.GetEngine().AddModule<InputSystem>();
    // Asking again logs a warning and returns the existing module, so both references have one
    // address.
    InputSystem& second = t.GetEngine().AddModule<InputSystem>();
    EXPECT_TRUE(
        t.Log().Has("a second module of one type was asked for; the engine keeps the first"));
    EXPECT_EQ(&second, &input);
    EXPECT_EQ(t->Module<InputSystem>(), &input);
    // Feeding still works after the refused second module, so the facade remains connected to the
    // first.
    Input::Feed().SetKey("Space", true);
    t.Step();
    EXPECT_TRUE(Input::GetKeyDown("Space"));
}

}  // namespace
}  // namespace engine
