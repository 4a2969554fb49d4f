// The treasure chest: set-up by the store and the ad rules, the tap meter's
// threshold, gain and drain, and the opening tap; then the chest as the
// menu carries it.

#include <gtest/gtest.h>

#include <string>

#include "AdProbe.h"
#include "ShellFixture.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "shell/PowerManager.h"
#include "shell/TreasureWnd.h"
#include "shell/screens/Main_UI.h"

namespace KAV::shelltest {
namespace {

// Drives a TreasureWnd on a hand-built panel, then the one inside Main_UI, by clicking the open
// button and stepping frames. Make wires the panel and leaves its parts in the fixture's pointers,
// which Tap and Meter use, so it has to run before either. The window sets itself up in the first
// frame, so a test steps once before tapping. From then on a tap widens the fill, a frame narrows
// it, and a tap that finds it at 70% of the track or more opens the chest. Tap runs no frame, so
// taps in a row lose nothing to the drain.
class TreasureTest : public ShellTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the flag is in place when StartMain
    // runs.
    TreasureTest() { withGameApp = false; }
    void SetUp() override { StartMain(); }

    // A panel with a 100-unit track, a fill, an open button and, unless
    // told otherwise, a chest child named "Treasure".
    TreasureWnd* Make(bool withChest = true, float trackWidth = 100.0f) {
        engine::Engine& e = t.GetEngine();
        e.BeginConstruction();
        engine::SceneObject* canvas = t.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        panel = t.Create("TreasurePanel", canvas);
        if (withChest)
            chest = t.Create("Treasure", panel);
        engine::SceneObject* track = t.Create("Track", panel);
        track->AddComponentWith<engine::UIRect>([&](engine::UIRect& r) {
            r.sizeDelta = {trackWidth, 30.0f};
        });
        engine::Image* trackImage = track->AddComponent<engine::Image>();
        engine::SceneObject* fill = t.Create("Fill", track);
        fillRect = fill->AddComponentWith<engine::UIRect>([](engine::UIRect& r) {
            // Both anchors sit on one point, so the width is sizeDelta.x itself: Meter reads 25
            // here, and a test can set the meter by writing that field.
            r.anchorMin = r.anchorMax = {0.0f, 0.5f};
            r.pivot = {0.0f, 0.5f};
            r.sizeDelta = {25.0f, 30.0f};  // as authored, before the set-up
        });
        engine::Image* fillImage = fill->AddComponent<engine::Image>();
        // The button hangs from the panel, not from the chest as it does in the menu, so hiding
        // the chest leaves it there to tap.
        engine::SceneObject* open = t.Create("Open", panel);
        openButton = open->AddComponent<engine::Button>();
        TreasureWnd* w = panel->AddComponentWith<TreasureWnd>([&](TreasureWnd& c) {
            c.slider = trackImage;
            c.hander = fillImage;
            c.open = openButton;
        });
        w->onOpenTreasure.AddListener([this] { ++opened; });
        e.EndConstruction();
        return w;
    }
    void Tap() { openButton->Click(); }
    float Meter() const { return fillRect->Width(); }
    bool AdFrameAsked() { return t->Find("ADMgr", true) != nullptr; }

