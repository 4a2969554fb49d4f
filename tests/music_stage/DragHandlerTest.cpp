/*
 * Checks how a music box icon behaves under the pointer, from the press through highlighting a
 * performer to the drop and the glide home. Each test builds its own MusicBoxStage, adds its icon
 * and any performers, calls Open and then, where a drag is tested, plays the pointer with DragTo,
 * MoveTo, Drop and Up. Moving picks a near, empty performer as target, and releasing gives that
 * performer the icon's id. Results are read from the icon, the performer and the log; a performer
 * with the id "0" is empty.
 */
#include "music_stage/DragHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MusicBoxStage.h"
#include "engine/ui/CanvasGroup.h"

namespace KAV {
namespace {

using boxtest::MusicBoxStage;
using Lines = std::vector<std::string>;

// In canvas units, which match screen pixels at a canvas scale of 1; at scale 2 the same home
// appears at (600, 400).
constexpr glm::vec2 kHome{300.0f, 200.0f};
constexpr glm::vec2 kNowhere{960.0f, 1000.0f};  // far from every performer

// The "UpdateSprite: ..." lines performers wrote, in order.
Lines HoverLines(MusicBoxStage& s) {
    Lines out;
    // With a start position of 0, rfind can match at the beginning alone, so this tests for a
    // prefix and does not search the whole line.
    for (const engine::LogLine& line : s.t.Log().Lines())
        if (line.text.rfind("UpdateSprite: ", 0) == 0)
            out.push_back(line.text);
    return out;
}

// For positions interpolated in floats, where exact equality could fail on rounding. Tests that
// expect the icon exactly at home use EXPECT_EQ.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(DragHandlerTest, AtCreationTheIconTakesItsHomeItsScaleAndItsFirstChildAsLockMarker) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    // Set before Open and different from 1, so the recorded scale has to come from the object and
    // not from a default.
    icon->Object().SetLocalScale({0.8f, 0.8f, 1.0f});
    s.Open();
    EXPECT_EQ(icon->originalPosition, kHome);
    EXPECT_EQ(icon->originalScale, glm::vec3(0.8f, 0.8f, 1.0f));
    ASSERT_TRUE(icon->lockObj);
    EXPECT_EQ(icon->lockObj->Name(), "Lock");
    EXPECT_TRUE(icon->canvasGroup) << "an icon without a canvas group gets one";
    EXPECT_TRUE(icon->canvas);
}

TEST(DragHandlerTest, InitTakesBothIconSpritesFromTheSelectedVersion) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    EXPECT_EQ(icon->icon_normal, s.Entry("1").icon_normal);
    EXPECT_EQ(icon->icon_selected, s.Entry("1").icon_selected);
    EXPECT_EQ(icon->image->sprite, s.Entry("1").icon_normal);
}

TEST(DragHandlerTest, TheImageShowsTheInUseSpriteExactlyWhileTheMusicBoxIsInUse) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    icon->UpdateSelected(true);
    // The image gets a frame to follow the flag. Checking both directions catches a sprite that is
    // set once and then left.
    s.t.Step();
    EXPECT_EQ(icon->image->sprite, s.Entry("1").icon_selected);
    icon->UpdateSelected(false);
    s.t.Step();
    EXPECT_EQ(icon->image->sprite, s.Entry("1").icon_normal);
}

TEST(DragHandlerTest, AnIconWhoseIdHasNoCatalogueEntryShowsNoSprite) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon99", "99", kHome);
    s.Open();
    EXPECT_EQ(icon->icon_normal, nullptr);
    EXPECT_EQ(icon->image->sprite, nullptr);
}

TEST(DragHandlerTest, TheLockMarkerFollowsTheLockFlagEveryFrame) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome, /*locked=*/true);
    s.Open();
    EXPECT_TRUE(icon->lockObj->ActiveSelf());
    icon->UpdateLock(false);
    s.t.Step();
    EXPECT_FALSE(icon->lockObj->ActiveSelf());
    icon->lockObj->SetActive(true);  // whatever else shows it, the flag wins
    s.t.Step();
    EXPECT_FALSE(icon->lockObj->ActiveSelf());
    icon->UpdateLock(true);
    s.t.Step();
    EXPECT_TRUE(icon->lockObj->ActiveSelf());
}

