/*
 * Feeds hand-built SDL events to the mapper and checks what the game then reads from the input
 * state: fingers, mouse buttons, keys, axes, focus and text entry. A test queues its events
 * through the fixture's helpers, calls NextFrame to make them readable, then looks at the state.
 * Held keys and buttons carry over from frame to frame, while presses, releases and mouse movement
 * are read in the frame that took them in, so where NextFrame stands decides what a test sees.
 * Some tests also write to the input state directly, playing a script that shares it with the
 * window.
 */
#include "host/SdlInputMapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/input/InputState.h"

namespace KAV::Host {
namespace {

// The mapper feeding a bare input state, in a 960 x 540 window: half the
// game's screen, so a window pixel is two screen pixels.
class SdlInputMapperTest : public ::testing::Test {
protected:
    // Both sizes have the same shape, so the picture fills the window with no bars and the factor
    // is exactly 2 on both axes. The numbers expected in the tests below rest on this.
    SdlInputMapperTest() { mapper.SetLetterbox(Letterbox(960, 540, 1920, 1080)); }

    // Coordinates are window pixels with y counted from the top, as SDL gives them. The event
    // starts zeroed, so fields not set here hold zero rather than leftovers.
    void Button(Uint8 button, bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        mapper.Feed(event, input);
    }
    // The position and the step are passed separately and nothing here makes them agree, so a test
    // that reads both must give a matching pair.
    void Motion(int x, int y, int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        mapper.Feed(event, input);
    }
    // SDL marks the key-downs it sends for a held key with a repeat flag; the last argument sets
    // it, and a plain press or release leaves it off.
    void Key(SDL_Keycode key, SDL_Scancode scancode, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        mapper.Feed(event, input);
    }
    void FocusLost() { Window(SDL_WINDOWEVENT_FOCUS_LOST); }
    void FocusGained() { Window(SDL_WINDOWEVENT_FOCUS_GAINED); }
    void Window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        mapper.Feed(event, input);
    }
    // The count goes up before it is passed, so the first frame is 1 and no two calls in a test
    // give the same number.
    void NextFrame() { input.Advance(++frame); }

    SdlInputMapper mapper;
    engine::InputState input;
    std::uint64_t frame = 0;
};

TEST_F(SdlInputMapperTest, TheLeftButtonPutsFingerZeroDownAtTheScreenPointUnderTheMouse) {
    // x is 480 * 2 = 960. y is turned over, since the game counts it from the bottom: (540 - 135)
    // * 2 = 810.
    Button(SDL_BUTTON_LEFT, true, 480, 135);
    NextFrame();
    ASSERT_EQ(input.Touches().size(), 1u);
    const engine::Touch& touch = input.Touches()[0];
    EXPECT_EQ(touch.id, 0);
    EXPECT_EQ(touch.phase, engine::TouchPhase::Began);
    EXPECT_FLOAT_EQ(touch.position.x, 960.0f);
    EXPECT_FLOAT_EQ(touch.position.y, 810.0f);
    EXPECT_TRUE(input.MouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 960.0f);
    EXPECT_FLOAT_EQ(input.MousePosition().y, 810.0f);
}

TEST_F(SdlInputMapperTest, DraggingWithTheLeftButtonMovesTheFinger) {
    Button(SDL_BUTTON_LEFT, true, 100, 100);
    NextFrame();
    // The finger went down at 100 * 2 = 200 and is now at 150 * 2 = 300, so its delta is 100
    // screen pixels.
    Motion(150, 100, 50, 0);
    NextFrame();
    const engine::Touch* touch = input.FindTouch(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touch->position.x, 300.0f);
    EXPECT_FLOAT_EQ(touch->delta.x, 100.0f);
}

TEST_F(SdlInputMapperTest, ReleasingTheLeftButtonLiftsTheFingerWhereTheButtonCameUp) {
    Button(SDL_BUTTON_LEFT, true, 100, 100);
    NextFrame();
    // No motion event is sent between press and release, so the finger's last position, 110 * 2 =
    // 220, can only come from the button event itself.
    Button(SDL_BUTTON_LEFT, false, 110, 100);
    NextFrame();
    const engine::Touch* touch = input.FindTouch(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->phase, engine::TouchPhase::Ended);
    EXPECT_FLOAT_EQ(touch->position.x, 220.0f);
    EXPECT_TRUE(input.MouseButtonUp(0));
    // An ended finger stays listed for the one frame that reports its end, and is gone in the
    // next.
    NextFrame();
    EXPECT_TRUE(input.Touches().empty());
}

TEST_F(SdlInputMapperTest, MovingWithoutTheButtonMovesOnlyTheMouse) {
    Motion(480, 270, 0, 0);
    NextFrame();
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_FLOAT_EQ(input.MousePosition().x, 960.0f);
    EXPECT_FLOAT_EQ(input.MousePosition().y, 540.0f);
}

TEST_F(SdlInputMapperTest, TheRightAndMiddleButtonsAreMouseButtonsOneAndTwoWithoutAFinger) {
    // SDL numbers the middle button 2 and the right one 3, while the game has right as 1 and
    // middle as 2, so the mapping is not a plain subtraction.
    Button(SDL_BUTTON_RIGHT, true, 10, 10);
    Button(SDL_BUTTON_MIDDLE, true, 10, 10);
    NextFrame();
    EXPECT_TRUE(input.MouseButton(1));
    EXPECT_TRUE(input.MouseButton(2));
    EXPECT_FALSE(input.MouseButton(0));
    EXPECT_TRUE(input.Touches().empty());
}

TEST_F(SdlInputMapperTest, KeysAreFedUnderSdlsKeyNames) {
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    Key(SDLK_e, SDL_SCANCODE_E, true);
    NextFrame();
    // The names are the ones SDL gives its keys: a letter is upper case even though its key code
    // is the lower case character.
    EXPECT_TRUE(input.KeyDown("Space"));
    EXPECT_TRUE(input.KeyDown("Left Shift"));
    EXPECT_TRUE(input.KeyDown("Escape"));
    EXPECT_TRUE(input.KeyDown("E"));
    // Only Space comes up; E gets no event in this frame and must still read as held.
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
    NextFrame();
    EXPECT_TRUE(input.KeyUp("Space"));
    EXPECT_TRUE(input.Key("E"));
}

TEST_F(SdlInputMapperTest, AnAutoRepeatedKeyIsHeldNotPressedAgain) {
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    NextFrame();
    // The frame in between has used up the first press, so a KeyDown seen after this could only
    // come from the repeat.
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true, true);
    NextFrame();
    EXPECT_TRUE(input.Key("Space"));
    EXPECT_FALSE(input.KeyDown("Space"));
}

