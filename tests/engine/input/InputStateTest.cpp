/*
 * Checks how raw input fed between frames becomes the stable picture read during a frame. The
 * tests feed keys, buttons, axes, touches or focus into an InputState, call Advance with a frame
 * number, then read levels and one-frame edges. Nothing fed is visible before the next Advance, so
 * the order feed, advance, read matters throughout. Switches and touches are driven by tables of
 * stories, where each entry holds what is fed in one gap and what the following frame must read. A
 * few tests also capture the log to check warnings for refused input.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/CaptureLogSink.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Reads one switch (a key or a mouse button) of a state in one frame.
struct SwitchReading {
    // Held is the level at the frame, while down and up are edges within the gap before it. A
    // press and release in one gap therefore reads held false with both edges true.
    bool held;
    bool down;
    bool up;
    // Equality lets EXPECT_EQ compare a whole reading at once, and the stream operator below makes
    // a mismatch readable.
    friend bool operator==(const SwitchReading&, const SwitchReading&) = default;
};

std::ostream& operator<<(std::ostream& out, const SwitchReading& r) {
    return out << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

// One frame of a switch story: what is fed before the frame, what it reads.
struct SwitchFrame {
    // Fed in order, true for a press and false for a release. An empty list means nothing changed
    // before the frame.
    std::vector<bool> fed;
    SwitchReading expected;
};

// A named run of consecutive frames. The name goes into failure messages, since one test loops
// over all the stories.
struct SwitchStory {
    const char* name;
    std::vector<SwitchFrame> frames;
};

// Keys and mouse buttons share this table, so both must follow the same edge rules. For a switch
// already held, feeding false then true reads held, down and up all true, and the next frame reads
// only held. Feeding true twice gives a single down edge, and a release without an earlier press
// gives no up edge.
const std::vector<SwitchStory>& SwitchStories() {
    static const std::vector<SwitchStory> stories = {
        {"press, hold, release",
         {{{true}, {true, true, false}},
          {{}, {true, false, false}},
          {{false}, {false, false, true}},
          {{}, {false, false, false}}}},
        {"press and release between two frames",
         {{{true, false}, {false, true, true}}, {{}, {false, false, false}}}},
        {"release, press again between frames while held",
         {{{true}, {true, true, false}},
          {{false, true}, {true, true, true}},
          {{}, {true, false, false}}}},
        {"release without a press", {{{false}, {false, false, false}}}},
        {"down fed twice gives one edge",
         {{{true, true}, {true, true, false}}, {{true}, {true, false, false}}}},
    };
    return stories;
}

TEST(InputStateTest, KeysReadHeldDownAndUpFrameByFrame) {
    for (const SwitchStory& story : SwitchStories()) {
        // A fresh state for each story keeps a switch left held by one, such as the last, from
        // leaking into the next.
        InputState state;
        std::uint64_t frame = 0;
        for (std::size_t i = 0; i < story.frames.size(); ++i) {
            for (bool down : story.frames[i].fed)
                state.SetKey("Space", down);
            // Numbers start at 1 and rise by one, because advancing again with the same number
            // would not begin a new frame.
            state.Advance(++frame);
            const SwitchReading got{state.Key("Space"), state.KeyDown("Space"),
                                    state.KeyUp("Space")};
            EXPECT_EQ(got, story.frames[i].expected) << story.name << ", frame " << i + 1;
        }
    }
}

TEST(InputStateTest, MouseButtonsReadHeldDownAndUpFrameByFrame) {
    for (const SwitchStory& story : SwitchStories()) {
        InputState state;
        std::uint64_t frame = 0;
        for (std::size_t i = 0; i < story.frames.size(); ++i) {
            for (bool down : story.frames[i].fed)
                state.SetMouseButton(1, down);
            state.Advance(++frame);
            const SwitchReading got{state.MouseButton(1), state.MouseButtonDown(1),
                                    state.MouseButtonUp(1)};
            EXPECT_EQ(got, story.frames[i].expected) << story.name << ", frame " << i + 1;
            // Button 0 is never fed here, so a held reading would mean the buttons share state.
            EXPECT_FALSE(state.MouseButton(0)) << story.name;
        }
    }
}

TEST(InputStateTest, KeysAreIndependentAndUnseenKeysReadReleased) {
    InputState state;
    state.SetKey("Space", true);
    state.SetKey("Escape", true);
    state.Advance(1);
    // Only Escape is released, so Space must stay held and show no up edge.
    state.SetKey("Escape", false);
    state.Advance(2);
    EXPECT_TRUE(state.Key("Space"));
    EXPECT_FALSE(state.KeyUp("Space"));
    EXPECT_TRUE(state.KeyUp("Escape"));
    EXPECT_FALSE(state.Key("A"));
    EXPECT_FALSE(state.KeyDown("A"));
}

TEST(InputStateTest, FedChangesShowOnlyFromTheNextFrame) {
    InputState state;
    state.Advance(1);
    state.SetKey("Space", true);
    state.SetAxis("Horizontal", 1.0f);
    state.SetTouch(0, {5, 5});
    // These reads come after the feed but before the next Advance, so they must still give frame
    // 1, where nothing was down.
    EXPECT_FALSE(state.Key("Space"));
    EXPECT_EQ(state.Axis("Horizontal"), 0.0f);
    EXPECT_TRUE(state.Touches().empty());
    state.Advance(2);
    EXPECT_TRUE(state.KeyDown("Space"));
    EXPECT_EQ(state.Axis("Horizontal"), 1.0f);
    EXPECT_EQ(state.Touches().size(), 1u);
}

TEST(InputStateTest, AdvancingTwiceInOneFrameKeepsThatFramesEdges) {
    InputState state;
    state.SetKey("Space", true);
    state.SetTouch(3, {1, 2});
    state.Advance(7);
    // Repeating frame 7 must change nothing. Were it treated as a new frame, the down edge would
    // clear and the touch would go from Began to Stationary.
    state.Advance(7);
    EXPECT_TRUE(state.KeyDown("Space"));
    ASSERT_EQ(state.Touches().size(), 1u);
    EXPECT_EQ(state.Touches()[0].phase, TouchPhase::Began);
}

// Taking a press lets one reader claim it, while KeyDown goes on reporting the edge to the others.
// The claim lasts for that press, so a release and a new press can be taken again.
TEST(InputStateTest, APressIsTakenOnceAndTheNextPressAgain) {
    InputState state;
    EXPECT_FALSE(state.TakeKeyDown("Escape")) << "a key never fed";
    state.SetKey("Escape", true);
    state.Advance(1);
    EXPECT_TRUE(state.TakeKeyDown("Escape"));
    EXPECT_FALSE(state.TakeKeyDown("Escape")) << "the same press, later in its frame";
    EXPECT_TRUE(state.KeyDown("Escape")) << "taking hides the press from no reader";
    state.Advance(1);
    EXPECT_FALSE(state.TakeKeyDown("Escape")) << "the same frame advanced again";
    state.SetKey("Escape", false);
    state.Advance(2);
    EXPECT_FALSE(state.TakeKeyDown("Escape"));
    state.SetKey("Escape", true);
    state.Advance(3);
    EXPECT_TRUE(state.TakeKeyDown("Escape")) << "a new press";
}

TEST(InputStateTest, SticksStayAtTheirLevelAndAreClamped) {
    InputState state;
    state.SetAxis("Horizontal", 0.5f);
    // The value -3 lies outside the range of -1 to 1 and reads as -1.
    state.SetAxis("Vertical", -3.0f);
    state.Advance(1);
    EXPECT_EQ(state.Axis("Horizontal"), 0.5f);
    EXPECT_EQ(state.Axis("Vertical"), -1.0f);
    // Nothing is fed before this frame. A stick axis keeps its level until a new value arrives,
    // unlike the mouse axes.
    state.Advance(2);
    EXPECT_EQ(state.Axis("Horizontal"), 0.5f);
    state.SetAxis("Horizontal", 0.0f);
    state.Advance(3);
    EXPECT_EQ(state.Axis("Horizontal"), 0.0f);
}

TEST(InputStateTest, MouseAxesAreOneFramesMovement) {
    InputState state;
    state.SetMousePosition({100, 100});  // the first position is no movement
    state.Advance(1);
    EXPECT_EQ(state.Axis("Mouse X"), 0.0f);
    state.SetMousePosition({120, 90});
    // Two moves in one gap add up. From (100, 100) to (130, 80) is 30 across and -20 down,
    // whatever the point between, and that is scaled by kMouseAxisPerPixel.
    state.SetMousePosition({130, 80});
    state.Advance(2);
    EXPECT_FLOAT_EQ(state.Axis("Mouse X"), 30 * InputState::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(state.Axis("Mouse Y"), -20 * InputState::kMouseAxisPerPixel);
    EXPECT_EQ(state.MousePosition(), glm::vec2(130, 80));
    // A mouse axis may also be fed directly, but the value lasts one frame: 0.25 in frame 3 and 0
    // in frame 4.
    state.SetAxis("Mouse X", 0.25f);
    state.Advance(3);
    EXPECT_FLOAT_EQ(state.Axis("Mouse X"), 0.25f);
    EXPECT_EQ(state.Axis("Mouse Y"), 0.0f);
    state.Advance(4);
    EXPECT_EQ(state.Axis("Mouse X"), 0.0f);
}

TEST(InputStateTest, UnknownAxisReadsZeroWithOneWarningPerName) {
    CaptureLogSink log;
    Log::AddSink(&log);
    InputState state;
    state.Advance(1);
    EXPECT_EQ(state.Axis("Jump"), 0.0f);
    EXPECT_EQ(state.Axis("Jump"), 0.0f);
    EXPECT_EQ(state.Axis("Fire1"), 0.0f);
    // The sink is a local passed by address, so it is removed before it goes out of scope. The
    // captured messages can still be counted afterwards.
    Log::RemoveSink(&log);
    // Jump was read twice but warned once, and Fire1 still gets its own warning, so the limit is
    // kept for each name.
    EXPECT_EQ(log.Count("input: no axis named \"Jump\"; it reads 0"), 1);
    EXPECT_EQ(log.Count("input: no axis named \"Fire1\"; it reads 0"), 1);
}

TEST(InputStateTest, BadFeedIsRefusedWithAWarningAndKeepsWhatWasThere) {
    CaptureLogSink log;
    Log::AddSink(&log);
    InputState state;
    // Good values go in first, so the refused ones that follow have something they could wrongly
    // overwrite.
    state.SetAxis("Horizontal", 0.5f);
    state.SetTouch(0, {10, 10});
    state.Advance(1);
    state.SetAxis("Horizontal", std::nanf(""));
    state.SetAxis("Jump", 1.0f);
    state.SetTouch(0, {std::nanf(""), 3});
    // One bad coordinate refuses the whole position. The x of 1 is not taken either, and the mouse
    // still reads (0, 0).
    state.SetMousePosition({1, std::nanf("")});
    state.SetMouseButton(5, true);
    state.SetKey("", true);
    state.ReleaseTouch(9);
    state.Advance(2);
    Log::RemoveSink(&log);
    EXPECT_EQ(state.Axis("Horizontal"), 0.5f);
    ASSERT_NE(state.FindTouch(0), nullptr);
    EXPECT_EQ(state.FindTouch(0)->position, glm::vec2(10, 10));
    EXPECT_EQ(state.MousePosition(), glm::vec2(0, 0));
    EXPECT_FALSE(state.MouseButton(5));
    EXPECT_TRUE(log.Has("input: axis \"Horizontal\" fed a value that is not a number; ignored"));
    EXPECT_TRUE(log.Has("input: no axis named \"Jump\"; the value is ignored"));
    EXPECT_TRUE(log.Has("input: touch 0 fed a position that is not a number; ignored"));
    EXPECT_TRUE(log.Has("input: mouse fed a position that is not a number; ignored"));
    EXPECT_TRUE(log.Has("input: no mouse button 5; ignored"));
    EXPECT_TRUE(log.Has("input: a key without a name was fed; ignored"));
    EXPECT_TRUE(log.Has("input: touch 9 released but it is not down; ignored"));
}

TEST(InputStateTest, ATouchBeginsStaysMovesEndsAndIsGone) {
    InputState state;
    state.SetTouch(0, {10, 20});
    state.Advance(1);
    ASSERT_EQ(state.Touches().size(), 1u);
    // This is a copy, so it has to be read again after each Advance to see the new phase and
    // position.
    Touch t = state.Touches()[0];
    EXPECT_EQ(t.id, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, glm::vec2(10, 20));
    EXPECT_FALSE(t.moved);

    state.Advance(2);
    t = state.Touches()[0];
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.delta, glm::vec2(0, 0));

    state.SetTouch(0, {14, 17});
    state.Advance(3);
    t = state.Touches()[0];
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.delta, glm::vec2(4, -3));
    EXPECT_TRUE(t.moved);

    // The move and the lift arrive in one gap. The Ended frame still carries the last movement,
    // from (14, 17) to (20, 17), giving a delta of (6, 0).
    state.SetTouch(0, {20, 17});
    state.ReleaseTouch(0);
    state.Advance(4);
    t = state.Touches()[0];
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, glm::vec2(20, 17));
    EXPECT_EQ(t.delta, glm::vec2(6, 0));
    EXPECT_TRUE(t.moved);

    // Ended is shown for one frame, then the touch leaves the list and FindTouch gives null.
    state.Advance(5);
    EXPECT_TRUE(state.Touches().empty());
    EXPECT_EQ(state.FindTouch(0), nullptr);
}

TEST(InputStateTest, ATapBetweenTwoFramesBeginsInOneAndEndsInTheNext) {
    InputState state;
    state.SetTouch(0, {50, 60});
    // The lift is fed before the touch has been seen at all. It is held back a frame, since one
    // touch shows a single phase at a time and Began must come first.
    state.ReleaseTouch(0);
    state.Advance(1);
    ASSERT_EQ(state.Touches().size(), 1u);
    EXPECT_EQ(state.Touches()[0].phase, TouchPhase::Began);
    state.Advance(2);
    ASSERT_EQ(state.Touches().size(), 1u);
    EXPECT_EQ(state.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(state.Touches()[0].position, glm::vec2(50, 60));
    state.Advance(3);
    EXPECT_TRUE(state.Touches().empty());
}

TEST(InputStateTest, AFingerLiftedAndPutDownInOneGapEndsThenBeginsAgain) {
    InputState state;
    state.SetTouch(0, {1, 1});
    state.Advance(1);
    state.ReleaseTouch(0);
    // Finger 0 is reused before its lift was shown. Frame 2 reports the old touch as Ended and the
    // new one waits until frame 3, so a reader never sees a jump from (1, 1) to (9, 9) as one
    // drag.
    state.SetTouch(0, {9, 9});
    state.Advance(2);
    ASSERT_NE(state.FindTouch(0), nullptr);
    EXPECT_EQ(state.FindTouch(0)->phase, TouchPhase::Ended);
    state.Advance(3);
    ASSERT_NE(state.FindTouch(0), nullptr);
    EXPECT_EQ(state.FindTouch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(state.FindTouch(0)->position, glm::vec2(9, 9));
}

// One frame of a finger's story: what is fed before the frame (a put-down
// or move to a point, or a lift), and what finger 0 reads in it.
struct FingerFeed {
    // When true, the finger is released and the point is not used.
    bool lift;
    glm::vec2 at;
};
constexpr FingerFeed Down(float x, float y) {
    return {false, {x, y}};
}
constexpr FingerFeed kLift{true, {0.0f, 0.0f}};

// Pairs the feeds of one gap with the single phase and position that finger 0 must show after it.
struct FingerFrame {
    std::vector<FingerFeed> fed;
    std::optional<TouchPhase> phase;  // none: no touch 0 in the frame
    glm::vec2 at{0.0f};               // where it reads, when there is one
};

struct FingerStory {
    const char* name;
    std::vector<FingerFrame> frames;
};

// Makes the test framework print a failing parameter by its story name.
std::ostream& operator<<(std::ostream& out, const FingerStory& story) {
    return out << story.name;
}

class FingerStories : public ::testing::TestWithParam<FingerStory> {};

// A slow frame (a scene loading, a machine under load) can hold a whole
// double tap, or the end of one touch and all of the next: every touch fed
// still begins and ends, one edge a frame, where it was fed, and none is
// left down for good.
TEST_P(FingerStories, EveryTouchFedBeginsAndEndsInItsOwnFrames) {
    InputState state;
    const FingerStory& story = GetParam();
    for (std::size_t i = 0; i < story.frames.size(); ++i) {
        const FingerFrame& frame = story.frames[i];
        for (const FingerFeed& feed : frame.fed) {
            if (feed.lift)
                state.ReleaseTouch(0);
            else
                state.SetTouch(0, feed.at);
        }
        // The index plus one gives each entry its own frame number, starting at 1.
        state.Advance(i + 1);
        const Touch* touch = state.FindTouch(0);
        // An entry without a phase expects the finger to be gone, and there is no touch to compare
        // further.
        if (!frame.phase) {
            EXPECT_EQ(touch, nullptr) << "frame " << i + 1;
            continue;
        }
        // Stops this story on a missing touch, because the next lines dereference the pointer.
        ASSERT_NE(touch, nullptr) << "frame " << i + 1;
        EXPECT_EQ(touch->phase, *frame.phase) << "frame " << i + 1;
        EXPECT_EQ(touch->position, frame.at) << "frame " << i + 1;
    }
}

// Feeds that cannot be shown at once are spread over later frames. In the double tap, all four
// arrive before frame 1, which reads Began at (4, 4), then Ended, Began at (6, 6) and Ended
// follow. In the burst, four taps arrive together but only those at (1, 1) and (4, 4) are shown,
// so the backlog stays short. Its last entry puts the finger down again to show that the id still
// works. A move after an unseen lift changes the waiting touch, not the one ending: Ended at (3,
// 3), then Began at (8, 8).
INSTANTIATE_TEST_SUITE_P(
    InputStateTest, FingerStories,
    ::testing::Values(
        FingerStory{"a held finger lifted, put down elsewhere and lifted in one gap",
                    {{{Down(1, 1)}, TouchPhase::Began, {1, 1}},
                     {{kLift, Down(9, 9), kLift}, TouchPhase::Ended, {1, 1}},
                     {{}, TouchPhase::Began, {9, 9}},
                     {{}, TouchPhase::Ended, {9, 9}},
                     {{}, std::nullopt}}},
        FingerStory{"a double tap in one gap",
                    {{{Down(4, 4), kLift, Down(6, 6), kLift}, TouchPhase::Began, {4, 4}},
                     {{}, TouchPhase::Ended, {4, 4}},
                     {{}, TouchPhase::Began, {6, 6}},
                     {{}, TouchPhase::Ended, {6, 6}},
                     {{}, std::nullopt}}},
        FingerStory{"a tap fed while the last one is still ending",
                    {{{Down(2, 2), kLift}, TouchPhase::Began, {2, 2}},
                     {{Down(7, 7), kLift}, TouchPhase::Ended, {2, 2}},
                     {{}, TouchPhase::Began, {7, 7}},
                     {{}, TouchPhase::Ended, {7, 7}},
                     {{}, std::nullopt}}},
        FingerStory{"a finger moved while its lift is still unseen keeps the lift where it was",
                    {{{Down(1, 1)}, TouchPhase::Began, {1, 1}},
                     {{Down(3, 3), kLift, Down(5, 5), Down(8, 8)}, TouchPhase::Ended, {3, 3}},
                     {{}, TouchPhase::Began, {8, 8}},
                     {{}, TouchPhase::Stationary, {8, 8}}}},
        FingerStory{"a burst of taps in one gap is cut short but ends lifted",
                    {{{Down(1, 1), kLift, Down(2, 2), kLift, Down(3, 3), kLift, Down(4, 4), kLift},
                      TouchPhase::Began,
                      {1, 1}},
                     {{}, TouchPhase::Ended, {1, 1}},
                     {{}, TouchPhase::Began, {4, 4}},
                     {{}, TouchPhase::Ended, {4, 4}},
                     {{}, std::nullopt},
                     {{Down(5, 5)}, TouchPhase::Began, {5, 5}}}}),
    [](const ::testing::TestParamInfo<FingerStory>& info) {
        // Test names may not contain spaces or punctuation, so those become underscores, as in
        // a_double_tap_in_one_gap. Story names must stay distinct after this change.
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Each finger keeps its own phase, so one can move while another begins, and one can end while the
// other stays. Ids need not be consecutive.
TEST(InputStateTest, FingersAreTrackedIndependently) {
    InputState state;
    state.SetTouch(0, {0, 0});
    state.Advance(1);
    state.SetTouch(4, {100, 100});
    state.SetTouch(0, {5, 0});
    state.Advance(2);
    ASSERT_EQ(state.Touches().size(), 2u);
    EXPECT_EQ(state.FindTouch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(state.FindTouch(4)->phase, TouchPhase::Began);
    state.ReleaseTouch(0);
    state.Advance(3);
    EXPECT_EQ(state.FindTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(state.FindTouch(4)->phase, TouchPhase::Stationary);
    state.Advance(4);
    // Only finger 4 is left, now at index 0, so a position in the list is not the finger's id.
    ASSERT_EQ(state.Touches().size(), 1u);
    EXPECT_EQ(state.Touches()[0].id, 4);
}

TEST(InputStateTest, ReleaseAllLiftsEverythingAndCentresTheSticks) {
    InputState state;
    state.SetKey("Space", true);
    state.SetMouseButton(0, true);
    state.SetTouch(2, {3, 3});
    state.SetAxis("Vertical", 1.0f);
    state.Advance(1);
    // The release is fed like other input: the edges and the centred stick show at the next
    // Advance, and the touch still gets its Ended frame.
    state.ReleaseAll();
    state.Advance(2);
    EXPECT_TRUE(state.KeyUp("Space"));
    EXPECT_TRUE(state.MouseButtonUp(0));
    EXPECT_EQ(state.FindTouch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(state.Axis("Vertical"), 0.0f);
}

TEST(InputStateTest, LosingTheFocusIsAnEdgeOfOneFrameAndStartsFocused) {
    InputState state;
    state.Advance(1);
    EXPECT_TRUE(state.Focused());
    EXPECT_FALSE(state.FocusLost());
    state.SetFocused(false);
    EXPECT_TRUE(state.Focused()) << "fed changes show from the next frame";
    state.Advance(2);
    EXPECT_FALSE(state.Focused());
    EXPECT_TRUE(state.FocusLost());
    // Feeding the same focus state again must not raise a second edge.
    state.SetFocused(false);
    state.Advance(3);
    EXPECT_FALSE(state.FocusLost()) << "still away is not lost again";
    state.SetFocused(true);
    state.Advance(4);
    EXPECT_TRUE(state.Focused());
    EXPECT_FALSE(state.FocusLost());
    // Away and back between two frames: the player was away all the same.
    state.SetFocused(false);
    state.SetFocused(true);
    state.Advance(5);
    // Both readings are true here: the level is the last state fed, while the edge remembers the
    // loss in between.
    EXPECT_TRUE(state.Focused());
    EXPECT_TRUE(state.FocusLost());
    state.Advance(6);
    EXPECT_FALSE(state.FocusLost());
}

}  // namespace
}  // namespace engine