TEST(DragHandlerTest, ALockedIconAndAnIconInUseIgnoreDragAttempts) {
    struct Row {
        const char* name;
        bool locked;
        bool selected;
    };
    for (const Row& row : {Row{"locked", true, false}, Row{"in use", false, true}}) {
        MusicBoxStage s;
        Character* a = s.AddPerformer("A", {0, 0, 0});
        DragHandler* icon = s.AddIcon("Icon1", "1", kHome, row.locked);
        s.Open();
        // Set after Open, as if the box were already on the stage. The pointer then makes the
        // whole gesture onto a free performer, so an accepted drag would show in the position, the
        // highlight or the id.
        icon->isSelected = row.selected;
        s.DragTo(icon, s.ScreenOf(a));
        EXPECT_FALSE(icon->isDragging) << row.name;
        EXPECT_EQ(icon->rectTransform->anchoredPosition, kHome) << row.name;
        EXPECT_FALSE(a->isSelecting) << row.name;
        s.Up();
        EXPECT_EQ(a->id, "0") << row.name;
    }
}

TEST(DragHandlerTest, WhileDraggedTheIconIsScaledUpAndLetsThePointerThrough) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.DragTo(icon, {500, 500});
    EXPECT_TRUE(icon->isDragging);
    EXPECT_EQ(icon->Object().LocalScale(), glm::vec3(1.2f));
    // The dragged icon lies under the pointer, and taking no hits lets the pointer reach what is
    // behind it. After the release it must take them again, or it could not be picked up a second
    // time.
    EXPECT_FALSE(icon->canvasGroup->takesPointerHits);
    EXPECT_EQ(MusicBoxStage::ScreenOf(icon), glm::vec2(500, 500)) << "the icon follows the finger";
    s.Up();
    EXPECT_FALSE(icon->isDragging);
    EXPECT_EQ(icon->Object().LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(icon->canvasGroup->takesPointerHits);
}

TEST(DragHandlerTest, TheIconFollowsTheFingerOnACanvasOfAnyScale) {
    MusicBoxStage s;
    // Canvas units are pixels divided by this factor: the pointer at (1000, 600) means an anchored
    // position of (500, 300). Without the division the icon would run ahead of the finger.
    s.canvas->GetComponent<engine::Canvas>()->scaleFactor = 2.0f;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    ASSERT_EQ(MusicBoxStage::ScreenOf(icon), glm::vec2(600, 400));
    s.DragTo(icon, {1000, 600});
    EXPECT_EQ(MusicBoxStage::ScreenOf(icon), glm::vec2(1000, 600));
    EXPECT_EQ(icon->rectTransform->anchoredPosition, glm::vec2(500, 300));
}

TEST(DragHandlerTest, AnEmptyPerformerIsATargetOnlyStrictlyCloserThan200PixelsOnScreen) {
    struct Row {
        float dx;
        bool target;
    };
    // The limit itself is excluded: at 200.0 pixels there is no target, at 199.9 there is.
    for (const Row& row :
         {Row{200.0f, false}, Row{199.9f, true}, Row{0.0f, true}, Row{250.0f, false}}) {
        MusicBoxStage s;
        Character* a = s.AddPerformer("A", {0, 0, 0});
        DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
        s.Open();
        ASSERT_EQ(s.ScreenOf(a), MusicBoxStage::kCentre);
        s.DragTo(icon, MusicBoxStage::kCentre + glm::vec2(row.dx, 0.0f));
        EXPECT_EQ(icon->targetCharacter.Get() == a, row.target) << "dx " << row.dx;
        EXPECT_EQ(a->isSelecting, row.target) << "dx " << row.dx;
    }
}