    AdProbe ads;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* chest = nullptr;
    engine::UIRect* fillRect = nullptr;
    engine::Button* openButton = nullptr;
    int opened = 0;
};

TEST_F(TreasureTest, AnOpenedChestSetsNothingUp) {
    // The stored flag is what marks a chest as opened, so it has to be written before the window's
    // first frame.
    t->Prefs().SetInt(TreasureWnd::kOpenedKey, 1);
    Make();
    t.Step();
    // The three possible results of the set-up, and the line that an opening logs.
    for (const char* line : {"没有宝箱", "宝箱显示成功", "宝箱显示失败", "激励视频"})
        EXPECT_FALSE(t.Log().Has(line)) << line;
    EXPECT_FALSE(AdFrameAsked());
    EXPECT_TRUE(chest->ActiveSelf());  // as authored
    Tap();
    t.Step();
    EXPECT_EQ(opened, 0);
    // One step ran before the tap and one after it, hence two drains and 24.7. A tap that counted
    // would have added at least 40.
    EXPECT_FLOAT_EQ(Meter(), 25.0f - 0.15f * 2);  // the frames still drain it
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(TreasureTest, WithoutAChestItSaysSoAndStops) {
    ads.Install();
    Make(false);
    t.Step();
    EXPECT_EQ(t.Log().Count("没有宝箱"), 1);
    EXPECT_FALSE(t.Log().Has("宝箱显示成功"));
    // Set-up ended at the missing chest, so the button has no effect on the window.
    Tap();
    EXPECT_EQ(opened, 0);
}

TEST_F(TreasureTest, TheRulesShowTheChest) {
    ads.Install(true);
    Make();
    // Switched off after Make but before the first frame, so only the set-up can be what turns it
    // on again.
    chest->SetActive(false);
    t.Step();
    EXPECT_TRUE(t.Log().Has("宝箱显示成功"));
    EXPECT_TRUE(chest->ActiveSelf());
    // Set-up empties the meter: the authored 25 is gone.
    EXPECT_FLOAT_EQ(Meter(), 0.0f);
}

TEST_F(TreasureTest, WhenTheRulesSayNoTheChestHidesButTheMeterStillOpensIt) {
    ads.Install(false);
    TreasureWnd* w = Make();
    t.Step();
    EXPECT_TRUE(t.Log().Has("宝箱显示失败"));
    EXPECT_FALSE(chest->ActiveSelf());
    // The threshold is worked out even though the chest is hidden: 70% of the 100-unit track.
    EXPECT_FLOAT_EQ(w->maxWidth, 70.0f);
    for (int i = 0; i < 3; ++i)
        Tap();
    EXPECT_EQ(opened, 1);
}

TEST_F(TreasureTest, ThreeQuickTapsOpenIt) {
    ads.Install();
    TreasureWnd* w = Make();
    t.Step();
    EXPECT_FLOAT_EQ(w->maxWidth, 70.0f);
    Tap();
    const float first = Meter();
    EXPECT_GE(first, 40.0f);
    EXPECT_LE(first, 59.0f);
    Tap();
    EXPECT_GE(Meter(), 80.0f);
    // Two gains of up to 59 could add up to 118, so the width is capped at the track's 100.
    EXPECT_LE(Meter(), 100.0f);  // never past the end of the track
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(t.Log().Has("激励视频"));

    // The meter now stands at 80 or more, past the threshold of 70, so this tap opens the chest
    // instead of filling further.
    Tap();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(t.Log().Count("激励视频"), 1);
    EXPECT_EQ(t->Prefs().GetInt(TreasureWnd::kOpenedKey, 0), 1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(Meter(), 0.0f);
}

// The threshold is compared with the meter as the tap finds it, before the gain. From 69.9 the tap
// lifts the fill well past 70 and still opens nothing.
TEST_F(TreasureTest, ATapAtTheThresholdOpensItAndJustBelowDoesNot) {
    ads.Install();
    Make();
    t.Step();
    fillRect->sizeDelta.x = 69.9f;
    Tap();
    EXPECT_EQ(opened, 0);
    // No frame may run between this line and the tap: one drain of 0.15 would leave 69.85, below
    // the threshold.
    fillRect->sizeDelta.x = 70.0f;
    Tap();
    EXPECT_EQ(opened, 1);
}

TEST_F(TreasureTest, TheMeterDrainsAFixedAmountEveryFrame) {
    ads.Install();
    Make();
    t.Step();
    Tap();
    // At least 40, so the 20 frames measured below, 3 units in all, cannot reach the floor and
    // blur the result.
    const float start = Meter();
    t.Step(10);
    EXPECT_NEAR(Meter(), start - 1.5f, 1e-3f);
    // Longer frames drain no faster.
    t.SetFrameTime(0.1);
    t.Step(10);
    EXPECT_NEAR(Meter(), start - 3.0f, 1e-3f);
    // And it stops at empty.
    t.Step(1000);
    // A thousand frames could take 150 units and at most 56 are left, so the width is held at zero
    // instead of going negative.
    EXPECT_FLOAT_EQ(Meter(), 0.0f);
}

TEST_F(TreasureTest, SlowTapsLoseToTheDrain) {
    ads.Install();
    Make();
    t.Step();
    // A tap gives at most 59 and the 400 frames after it take up to 60, so each tap starts from an
    // empty meter and never finds it at 70.
    for (int taps = 0; taps < 6; ++taps) {
        Tap();
        t.Step(400);  // 60 units drain away between taps
    }
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(TreasureTest, AnOpenedChestStaysOpenedOnTheNextStart) {
    ads.Install();
    Make();
    t.Step();
    for (int i = 0; i < 3; ++i)
        Tap();
    ASSERT_EQ(opened, 1);
    // Drops the first chest's success line, which would otherwise satisfy the search made after
    // the second set-up.
    t.Log().Clear();
    opened = 0;
    // The same engine keeps its stored flag, while the fixture's pointers move to the new panel,
    // so the taps below go to that one.
    Make();
    t.Step();
    EXPECT_FALSE(t.Log().Has("宝箱显示成功"));
    Tap();
    Tap();
    Tap();
    EXPECT_EQ(opened, 0);
}

TEST_F(TreasureTest, TheMenusChestFillsTheStaminaWhenOpened) {
    ads.Install(true);
    Main_UI* menu = static_cast<Main_UI*>(Manager().ShowUI<Main_UI>("Main_UI"));
    t.Step();
    engine::SceneObject* box = menu->Object().Find("TreasurePanel/Treasure");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->ActiveInHierarchy());
    // The default of -1 tells a missing entry apart from a stored amount.
    EXPECT_EQ(t->Prefs().GetInt(PowerManager::POWER_KEY, -1), 5);
    engine::Button* open =
        menu->Object().Find("TreasurePanel/Treasure/Open")->GetComponent<engine::Button>();
    // Its track is 330 wide: the meter must pass 231, four to six quick taps,
    // and one more opens it.
    engine::SceneObject* chestPanel = menu->Object().Find("TreasurePanel");
    int taps = 0;
    // The bound of ten ends the loop if the panel never hides.
    while (chestPanel->ActiveSelf() && taps < 10) {
        open->Click();
        ++taps;
    }
    // Four gains of 59 make 236 and six of 40 make 240, both past 231, so the opening tap is the
    // fifth at the earliest and the seventh at the latest.
    EXPECT_GE(taps, 5);
    EXPECT_LE(taps, 7);
    EXPECT_FALSE(menu->Object().Find("TreasurePanel")->ActiveSelf());
    // Opening the chest raises the stored stamina from 5 to 10, and the menu's text has to follow
    // without another frame.
    EXPECT_EQ(t->Prefs().GetInt(PowerManager::POWER_KEY, -1), 10);
    EXPECT_EQ(menu->Object().Find("StaminaPanel/StaminaText")->GetComponent<engine::Text>()->text,
              "10/10");
    EXPECT_EQ(Errors(), 0);
}

TEST_F(TreasureTest, TheMenuShowsNoChestWhenTheRulesSayNo) {
    ads.Install(false);
    Main_UI* menu = static_cast<Main_UI*>(Manager().ShowUI<Main_UI>("Main_UI"));
    t.Step();
    EXPECT_FALSE(menu->Object().Find("TreasurePanel/Treasure")->ActiveInHierarchy());
}

}  // namespace
}  // namespace KAV::shelltest
