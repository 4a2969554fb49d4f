/*
 * Checks the on-screen controls: the movement stick, the table of simulated buttons and the button
 * that feeds it. Most tests call the pointer handlers directly with made-up events, while others
 * feed touches, keys and axes to Input and let frames carry them. The stick turns the knob's
 * offset from rest into two axes. A virtual button collects presses from fingers and keys, reports
 * them through its events late in the frame, and its listener here presses "Jump" in the
 * InputSimulation table. That table is static and outlives the component, so creating a new
 * InputSimulation has to reset it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "collect_run/InputSimulation.h"
#include "collect_run/Joystick1.h"
#include "collect_run/VirtualButton.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerSystem.h"
#include "shell/GameApp.h"

namespace KAV::runtest {
namespace {

using engine::Input;

// Only the position is filled in; the handlers used in these tests need no more.
engine::PointerEvent At(float x, float y) {
    engine::PointerEvent event;
    event.position = {x, y};
    return event;
}

// A canvas over the 1920 x 1080 screen with the stick's base centred at
// (300, 300) and the knob at rest in the base's centre.
class Stick : public RunTest {
protected:
    void SetUp() override {
        canvas = te.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        base = te.Create("StickBase", canvas);
        base->AddComponentWith<engine::UIRect>([](engine::UIRect& r) {
            // Anchored to the canvas's lower left corner, so the anchored position equals the
            // screen position and the tests can aim at (300, 300).
            r.anchorMin = r.anchorMax = {0.0f, 0.0f};
            r.anchoredPosition = {300.0f, 300.0f};
            r.sizeDelta = {300.0f, 300.0f};
        });
        base->AddComponent<engine::Image>();
        knob = te.Create("Knob", base);
        // The knob's anchored position is its offset from the base's centre, so rest is (0, 0).
        knobRect = knob->AddComponentWith<engine::UIRect>([](engine::UIRect& r) {
            r.sizeDelta = {160.0f, 160.0f};
        });
        knob->AddComponent<engine::Image>();
        stick = knob->AddComponent<Joystick1>();
        // Runs the stick's first frame before a test drags it.
        te.Step();
    }

    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* base = nullptr;
    engine::SceneObject* knob = nullptr;
    engine::UIRect* knobRect = nullptr;
    Joystick1* stick = nullptr;
};

TEST_F(Stick, ConstructionValuesAreTheDesignersStartingPoint) {
    EXPECT_EQ(stick->MovementRange, 100);
    EXPECT_EQ(stick->sensitivityX, 0.1f);
    EXPECT_EQ(stick->sensitivityY, 0.1f);
    // The rest position is local to the base, hence zero although the knob sits at (300, 300) on
    // the screen.
    EXPECT_EQ(stick->m_StartPos, glm::vec3(0.0f));
}

TEST_F(Stick, ADragBeyondTheRangeStopsTheKnobAtTheRimInTheSameDirection) {
    // The results are read without a step in between: no touch is fed to Input here, and the
    // stick's next update would return the knob to rest.
    stick->OnDrag(At(600.0f, 300.0f));  // 300 right of rest
    EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(100.0f, 0.0f));
    EXPECT_EQ(stick->deltaX, 600);  // the pointer's screen position less the rest position
    // The sensitivities scale the knob's whole local coordinate.
    EXPECT_FLOAT_EQ(stick->GetHorizontal(), 0.1f);
    EXPECT_FLOAT_EQ(stick->GetVertical(), 0.0f);

    // The offset (300, 400) is 500 long, so it is scaled by 100/500 to (60, 80). Both parts shrink
    // alike, which keeps the direction.
    stick->OnDrag(At(300.0f + 300.0f, 300.0f + 400.0f));
    EXPECT_NEAR(knobRect->anchoredPosition.x, 60.0f, 1e-3f);
    EXPECT_NEAR(knobRect->anchoredPosition.y, 80.0f, 1e-3f);
}

TEST_F(Stick, WithSensitivityOneTheAxesRunFromMinusOneToOneInWholeUnits) {
    stick->sensitivityX = stick->sensitivityY = 1.0f;
    struct Case {
        glm::vec2 pointer;
        glm::vec2 axes;
    };
    // An axis is the knob's offset in whole units divided by the range of 100. A pointer at x =
    // 325.7 is 25.7 from rest, counts as 25 and gives 0.25; at x = 100 the offset of -200 is held
    // at -100 and gives -1.
    for (const Case& c :
         {Case{{350.0f, 300.0f}, {0.5f, 0.0f}}, Case{{300.0f, 200.0f}, {0.0f, -1.0f}},
          Case{{100.0f, 300.0f}, {-1.0f, 0.0f}}, Case{{300.9f, 300.4f}, {0.0f, 0.0f}},
          Case{{325.7f, 300.0f}, {0.25f, 0.0f}}}) {
        stick->OnDrag(At(c.pointer.x, c.pointer.y));
        EXPECT_FLOAT_EQ(stick->GetHorizontal(), c.axes.x) << c.pointer.x << "," << c.pointer.y;
        EXPECT_FLOAT_EQ(stick->GetVertical(), c.axes.y) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST_F(Stick, LiftingEndingTheDragOrNoTouchesAtAllReturnTheKnobToRest) {
    stick->sensitivityX = stick->sensitivityY = 1.0f;
    for (int way = 0; way < 3; ++way) {
        // The stick is moved off rest again for each way, and the check below makes sure of it;
        // otherwise a way that does nothing would pass.
        stick->OnDrag(At(400.0f, 380.0f));
        ASSERT_NE(stick->GetHorizontal(), 0.0f);
        if (way == 0)
            stick->OnPointerUp(At(400.0f, 380.0f));
        else if (way == 1)
            stick->OnEndDrag(At(400.0f, 380.0f));
        else
            te.Step();  // nothing touches the screen
        EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(0.0f)) << way;
        EXPECT_EQ(stick->GetHorizontal(), 0.0f) << way;
        EXPECT_EQ(stick->GetVertical(), 0.0f) << way;
    }
}

TEST_F(Stick, ARealFingerDragThroughThePointerSystemMovesTheKnob) {
    // This module turns the fed touches into the pointer events that the other tests make by hand.
    te.GetEngine().AddModule<engine::PointerSystem>();
    stick->sensitivityX = stick->sensitivityY = 1.0f;
    // The finger has to land on the resting knob first, so that the later movement counts as a
    // drag of it.
    Input::Feed().SetTouch(0, {300.0f, 300.0f});
    te.Step();
    // Eight moves of 10 units end 80 to the right of rest, which gives 80/100 = 0.8.
    for (float x = 310.0f; x <= 380.0f; x += 10.0f) {
        Input::Feed().SetTouch(0, {x, 300.0f});
        te.Step();
    }
    EXPECT_NEAR(stick->GetHorizontal(), 0.8f, 1e-5f);
    EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(80.0f, 0.0f));
    Input::Feed().ReleaseTouch(0);
    te.Step(2);
    EXPECT_EQ(stick->GetHorizontal(), 0.0f);
}

TEST_F(Stick, TheMovementKeysPushTheKnobWhenNoFingerHoldsIt) {
    stick->sensitivityX = stick->sensitivityY = 1.0f;
    Input::Feed().SetAxis("Vertical", 1.0f);
    te.Step();
    EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(0.0f, 100.0f));
    EXPECT_FLOAT_EQ(stick->GetVertical(), 1.0f);
    Input::Feed().SetAxis("Horizontal", 1.0f);
    te.Step();
    EXPECT_NEAR(glm::length(knobRect->anchoredPosition), 100.0f, 1e-3f) << "kept inside the range";
    // Both keys together would push the knob to (100, 100); held to a length of 100 it lies at
    // about (70.71, 70.71). The keys' push keeps its fractions: whole units would give 0.70,
    // outside the tolerance.
    EXPECT_NEAR(stick->GetHorizontal(), 0.7071f, 1e-3f);

    // A finger on the knob wins over the keys.
    stick->OnDrag(At(300.0f, 250.0f));
    // The touch must be fed as well. With none on the screen, the step would drop the drag and let
    // the keys, still held, move the knob.
    Input::Feed().SetTouch(3, {300.0f, 250.0f});
    te.Step();
    // The finger is 50 below rest, so the axis is -0.5 although the vertical key axis is still 1.
    EXPECT_FLOAT_EQ(stick->GetVertical(), -0.5f);
    Input::Feed().ReleaseTouch(3);
    te.Step(2);

    Input::Feed().SetAxis("Horizontal", 0.0f);
    Input::Feed().SetAxis("Vertical", 0.0f);
    te.Step();
    EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(0.0f));
    EXPECT_EQ(stick->GetVertical(), 0.0f);
}

TEST_F(Stick, InKeyboardModeTheAxesAreTheKeyboardsMovementAxes) {
    GameApp* app = te.Create("GameApp")->AddComponent<GameApp>();
    // Start-up sets the mode in this frame, so the test changes it afterwards; an earlier change
    // would be overwritten.
    te.Step();
    ASSERT_EQ(app->inputMode, InputMode::Joystick) << "what the start-up sets";
    app->inputMode = InputMode::Keyboard;
    Input::Feed().SetAxis("Horizontal", -0.5f);
    Input::Feed().SetAxis("Vertical", 1.0f);
    te.Step();
    // The keyboard's values come through as they are, without the stick's sensitivity, which is
    // still 0.1 here.
    EXPECT_FLOAT_EQ(stick->GetHorizontal(), -0.5f);
    EXPECT_FLOAT_EQ(stick->GetVertical(), 1.0f);
    EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(0.0f)) << "the knob stays: no finger, no push";
    te->Destroy(&app->Object());
    te.Step();
}

// --- Virtual buttons --------------------------------------------------------

class Buttons : public RunTest {
protected:
    void SetUp() override {
        buttons = te.Create("Controls")->AddComponent<InputSimulation>();
        te.Step();
    }

    InputSimulation* buttons = nullptr;
};

TEST_F(Buttons, CreationStartsTheTableAfreshWithTheFiveNamesReleased) {
    // Leaves one of the standard names pressed and an extra one in the table, so both kinds of
    // leftover are there to be cleared.
    buttons->SetButtonDownStay("Jump");
    buttons->SetButtonDownStay("Extra");
    te->Destroy(&buttons->Object());
    te.Step();
    buttons = te.Create("Controls")->AddComponent<InputSimulation>();
    // Checked without running a frame: the reset belongs to creation, not to the first update.
    EXPECT_EQ(InputSimulation::Instance(), buttons);
    // The whole tables are compared, so a surviving "Extra" would fail as well as a pressed
    // "Jump".
    const InputSimulation::ButtonTable expected{
        {"Action", false}, {"Crouch", false}, {"Jump", false}, {"Roll", false}, {"Sprint", false}};
    EXPECT_EQ(InputSimulation::ButtonStates(), expected);
}

TEST_F(Buttons, ATapLastsOneFrameALongPressPointThreeSecondsAStayUntilReleased) {
    buttons->SetButtonDown("Jump");
    buttons->SetButtonDown_long("Roll");
    buttons->SetButtonDownStay("Crouch");
    EXPECT_TRUE(InputSimulation::GetButtonState("Jump"));
    te.Step();
    EXPECT_FALSE(InputSimulation::GetButtonState("Jump"));
    EXPECT_TRUE(InputSimulation::GetButtonState("Roll"));
    // With the frame before it this makes 0.28 s, just short of the 0.3 s release; the next 0.04 s
    // goes past it.
    te.StepFor(0.26);
    EXPECT_TRUE(InputSimulation::GetButtonState("Roll"));
    te.StepFor(0.04);
    EXPECT_FALSE(InputSimulation::GetButtonState("Roll"));
    EXPECT_TRUE(InputSimulation::GetButtonState("Crouch"));
    te.StepFor(5.0);
    EXPECT_TRUE(InputSimulation::GetButtonState("Crouch"));
    buttons->SetButtonUp("Crouch");
    EXPECT_FALSE(InputSimulation::GetButtonState("Crouch"));
}

TEST_F(Buttons, AnEarlierPresssReleaseAlsoEndsALaterPressStillWithinItsDelay) {
    buttons->SetButtonDown_long("Sprint");
    // The first press is due for release at 0.3 s and the second, made at 0.2 s, at 0.5 s. At 0.32
    // s the button is already up, so a release does not check which press it belongs to.
    te.StepFor(0.2);
    buttons->SetButtonDown_long("Sprint");
    te.StepFor(0.12);
    EXPECT_FALSE(InputSimulation::GetButtonState("Sprint"));
}

TEST_F(Buttons, AnUnknownNameReadsReleasedAndPressingOneAddsIt) {
    EXPECT_FALSE(InputSimulation::GetButtonState("Fly"));
    EXPECT_FALSE(InputSimulation::GetButtonState("jump")) << "names are case-sensitive";
    buttons->SetButtonDownStay("Fly");
    EXPECT_TRUE(InputSimulation::GetButtonState("Fly"));
}

TEST_F(Buttons, WhilePausedTheAutomaticReleaseWaitsAndThePressIsStillDownOnResume) {
    buttons->SetButtonDown("Jump");
    ParameterManager::PauseGame();
    // Fifty frames would be far more than a tap lasts in play, yet the press has to survive them
    // for the game to see it on resuming.
    te.Step(50);
    EXPECT_TRUE(InputSimulation::GetButtonState("Jump"));
    ParameterManager::ResumeGame();
    te.Step(2);
    EXPECT_FALSE(InputSimulation::GetButtonState("Jump"));
}

// Joins a virtual button to the table from the base fixture and counts its events, so a test can
// follow a press from the pointer to the button state.
class OnScreenButton : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        engine::SceneObject* object = te.Create("JumpButton");
        image = object->AddComponent<engine::Image>();
        // A colour of its own, so the release check shows that the former colour comes back.
        image->color = {0.2f, 0.4f, 1.0f, 1.0f};
        button = object->AddComponentWith<VirtualButton>([&](VirtualButton& b) {
            b.keys = {"Space"};
            b.onPointerDown.AddListener([this] {
                ++downs;
                buttons->SetButtonDown("Jump");
            });
            b.onPointerUp.AddListener([this] { ++ups; });
        });
        te.Step();
    }

    engine::Image* image = nullptr;
    VirtualButton* button = nullptr;
    int downs = 0;
    int ups = 0;
};

TEST_F(OnScreenButton, PressAndReleaseFireTheirEventsAfterTheUpdatesAndTintTheButton) {
    button->OnPointerDown(At(0, 0));
    // The handler only notes the press; listeners hear of it during the next step.
    EXPECT_EQ(downs, 0) << "reported in the frame's after-update step";
    te.Step();
    EXPECT_EQ(downs, 1);
    // The listener made this tap late in the frame, so the tap's one frame has not run out when
    // the step ends.
    EXPECT_TRUE(InputSimulation::GetButtonState("Jump"));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->color, button->pressedColor);
    // A second press without a release in between must not count again.
    button->OnPointerDown(At(0, 0));
    te.Step();
    EXPECT_EQ(downs, 1) << "one press, one event";
    button->OnPointerUp(At(0, 0));
    te.Step();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(image->color, (engine::Color{0.2f, 0.4f, 1.0f, 1.0f}));
}

TEST_F(OnScreenButton, ATapPressedAndLetGoBetweenTwoStepsIsStillReported) {
    // At the time of the step the button is already up, so looking at its current state alone
    // would miss the tap. Both changes have to be remembered until the events go out, and the key
    // pair below needs the same.
    button->OnPointerDown(At(0, 0));
    button->OnPointerUp(At(0, 0));
    te.Step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    Input::Feed().SetKey("Space", true);
    Input::Feed().SetKey("Space", false);
    te.Step();
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

TEST_F(OnScreenButton, ItsKeyPressesItLikeAFinger) {
    Input::Feed().SetKey("Space", true);
    te.Step();
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(button->IsPressed());
    te.Step(3);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    // A finger joining and leaving while the key is held changes nothing.
    button->OnPointerDown(At(0, 0));
    te.Step();
    button->OnPointerUp(At(0, 0));
    te.Step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    // The button goes up when the last thing holding it lets go. The finger left earlier, so the
    // key's release is what fires the event.
    Input::Feed().SetKey("Space", false);
    te.Step();
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(OnScreenButton, HidingAHeldButtonLetsItGo) {
    button->OnPointerDown(At(0, 0));
    te.Step();
    // Here the release is reported at once, within SetActive, and not in a later step as for a
    // lifted finger.
    button->Object().SetActive(false);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(button->IsPressed());
}

}  // namespace
}  // namespace KAV::runtest
