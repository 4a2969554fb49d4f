/*
 * Checks which object receives pointer events and in what order, from hit test to click or drag.
 * Tests lay out boxes on canvases, attach recorders that write lines such as "down Card" to a
 * shared log, feed touches and step frames, then compare the log. A press goes to the top-most box
 * under the pointer and from there up to the nearest ancestor with an enabled handler. That
 * element keeps the gesture until the lift, which may bring a click, an end-drag or neither.
 * Touches fed without a step wait for the next frame, so a test can pack several changes into one.
 */
#include "engine/ui/PointerSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

using uitest::ClickRecorder;
using uitest::PointerRecorder;
using uitest::UITestScene;
using Log = std::vector<std::string>;

TEST(PointerSystemTest, TheTopMostOfOverlappingSiblingsTakesThePress) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    SceneObject* first = s.MakeBox("First", canvas, {0, 0}, {100, 100});
    SceneObject* second = s.MakeBox("Second", canvas, {50, 0}, {100, 100});
    s.Record(first);
    s.Record(second);
    // x 75 lies in both boxes and x 25 in First alone, since First covers 0 to 100 and Second 50
    // to 150. After First becomes the last sibling, the same point at 75 goes to First.
    s.Tap({75, 50});
    s.Tap({25, 50});
    first->SetAsLastSibling();
    s.Tap({75, 50});
    EXPECT_EQ(s.log, (Log{"down Second", "up Second", "click Second", "down First", "up First",
                          "click First", "down First", "up First", "click First"}));
}

TEST(PointerSystemTest, ACanvasWithAHigherSortOrderIsAboveWhateverItsDiscoveryOrder) {
    UITestScene s;
    // The canvas with sort order 1 is made first and the one with order 0 second. If later
    // canvases simply went on top, as later siblings do, Below would take the press.
    s.Record(s.MakeBox("OnTop", s.MakeCanvas("Top", 1, 1), {0, 0}, {100, 100}));
    s.Record(s.MakeBox("Below", s.MakeCanvas("Base", 1, 0), {0, 0}, {100, 100}));
    s.Tap({50, 50});
    EXPECT_EQ(s.log, (Log{"down OnTop", "up OnTop", "click OnTop"}));
}

TEST(PointerSystemTest, AnEventGoesToTheNearestAncestorThatHandlesIt) {
    UITestScene s;
    SceneObject* window = s.MakeBox("Window", s.MakeCanvas(), {0, 0}, {400, 400});
    SceneObject* button = s.MakeBox("Button", window, {10, 10}, {100, 100});
    SceneObject* icon = s.MakeBox("Icon", button, {10, 10}, {20, 20});
    s.Record(window);
    s.Record(button);
    // The icon covers 20 to 40 on both axes, so it is the object hit, but it has no recorder. The
    // event climbs to Button and stops there, and Window hears of the second tap alone.
    s.Tap({25, 25});  // on the icon, which handles nothing
    s.Tap({300, 300});
    EXPECT_EQ(s.log, (Log{"down Button", "up Button", "click Button", "down Window", "up Window",
                          "click Window"}));
    (void)icon;
}

TEST(PointerSystemTest, WhatTakesNoHitsLetsThePointerFallThroughToWhatLiesBelow) {
    struct Row {
        const char* name;
        void (*hide)(SceneObject* cover);
        const char* expected;  // who takes the press
    };
    // Two rows expect Cover to keep the press: a disabled CanvasGroup has no effect, and zero
    // alpha hides a graphic from the eye but not from hit tests.
    const std::vector<Row> rows = {
        {"graphic not taking hits",
         [](SceneObject* c) { c->GetComponent<Image>()->takesPointerHits = false; }, "down Below"},
        {"canvas group refusing hits",
         [](SceneObject* c) {
             c->AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.takesPointerHits = false; });
         },
         "down Below"},
        {"canvas group refusing hits on the parent",
         [](SceneObject* c) {
             c->Parent()->AddComponentWith<CanvasGroup>(
                 [](CanvasGroup& g) { g.takesPointerHits = false; });
         },
         "down Below"},
        {"disabled canvas group",
         [](SceneObject* c) {
             c->AddComponentWith<CanvasGroup>([](CanvasGroup& g) {
                  g.takesPointerHits = false;
              })->SetEnabled(false);
         },
         "down Cover"},
        {"inactive object", [](SceneObject* c) { c->SetActive(false); }, "down Below"},
        {"disabled graphic", [](SceneObject* c) { c->GetComponent<Image>()->SetEnabled(false); },
         "down Below"},
        {"transparent but taking hits",
         [](SceneObject* c) { c->GetComponent<Image>()->color.a = 0.0f; }, "down Cover"},
    };
    for (const Row& row : rows) {
        UITestScene s;
        SceneObject* canvas = s.MakeCanvas();
        s.Record(s.MakeBox("Below", canvas, {0, 0}, {100, 100}));
        // Holder gives Cover a parent of its own. With Cover directly on the canvas, the row that
        // puts a group on the parent would make Below refuse hits too.
        SceneObject* holder = s.t.Create("Holder", canvas);
        SceneObject* cover = s.MakeBox("Cover", holder, {0, 0}, {100, 100});
        s.Record(cover);
        row.hide(cover);
        s.Down({50, 50});
        EXPECT_EQ(s.log, (Log{row.expected})) << row.name;
    }
}