TEST(DragHandlerTest, BetweenEquallyNearPerformersTheEarlierInTheCandidateListWins) {
    // The same point on the screen at different depths: depth is ignored.
    struct Row {
        const char* first;
        const char* second;
    };
    // Both performers are 100 pixels from the pointer, so distance cannot decide. Swapping the
    // names between rounds shows that order counts and not the name; a comparison that accepted
    // equal distances would let the later one win.
    for (const Row& row : {Row{"A", "B"}, Row{"B", "A"}}) {
        MusicBoxStage s;
        Character* first = s.AddPerformer(row.first, {0, 0, 0});
        Character* second = s.AddPerformer(row.second, {0, 0, 5});
        DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
        s.Open();
        s.DragTo(icon, MusicBoxStage::kCentre + glm::vec2(100.0f, 0.0f));
        EXPECT_EQ(icon->targetCharacter.Get(), first) << row.first << " first";
        EXPECT_FALSE(second->isSelecting) << row.first << " first";
    }
}

TEST(DragHandlerTest, APerformerThatHoldsAMusicObjectIsNeverHighlightedHoweverNear) {
    MusicBoxStage s;
    Character* busy = s.AddPerformer("Busy", {0, 0, 0}, "2");
    Character* free = s.AddPerformer("Free", {1.5f, 0, 0});  // 150 px to the right
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    // The pointer is 0 pixels from Busy and 150 from Free. Busy has to be left out before
    // distances are compared: choosing the nearest first and rejecting it afterwards would leave
    // no target at all.
    s.DragTo(icon, s.ScreenOf(busy));
    EXPECT_FALSE(busy->isSelecting);
    EXPECT_EQ(icon->targetCharacter.Get(), free);
}

TEST(DragHandlerTest, OnlyPerformersCarryingTheIconsTargetTagAreTargets) {
    struct Row {
        const char* name;
        const char* iconTag;
        const char* performerTag;
        bool target;
    };
    // The second row shows that an empty icon tag is no wildcard: it does not match a performer
    // tagged "Performer".
    for (const Row& row : {Row{"tags match", "Performer", "Performer", true},
                           Row{"default empty tag", "", "Performer", false},
                           Row{"other tag", "Performer", "Untagged", false}}) {
        MusicBoxStage s;
        Character* a = s.AddPerformer("A", {0, 0, 0}, "0", row.performerTag);
        DragHandler* icon = s.AddIcon("Icon1", "1", kHome, false, row.iconTag);
        s.Open();
        s.DragTo(icon, s.ScreenOf(a));
        EXPECT_EQ(a->isSelecting, row.target) << row.name;
    }
}

TEST(DragHandlerTest, MovingFromOnePerformerToAnotherMovesTheHighlight) {
    MusicBoxStage s;
    // At 100 pixels per unit the two stand 600 pixels apart, so with a 200 pixel limit the pointer
    // cannot be in reach of both.
    Character* a = s.AddPerformer("A", {-3, 0, 0});
    Character* b = s.AddPerformer("B", {3, 0, 0});
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.DragTo(icon, s.ScreenOf(a) + glm::vec2(10, 0));
    EXPECT_TRUE(a->isSelecting);
    EXPECT_EQ(HoverLines(s), (Lines{"UpdateSprite: True"}));

    s.MoveTo(s.ScreenOf(a) + glm::vec2(20, 0));  // still nearest: nothing changes
    EXPECT_EQ(HoverLines(s).size(), 1u);

    // Crosses from A to B in one move. A's highlight must go off before B's comes on, and the log
    // compared at the end records that order.
    s.MoveTo(s.ScreenOf(b) - glm::vec2(10, 0));
    EXPECT_FALSE(a->isSelecting);
    EXPECT_TRUE(b->isSelecting);
    EXPECT_EQ(icon->targetCharacter.Get(), b);

    s.MoveTo(kNowhere);
    EXPECT_FALSE(b->isSelecting);
    EXPECT_FALSE(icon->targetCharacter);
    EXPECT_EQ(HoverLines(s), (Lines{"UpdateSprite: True", "UpdateSprite: False",
                                    "UpdateSprite: True", "UpdateSprite: False"}));
}