TEST_F(SdlInputMapperTest, WasdDrivesTheSticks) {
    Key(SDLK_d, SDL_SCANCODE_D, true);
    Key(SDLK_w, SDL_SCANCODE_W, true);
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(input.Axis("Vertical"), 1.0f);
    EXPECT_TRUE(input.Key("D"));
    // D is still down, so left and right cancel: 1 - 1 = 0. Letting go of D below leaves A alone,
    // which gives -1.
    Key(SDLK_a, SDL_SCANCODE_A, true);
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 0.0f);
    Key(SDLK_d, SDL_SCANCODE_D, false);
    Key(SDLK_w, SDL_SCANCODE_W, false);
    Key(SDLK_s, SDL_SCANCODE_S, true);
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.Axis("Vertical"), -1.0f);
}

TEST_F(SdlInputMapperTest, TheArrowKeysDriveTheSticksAndAreKeysOfTheirOwn) {
    Key(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
    Key(SDLK_UP, SDL_SCANCODE_UP, true);
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.Axis("Vertical"), 1.0f);
    EXPECT_TRUE(input.Key("Left"));
    EXPECT_TRUE(input.Key("Up"));
}

TEST_F(SdlInputMapperTest, LettingGoOfOneOfTwoKeysForADirectionKeepsTheStickPushed) {
    Key(SDLK_d, SDL_SCANCODE_D, true);
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
    // Both keys push right, and this release comes before the frame is taken. Were the axis
    // cleared on any release, it would read 0 here instead of 1.
    Key(SDLK_d, SDL_SCANCODE_D, false);
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 1.0f);
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 0.0f);
}