TEST(PointerSystemTest, ADisabledHandlerTakesNothingAndTheEventGoesOnUp) {
    UITestScene s;
    SceneObject* panel = s.MakeBox("Panel", s.MakeCanvas(), {0, 0}, {400, 400});
    SceneObject* button = s.MakeBox("Button", panel, {0, 0}, {100, 100});
    s.Record(panel);
    // The recorder is disabled but the button's image still takes the hit, so the event climbs to
    // Panel.
    s.Record(button)->SetEnabled(false);
    s.Tap({50, 50});
    EXPECT_EQ(s.log, (Log{"down Panel", "up Panel", "click Panel"}));
}

TEST(PointerSystemTest, ADragStaysWithTheElementWhereItBeganAndEndsWithoutAClick) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    PointerRecorder* card = s.Record(s.MakeBox("Card", canvas, {0, 0}, {100, 100}));
    s.Record(s.MakeBox("Slot", canvas, {500, 0}, {100, 100}));
    s.Down({50, 50});
    // 30 px from the press is far enough: begin-drag and the first drag come in the same frame.
    // The later moves go to Card wherever the pointer is.
    s.MoveTo({80, 50});
    s.MoveTo({550, 50});   // over the slot
    s.MoveTo({900, 900});  // over nothing
    s.Up();
    EXPECT_EQ(s.log, (Log{"down Card", "begin-drag Card", "drag Card", "drag Card", "drag Card",
                          "up Card", "end-drag Card"}));
    const auto drags = card->Of("drag");
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_TRUE(drags[0].dragging);
    EXPECT_EQ(drags[1].hitObject.Get(), s.t->Find("Slot"));
    EXPECT_EQ(drags[1].pressedObject.Get(), s.t->Find("Card"));
    EXPECT_EQ(drags[2].hitObject.Get(), nullptr);
    ASSERT_EQ(card->Of("end-drag").size(), 1u);
    EXPECT_EQ(card->Of("end-drag")[0].position, glm::vec2(900, 900));
}

TEST(PointerSystemTest, DragDeltasAreScreenPixelsThatAddUpToTheWholeWay) {
    UITestScene s;
    // Scale 2 makes the box 200 px wide, so deltas given in canvas units would come out at half
    // the expected numbers.
    PointerRecorder* card =
        s.Record(s.MakeBox("Card", s.MakeCanvas("Canvas", 2.0f), {0, 0}, {100, 100}));
    const std::vector<glm::vec2> path = {{50, 50}, {54, 53},  {62, 47},
                                         {62, 47}, {100, 20}, {30, 90}};
    s.Down(path[0]);
    for (std::size_t i = 1; i < path.size(); ++i)
        s.MoveTo(path[i]);
    s.Up();

    const auto begins = card->Of("begin-drag");
    ASSERT_EQ(begins.size(), 1u);
    // {54, 53} is 5 px from the press: under the threshold.
    EXPECT_EQ(begins[0].position, glm::vec2(62, 47));
    // The delta counts from the press, so the (4, 3) moved below the threshold is not lost: 62 -
    // 50 = 12 and 47 - 50 = -3.
    EXPECT_EQ(begins[0].delta, glm::vec2(12, -3));
    EXPECT_EQ(begins[0].pressPosition, glm::vec2(50, 50));

    const auto drags = card->Of("drag");  // a frame without movement sends none
    ASSERT_EQ(drags.size(), 3u);
    // The first drag repeats begin-drag's delta. With just the last step, (8, -6), the sum would
    // be (-24, 37) and not the (-20, 40) from start to end.
    EXPECT_EQ(drags[0].delta, glm::vec2(12, -3));
    EXPECT_EQ(drags[1].delta, glm::vec2(38, -27));
    EXPECT_EQ(drags[2].delta, glm::vec2(-70, 70));
    glm::vec2 sum(0.0f);
    for (const PointerEvent& e : drags)
        sum += e.delta;
    EXPECT_EQ(sum, path.back() - path.front());
}