TEST(DragHandlerTest, ReleasingWithNoTargetOnlySendsTheIconHome) {
    MusicBoxStage s;
    Character* a = s.AddPerformer("A", {0, 0, 0});
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.Drop(icon, kNowhere);
    // Outlasts the quarter-second glide, so the exact home position can be expected.
    s.Wait(0.3);
    EXPECT_EQ(icon->rectTransform->anchoredPosition, kHome);
    EXPECT_FALSE(icon->isSelected);
    EXPECT_EQ(a->id, "0");
    EXPECT_FALSE(s.t.Log().Contains("放置音乐盒子"));
}

TEST(DragHandlerTest, ReleasingOverATargetPlacesTheMusicBoxAndTheIconGlidesHomeInUse) {
    MusicBoxStage s;
    Character* a = s.AddPerformer("A", {0, 0, 0});
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.Drop(icon, s.ScreenOf(a));
    EXPECT_TRUE(s.Logged("放置音乐盒子 1 到 Character A"));
    EXPECT_EQ(a->id, "1");
    EXPECT_FALSE(a->isSelecting);
    EXPECT_TRUE(icon->isSelected);
    EXPECT_FALSE(icon->targetCharacter);
    // Moving away from a performer logs a False line, but a drop must not: one True line is all
    // that a successful placement leaves.
    EXPECT_EQ(HoverLines(s), (Lines{"UpdateSprite: True"}))
        << "the assignment replaces the hover look";
    EXPECT_NE(icon->rectTransform->anchoredPosition, kHome) << "gliding, not jumping";
    s.Wait(0.3);
    EXPECT_EQ(icon->rectTransform->anchoredPosition, kHome);
    EXPECT_EQ(icon->image->sprite, s.Entry("1").icon_selected);
}

TEST(DragHandlerTest, TheGlideHomeRunsAQuarterSecondFromWhereTheIconWasReleased) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    // The glide is linear over 15 frames of 1/60 s. From (900, 800) to (300, 200) the first frame
    // covers 600/15 = 40 per axis and reaches (860, 760); the eighth covers 320 and reaches (580,
    // 480).
    const glm::vec2 released{900.0f, 800.0f};
    s.Drop(icon, released);
    // The glide takes its first step in the frame of the release.
    ExpectNear(icon->rectTransform->anchoredPosition, glm::mix(released, kHome, 1.0f / 15.0f),
               "first frame");
    s.t.Step(7);
    ExpectNear(icon->rectTransform->anchoredPosition, glm::mix(released, kHome, 8.0f / 15.0f),
               "eighth frame");
    // Makes 17 frames in all, two more than the glide needs, so the icon is exactly home and the
    // task is gone.
    s.t.Step(9);
    EXPECT_EQ(icon->rectTransform->anchoredPosition, kHome);
    EXPECT_FALSE(icon->returnToPositionTask);
}

TEST(DragHandlerTest, TheDarkModeBoxNeverHighlightsAndEveryReleaseSetsTheDarkBackground) {
    MusicBoxStage s;
    Character* a = s.AddPerformer("A", {0, 0, 0});
    DragHandler* dark = s.AddIcon("Dark", "20", kHome);
    s.Open();
    s.DragTo(dark, s.ScreenOf(a));
    EXPECT_FALSE(a->isSelecting);
    EXPECT_FALSE(dark->targetCharacter);
    s.Up();
    EXPECT_EQ(s.background->sprite, s.darkBg);
    EXPECT_EQ(a->id, "0");
    EXPECT_FALSE(dark->isSelected) << "the dark-mode box stays free";

    // Cleared so that the second release has to set the sprite again. The wait below lets the
    // glide finish, since a drag begun during it would take a new home.
    s.background->sprite = nullptr;
    s.Wait(0.3);
    s.Drop(dark, kNowhere);
    EXPECT_EQ(s.background->sprite, s.darkBg);
}