TEST_F(SdlInputMapperTest, MouseMotionFeedsTheMouseAxesInScreenPixelsWithYUp) {
    Motion(110, 95, 10, 5);
    NextFrame();
    // Ten window pixels are twenty screen pixels; down the window is down the screen.
    EXPECT_FLOAT_EQ(input.Axis("Mouse X"), 20.0f * engine::InputState::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(input.Axis("Mouse Y"), -10.0f * engine::InputState::kMouseAxisPerPixel);
    // A frame without motion must bring the axis back to zero, or the view would go on turning
    // after the mouse stops.
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Mouse X"), 0.0f);
}

TEST_F(SdlInputMapperTest, EveryMouseMoveCountsOnceOnTheAxes) {
    // This first move gets a frame of its own, so its 4 pixels are spent before the counted moves
    // begin.
    Motion(100, 100, 4, 0);
    NextFrame();
    // Two moves in one frame add up: (10 + 20) * 2 = 60 across, and 5 window pixels upwards become
    // +10 because y is turned over.
    Motion(110, 100, 10, 0);
    Motion(130, 95, 20, -5);
    NextFrame();
    // Thirty window pixels right, five up: sixty and ten screen pixels.
    EXPECT_FLOAT_EQ(input.Axis("Mouse X"), 60.0f * engine::InputState::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(input.Axis("Mouse Y"), 10.0f * engine::InputState::kMouseAxisPerPixel);
}

TEST_F(SdlInputMapperTest, LosingFocusLetsGoOfEverything) {
    Key(SDLK_d, SDL_SCANCODE_D, true);
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Button(SDL_BUTTON_LEFT, true, 100, 100);
    NextFrame();
    // No key-up or button-up follows, so the mapper must do the releasing from its own record of
    // what is down.
    FocusLost();
    NextFrame();
    EXPECT_FALSE(input.Key("Space"));
    EXPECT_FALSE(input.Key("D"));
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 0.0f);
    EXPECT_FALSE(input.MouseButton(0));
    const engine::Touch* touch = input.FindTouch(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->phase, engine::TouchPhase::Ended);
    // The keys held before are not still counted: pressing one again starts afresh.
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
    // Were D still counted as held, the axis would stay at 1 after this release instead of going
    // back to 0.
    Key(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
    NextFrame();
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 0.0f);
}

// A scripted run feeds the same input state as the window: when the window
// holds nothing (its keys and buttons went up again), a focus change in the
// middle of a scripted click must not end the script's press.
TEST_F(SdlInputMapperTest, LosingFocusLeavesAPressTheWindowDidNotMake) {
    Key(SDLK_e, SDL_SCANCODE_E, true);
    Key(SDLK_e, SDL_SCANCODE_E, false);
    Button(SDL_BUTTON_RIGHT, true, 10, 10);
    Button(SDL_BUTTON_RIGHT, false, 10, 10);
    // These three calls go straight to the input state, past the mapper, so the mapper has no
    // record of them.
    input.SetTouch(0, {300.0f, 200.0f});
    input.SetMouseButton(0, true);
    input.SetKey("W", true);
    NextFrame();
    FocusLost();
    NextFrame();
    const engine::Touch* touch = input.FindTouch(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_NE(touch->phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(input.MouseButton(0));
    EXPECT_TRUE(input.Key("W"));
    // A key the window holds is its own, and losing the focus lets go of all.
    Key(SDLK_e, SDL_SCANCODE_E, true);
    NextFrame();
    // Letting go is all or nothing: with E held by the window, the script's mouse button goes up
    // too, though it stayed down through the first loss of focus.
    FocusLost();
    NextFrame();
    EXPECT_FALSE(input.Key("E"));
    EXPECT_FALSE(input.MouseButton(0));
}

// The game hears the player went away (the collect run pauses on it) and
// came back.
TEST_F(SdlInputMapperTest, TheWindowsFocusIsTheGamesFocus) {
    // No focus event has been fed yet, so this shows that the game counts as focused from the
    // start.
    NextFrame();
    EXPECT_TRUE(input.Focused());
    FocusLost();
    NextFrame();
    EXPECT_FALSE(input.Focused());
    EXPECT_TRUE(input.FocusLost());
    // Focused tells the state and lasts; FocusLost tells the change and holds for one frame only.
    NextFrame();
    EXPECT_FALSE(input.FocusLost());
    FocusGained();
    NextFrame();
    EXPECT_TRUE(input.Focused());
    // Other window events say nothing about it.
    Window(SDL_WINDOWEVENT_LEAVE);
    Window(SDL_WINDOWEVENT_EXPOSED);
    NextFrame();
    EXPECT_TRUE(input.Focused());
    EXPECT_FALSE(input.FocusLost());
}

// A scripted run: other windows on the display take and give back the
// focus, and the script's run must not pause for it; what the window holds
// is still let go of.
TEST_F(SdlInputMapperTest, AMapperThatDoesNotFollowTheFocusOnlyLetsGo) {
    // This cuts only the focus report to the game. Space, held by the window, must still be
    // released below.
    mapper.SetFollowsFocus(false);
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    NextFrame();
    FocusLost();
    NextFrame();
    EXPECT_TRUE(input.Focused());
    EXPECT_FALSE(input.FocusLost());
    EXPECT_FALSE(input.Key("Space"));
    FocusGained();
    NextFrame();
    EXPECT_TRUE(input.Focused());
}

TEST_F(SdlInputMapperTest, ButtonsTheGameDoesNotKnowAreIgnored) {
    Button(SDL_BUTTON_X1, true, 100, 100);
    NextFrame();
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_FALSE(input.MouseButton(0));
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct ActionKeyCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    const char* action;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class SdlInputMapperActions : public SdlInputMapperTest,
                              public ::testing::WithParamInterface<ActionKeyCase> {};

// The action must follow the key through both edges: pressed and held in the first frame, released
// and no longer held in the second.
TEST_P(SdlInputMapperActions, AKeyHoldsItsCharacterAction) {
    const ActionKeyCase& c = GetParam();
    Key(c.key, c.scancode, true);
    NextFrame();
    EXPECT_TRUE(input.KeyDown(c.action));
    EXPECT_TRUE(input.Key(c.action));
    Key(c.key, c.scancode, false);
    NextFrame();
    EXPECT_FALSE(input.Key(c.action));
    EXPECT_TRUE(input.KeyUp(c.action));
}

// The last argument names each case after its row instead of its index, so a failure shows which
// key broke.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlInputMapperActions,
    ::testing::Values(ActionKeyCase{"LeftShiftSprints", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, "Sprint"},
                      ActionKeyCase{"RightShiftSprints", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT,
                                    "Sprint"},
                      ActionKeyCase{"CCrouches", SDLK_c, SDL_SCANCODE_C, "Crouch"},
                      ActionKeyCase{"SpaceJumps", SDLK_SPACE, SDL_SCANCODE_SPACE, "Jump"},
                      ActionKeyCase{"RRolls", SDLK_r, SDL_SCANCODE_R, "Roll"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlInputMapperTest, SprintLastsWhileEitherShiftIsHeld) {
    Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
    Key(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true);
    // One shift comes up while the other stays down, so Sprint has to depend on both keys and not
    // on the latest event.
    Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
    NextFrame();
    EXPECT_TRUE(input.Key("Sprint"));
    Key(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false);
    NextFrame();
    EXPECT_FALSE(input.Key("Sprint"));
}

TEST_F(SdlInputMapperTest, EscapeIsNoCharacterAction) {
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    NextFrame();
    EXPECT_TRUE(input.Key("Escape"));
    // The action is printed on failure, since the loop would otherwise not tell which one was
    // held.
    for (const char* action : {"Sprint", "Crouch", "Jump", "Roll", "Strafe"})
        EXPECT_FALSE(input.Key(action)) << action;
}

TEST_F(SdlInputMapperTest, WhileAFieldHasTheKeyboardKeysTypeAndDoNotPlayTheGame) {
    // The field asks for the keyboard before any event is fed; the events that follow then go to
    // text entry and not to the game.
    input.TextEntry().Want({0, 0}, {100, 40});
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "录");
    mapper.Feed(text, input);
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "yin");
    mapper.Feed(edit, input);
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
    // Unlike in play, a repeat counts here: each one is an edit of its own, so holding Backspace
    // goes on deleting.
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, true);  // held: the system repeats
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    Key(SDLK_w, SDL_SCANCODE_W, true);
    NextFrame();
    const auto events = input.TextEntry().Events();
    // One text, one composition, two Backspaces, Escape and Enter make six. W adds none, because
    // typed characters arrive as text events and not as key presses.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, engine::TextEntryEvent::Kind::Text);
    EXPECT_EQ(events[0].text, "录");
    EXPECT_EQ(events[1].kind, engine::TextEntryEvent::Kind::Composition);
    EXPECT_EQ(events[1].text, "yin");
    EXPECT_EQ(events[2].key, engine::EditKey::Backspace);
    EXPECT_EQ(events[3].key, engine::EditKey::Backspace);
    EXPECT_EQ(events[4].key, engine::EditKey::Escape);
    EXPECT_EQ(events[5].key, engine::EditKey::Enter);
    EXPECT_FALSE(input.Key("Escape")) << "the field's, not the game's";
    EXPECT_EQ(input.Axis("Vertical"), 0.0f) << "typing W moves nobody";
    // Once the field lets go, keys play again.
    input.TextEntry().StopWanting();
    // The earlier Escape went to the field, so this press is the first one the game hears of.
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    NextFrame();
    EXPECT_TRUE(input.Key("Escape"));
    EXPECT_TRUE(input.TextEntry().Events().empty());
}

}  // namespace
}  // namespace KAV::Host