TEST(PointerSystemTest, AClickNeedsTheDownAndTheUpOnTheSameElement) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    s.MakeBox("A", canvas, {0, 0}, {100, 100})->AddComponent<ClickRecorder>(&s.log);
    s.MakeBox("B", canvas, {200, 0}, {100, 100})->AddComponent<ClickRecorder>(&s.log);
    // Pressed on A and released on B, so neither may click. The second gesture goes the other way
    // and must not click A just because the pointer came to rest there.
    s.Down({50, 50});
    s.MoveTo({250, 50});
    s.Up();
    s.Down({250, 50});  // pressed on B, released on A
    s.MoveTo({260, 60});
    s.MoveTo({50, 50});
    s.MoveTo({40, 40});
    s.Up();
    EXPECT_EQ(s.log, (Log{"down A", "down B"}));
}

TEST(PointerSystemTest, MovingOnAnElementWithoutADragHandlerStillClicks) {
    UITestScene s;
    // ClickRecorder takes no drags, so the 280 px move starts none and the click, which a drag
    // would have cancelled, survives.
    s.MakeBox("Wide", s.MakeCanvas(), {0, 0}, {400, 100})->AddComponent<ClickRecorder>(&s.log);
    s.Down({20, 50});
    s.MoveTo({300, 50});
    s.Up();
    EXPECT_EQ(s.log, (Log{"down Wide", "click Wide"}));
}

TEST(PointerSystemTest, ADragBeginsOnceThePointerIsTheThresholdAwayFromThePress) {
    struct Row {
        std::vector<glm::vec2> moves;
        Log expected;
    };
    // With the threshold at 10 px, the first row stays 9.4, 9 and 9 px from the press, though the
    // way travelled is longer. (56, 58) is exactly 10 away, from 6 across and 8 up, and already
    // begins a drag. In the last row, coming back to the press point does not undo the drag, so no
    // click follows.
    const std::vector<Row> rows = {
        {{{55, 58}, {59, 50}, {50, 41}}, {"down Card", "up Card", "click Card"}},
        {{{56, 58}}, {"down Card", "begin-drag Card", "drag Card", "up Card", "end-drag Card"}},
        {{{53, 50}, {80, 50}, {50, 50}},
         {"down Card", "begin-drag Card", "drag Card", "drag Card", "up Card", "end-drag Card"}},
    };
    for (const Row& row : rows) {
        UITestScene s;
        s.Record(s.MakeBox("Card", s.MakeCanvas(), {0, 0}, {100, 100}));
        s.pointers.dragThreshold = 10.0f;
        s.Down({50, 50});
        for (glm::vec2 at : row.moves)
            s.MoveTo(at);
        s.Up();
        EXPECT_EQ(s.log, row.expected)
            << "first move to " << row.moves[0].x << ", " << row.moves[0].y;
    }
}

TEST(PointerSystemTest, ATapFedBetweenTwoFramesIsPressedInOneAndClickedInTheNext) {
    UITestScene s;
    s.Record(s.MakeBox("Button", s.MakeCanvas(), {0, 0}, {100, 100}));
    // Press and lift are both fed before a frame runs. The lift has to wait for the second frame,
    // or the press would be skipped over and the tap lost.
    Input::Feed().SetTouch(0, {50, 50});
    Input::Feed().ReleaseTouch(0);
    s.t.Step();
    EXPECT_EQ(s.log, (Log{"down Button"}));
    s.t.Step();
    EXPECT_EQ(s.log, (Log{"down Button", "up Button", "click Button"}));
}

// A slow frame (a scene being built, a loaded machine) can hold the lift of
// a held finger and a whole second tap: both taps click where they were,
// and the tap after them clicks its own button in its own frames, as any
// tap does. (A lost lift once left a touch down for good: every later tap
// then pressed where the stuck one was and clicked a frame late or not at
// all.)
TEST(PointerSystemTest, ADoubleTapInsideOneFrameClicksTwiceAndTheNextTapStillLands) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    s.Record(s.MakeBox("Link", canvas, {0, 0}, {100, 100}));
    s.Record(s.MakeBox("Close", canvas, {500, 0}, {100, 100}));
    s.Down({50, 50});
    // The first press has had its frame. Lift, press and lift now wait together, and the three
    // steps below play them out.
    Input::Feed().ReleaseTouch(0);
    Input::Feed().SetTouch(0, {50, 50});
    Input::Feed().ReleaseTouch(0);
    for (int i = 0; i < 3; ++i)
        s.t.Step();
    EXPECT_EQ(s.log,
              (Log{"down Link", "up Link", "click Link", "down Link", "up Link", "click Link"}));
    // A lifted touch can still be read in the frame of its lift, so one more frame passes before
    // the count is checked.
    s.t.Step();
    EXPECT_EQ(Input::TouchCount(), 0) << "no touch is left down";
    s.log.clear();
    s.Tap({550, 50});
    EXPECT_EQ(s.log, (Log{"down Close", "up Close", "click Close"}));
    s.t.Step();
    EXPECT_EQ(s.log.size(), 3u) << "and nothing presses on by itself";
}