TEST(DragHandlerTest, ADragHeldPastItsTimeoutEndsByForceWithoutADrop) {
    MusicBoxStage s;
    Character* a = s.AddPerformer("A", {0, 0, 0});
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.DragTo(icon, s.ScreenOf(a));
    ASSERT_TRUE(a->isSelecting);
    // 4.9 s and then 0.2 s more bracket the timeout: the drag still runs at the first mark and has
    // ended at the second, with one warning.
    s.Wait(4.9);
    EXPECT_TRUE(icon->isDragging);
    EXPECT_EQ(s.LogCount("强制结束拖拽: Icon1"), 0);

    s.Wait(0.2);
    EXPECT_FALSE(icon->isDragging);
    EXPECT_EQ(s.LogCount("强制结束拖拽: Icon1"), 1);
    const auto& lines = s.t.Log().Lines();
    const auto warning = std::find_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
        return l.text == "强制结束拖拽: Icon1";
    });
    ASSERT_NE(warning, lines.end());
    EXPECT_EQ(warning->level, engine::LogLevel::Warning);
    EXPECT_FALSE(a->isSelecting) << "the highlight is removed";
    EXPECT_FALSE(icon->targetCharacter);
    EXPECT_EQ(icon->Object().LocalScale(), glm::vec3(1.0f));
    EXPECT_TRUE(icon->canvasGroup->takesPointerHits);

    // The pointer was still down over the performer when the drag was ended, so this late release
    // must not count as a drop.
    s.Up();  // releasing afterwards does nothing
    s.Wait(0.3);
    EXPECT_EQ(a->id, "0");
    EXPECT_FALSE(icon->isSelected);
    EXPECT_EQ(icon->rectTransform->anchoredPosition, kHome);
    EXPECT_EQ(s.LogCount("强制结束拖拽: Icon1"), 1);
}

TEST(DragHandlerTest, WhileTheStageIsPausedADragNeverTimesOut) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.DragTo(icon, {500, 500});
    s.conductor->PauseGame();
    // About twice the timeout, but PauseGame stops game time, so none of it counts. After the
    // resume, 5.1 s of running time end the drag.
    s.Wait(10.0);
    EXPECT_TRUE(icon->isDragging);
    s.conductor->ResumeGame();
    s.Wait(5.1);
    EXPECT_FALSE(icon->isDragging);
    EXPECT_EQ(s.LogCount("强制结束拖拽: Icon1"), 1);
}

TEST(DragHandlerTest, ADragBegunDuringTheGlideHomeMakesItsStartingPointTheNewHome) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.Drop(icon, {900, 800});
    // The release frame and these two steps are three frames of the glide. The press and the move
    // add two, which gives the 5/15 expected below.
    s.t.Step(2);
    // Caught halfway home: the press lands on the icon where it is now.
    s.Down(MusicBoxStage::ScreenOf(icon));
    s.MoveTo(MusicBoxStage::ScreenOf(icon) + glm::vec2(0, -100));
    ASSERT_TRUE(icon->isDragging);
    // The running glide aims at originalPosition as it stands now, not at a copy taken when it
    // began, so a new home redirects it halfway.
    const glm::vec2 newHome = icon->originalPosition;
    EXPECT_GT(glm::distance(newHome, kHome), 100.0f) << "the home moved to where the drag began";
    EXPECT_TRUE(icon->returnToPositionTask) << "the old glide keeps running";
    // Until its quarter second is over, the old glide pulls toward the new home.
    ExpectNear(icon->rectTransform->anchoredPosition,
               glm::mix(glm::vec2(900, 800), newHome, 5.0f / 15.0f), "pulled by the old glide");

    // Waits out the old glide, which would otherwise still pull the icon away from the pointer
    // during the next move.
    s.Wait(0.3);
    s.MoveTo({1200, 300});
    s.Up();
    s.Wait(0.3);
    EXPECT_EQ(icon->rectTransform->anchoredPosition, newHome);
}