TEST(PointerSystemTest, EachFingerHasItsOwnGesture) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    PointerRecorder* left = s.Record(s.MakeBox("Left", canvas, {0, 0}, {100, 100}));
    s.Record(s.MakeBox("Right", canvas, {500, 0}, {100, 100}));
    Input::Feed().SetTouch(0, {50, 50});
    Input::Feed().SetTouch(1, {550, 50});
    s.t.Step();
    s.MoveTo({90, 90}, 0);  // a drag of finger 0 only
    s.Up(1);
    s.Up(0);
    EXPECT_EQ(s.log, (Log{"down Left", "down Right", "begin-drag Left", "drag Left", "up Right",
                          "click Right", "up Left", "end-drag Left"}));
    for (const auto& r : left->received)
        EXPECT_EQ(r.event.pointerId, 0) << r.kind;
}

TEST(PointerSystemTest, AnObjectDestroyedDuringAGestureGetsNothingMore) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    s.Record(s.MakeBox("Below", canvas, {0, 0}, {100, 100}));
    SceneObject* doomed = s.MakeBox("Doomed", canvas, {0, 0}, {100, 100});
    s.Record(doomed);
    s.Down({50, 50});
    s.MoveTo({70, 50});
    // Below lies under the same point but must not inherit the gesture. Once Doomed is gone, the
    // moves and the lift go to nobody, not even as an up or end-drag.
    s.t->Destroy(doomed);
    s.t.Step();
    s.MoveTo({90, 50});
    s.Up();
    EXPECT_EQ(s.log, (Log{"down Doomed", "begin-drag Doomed", "drag Doomed"}));
}

TEST(PointerSystemTest, HitTestFindsWhatAPressWould) {
    UITestScene s;
    SceneObject* canvas = s.MakeCanvas();
    SceneObject* back = s.MakeBox("Back", canvas, {0, 0}, {100, 100});
    SceneObject* front = s.MakeBox("Front", canvas, {50, 50}, {100, 100});
    EXPECT_EQ(s.pointers.HitTest({25, 25}), back);
    EXPECT_EQ(s.pointers.HitTest({75, 75}), front);
    EXPECT_EQ(s.pointers.HitTest({500, 500}), nullptr);
}

TEST(PointerSystemTest, OneEngineHasOnePointerSystem) {
    UITestScene s;
    EXPECT_EQ(s.t->Module<PointerSystem>(), &s.pointers);
    PointerSystem& second = s.t.GetEngine().AddModule<PointerSystem>();
    EXPECT_TRUE(
        s.t.Log().Has("a second module of one type was asked for; the engine keeps the first"));
    EXPECT_EQ(&second, &s.pointers);
    EXPECT_EQ(s.t->Module<PointerSystem>(), &s.pointers);
    s.Record(s.MakeBox("Button", s.MakeCanvas(), {0, 0}, {100, 100}));
    // With two systems at work, the tap would be logged twice.
    s.Tap({50, 50});
    EXPECT_EQ(s.log, (Log{"down Button", "up Button", "click Button"}));
}

TEST(PointerSystemTest, PointersAndGameCodeSeeTheSameFrameWhicheverSystemWasMadeFirst) {
    TestEngine t;
    // PointerSystem goes in before InputSystem, the order under test, so the scene is built by
    // hand here.
    t.GetEngine().AddModule<PointerSystem>();
    t.GetEngine().AddModule<InputSystem>();
    Log log;
    SceneObject* canvas = t.Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* button = t.Create("Button", canvas);
    button->AddComponentWith<UIRect>([](UIRect& r) { r.sizeDelta = {1920, 1080}; });
    button->AddComponent<Image>();
    button->AddComponent<PointerRecorder>(&log);
    Input::Feed().SetTouch(0, {960, 540});
    t.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::Feed().ReleaseTouch(0);
    t.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Two frames have run. If pointers saw the input a frame late, up and click would still be
    // missing.
    EXPECT_EQ(log, (Log{"down Button", "up Button", "click Button"}));
}

}  // namespace
}  // namespace engine