TEST(DragHandlerTest, TurningAnIconOffMidDragPutsItHomeAtRestAndRemovesTheHighlight) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*turnOff)(DragHandler* icon);
    };
    const std::vector<Row> rows = {
        {"component disabled", [](DragHandler* icon) { icon->SetEnabled(false); }},
        {"object deactivated", [](DragHandler* icon) { icon->Object().SetActive(false); }},
    };
    for (const Row& row : rows) {
        MusicBoxStage s;
        Character* a = s.AddPerformer("A", {0, 0, 0});
        DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
        s.Open();
        s.DragTo(icon, s.ScreenOf(a));
        ASSERT_TRUE(a->isSelecting) << row.name;
        // The checks follow without a frame between, so turning the icon off has to undo the drag
        // at once and cannot leave it to a later update.
        row.turnOff(icon);
        EXPECT_FALSE(icon->isDragging) << row.name;
        EXPECT_EQ(icon->rectTransform->anchoredPosition, kHome) << row.name;
        EXPECT_EQ(icon->Object().LocalScale(), glm::vec3(1.0f)) << row.name;
        EXPECT_TRUE(icon->canvasGroup->takesPointerHits) << row.name;
        EXPECT_FALSE(a->isSelecting) << row.name;
        EXPECT_FALSE(icon->targetCharacter) << row.name;
        s.Up();
        EXPECT_EQ(a->id, "0") << row.name;
    }
}

TEST(DragHandlerTest, EnablingAnIconAgainPutsItHomeAtRest) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    icon->SetEnabled(false);
    // Position and scale are upset while the icon is off, so the values found afterwards must come
    // from enabling it.
    icon->rectTransform->anchoredPosition = {10, 10};
    icon->Object().SetLocalScale(glm::vec3(3.0f));
    icon->SetEnabled(true);
    EXPECT_EQ(icon->rectTransform->anchoredPosition, kHome);
    EXPECT_EQ(icon->Object().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(icon->isDragging);
}

TEST(DragHandlerTest, AnIconInUseCanBeDraggedAgainOnceItsPerformerIsCleared) {
    MusicBoxStage s;
    Character* a = s.AddPerformer("A", {0, 0, 0});
    // 3 units, or 300 pixels, from A and so beyond the 200 pixel limit: the second drop can reach
    // B alone.
    Character* b = s.AddPerformer("B", {-3, 0, 0});
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.Drop(icon, s.ScreenOf(a));
    s.Wait(0.3);
    // Frees the icon within the call, while the performer gets the 0.6 s below before the next
    // drop.
    a->PushThis();
    EXPECT_FALSE(icon->isSelected) << "the performer frees its music box";
    s.Wait(0.6);
    s.Drop(icon, s.ScreenOf(b));
    EXPECT_EQ(b->id, "1");
    EXPECT_TRUE(icon->isSelected);
}

TEST(DragHandlerTest, WithNoCandidatesTheHitTestLooksForPerformersAgain) {
    MusicBoxStage s;
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    // The empty list is what makes the drag search again. Without that search, a performer added
    // after Open would stay unknown to the icon.
    EXPECT_TRUE(icon->sceneCharacters.empty());
    Character* late = s.AddPerformer("Late", {0, 0, 0});
    s.t.Step();
    s.DragTo(icon, s.ScreenOf(late));
    EXPECT_EQ(icon->targetCharacter.Get(), late);
}

TEST(DragHandlerTest, WithoutAMainCameraNoPerformerIsATargetAndOneWarningIsWritten) {
    MusicBoxStage s;
    Character* a = s.AddPerformer("A", {0, 0, 0});
    DragHandler* icon = s.AddIcon("Icon1", "1", kHome);
    s.Open();
    s.camera->SetEnabled(false);
    s.DragTo(icon, MusicBoxStage::kCentre);
    // A second hit test without a camera; the count below must stay at one, so the warning is not
    // repeated on each move.
    s.MoveTo(MusicBoxStage::kCentre + glm::vec2(5, 0));
    EXPECT_FALSE(a->isSelecting);
    EXPECT_EQ(s.LogCount("没有主相机, 音乐盒子 1 无法找到 Character"), 1);
    s.Up();
    EXPECT_EQ(a->id, "0");
}

}  // namespace
}  // namespace KAV
