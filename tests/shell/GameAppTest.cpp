// The progress store: first run, the daily refill, the properties and their
// events, a full reset, duplicates and the return to the menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/PrefsStore.h"
#include "shell/screens/Game_UI.h"
#include "shell/screens/Main_UI.h"
#include "shell/screens/Pause_UI.h"

namespace KAV::shelltest {
namespace {

// Exercises GameApp against the preferences store and a wall clock that the tests set. MakeApp
// builds the component directly, and the start-up work, including the refill decision, is done by
// the time it returns; stored keys and the clock must therefore be set before the call. The later
// tests go through StartMain to see the app together with the menu and the other screens. Expected
// powers are mostly picked to differ from five, so that a refill cannot be mistaken for a kept
// value.
class GameAppTest : public ShellTest {
protected:
    engine::PrefsStore& Prefs() { return t->Prefs(); }

    // A GameApp made as a scene makes one, with `powers` heard from its
    // creation on.
    GameApp* MakeApp(std::vector<int>* powers = nullptr, const std::string& name = "GameApp") {
        // The listener is added in the set-up callback because the refill event is raised while
        // the component is being made; one added afterwards would miss it. The vector is held by
        // pointer and must outlive the events it records.
        return t.Create(name)->AddComponentWith<GameApp>([powers](GameApp& app) {
            if (powers)
                app.OnPowersChange.AddListener([powers](int n) { powers->push_back(n); });
        });
    }
};

TEST_F(GameAppTest, AFirstRunStartsWithNoCoinsFivePowersAndStoresTheRefillTime) {
    GameApp* app = MakeApp();
    EXPECT_EQ(GameApp::Instance(), app);
    EXPECT_EQ(app->Coins(), 0);
    EXPECT_EQ(app->Powers(), 5);
    EXPECT_EQ(Prefs().GetInt("Powers", -1), 5);
    EXPECT_EQ(Prefs().GetString("LastPowerResetTime"), "2026-01-15 10:00:00");
    EXPECT_EQ(app->_lastPowerResetTime, (engine::DateTime{2026, 1, 15, 10, 0, 0}));
    // Reading a missing coin count gives 0 without writing the key, whereas the powers are stored
    // by the refill.
    EXPECT_FALSE(Prefs().HasKey("Coins"));
    EXPECT_TRUE(app->Object().SurvivesSceneSwitch());
}

// A case without a stored time must have `refills` set, because the other branch compares the
// store with `storedTime`.
struct RefillCase {
    const char* name;
    const char* storedTime;  // nullptr: no key
    engine::DateTime now;
    int expectedPowers;
    bool refills;
};

class DailyRefillTest : public GameAppTest, public ::testing::WithParamInterface<RefillCase> {};

// The store starts with 2 powers, so 5 can only come from a refill and 2 means none took place.
// The 40 coins show that a refill leaves them alone.
TEST_P(DailyRefillTest, PowersRefillOnlyOnALaterCalendarDay) {
    const RefillCase& c = GetParam();
    Prefs().SetInt("Powers", 2);
    Prefs().SetInt("Coins", 40);
    if (c.storedTime)
        Prefs().SetString("LastPowerResetTime", c.storedTime);
    // The clock has to be set before the app is made, since the refill is decided at that moment.
    t.SetWallClock(c.now);
    std::vector<int> heard;
    GameApp* app = MakeApp(&heard);
    EXPECT_EQ(app->Coins(), 40);
    EXPECT_EQ(app->Powers(), c.expectedPowers);
    EXPECT_EQ(Prefs().GetInt("Powers"), c.expectedPowers);
    if (c.refills) {
        // A refill raises exactly one event, carrying the new value, and stores the current time
        // as the new reference.
        EXPECT_EQ(heard, std::vector<int>{5});
        EXPECT_EQ(Prefs().GetString("LastPowerResetTime"), c.now.ToText());
        EXPECT_EQ(app->_lastPowerResetTime, c.now);
    } else {
        EXPECT_TRUE(heard.empty());
        // Without a refill the old time stays, even when it lies in the future, as in the cases
        // where the clock was set back.
        EXPECT_EQ(Prefs().GetString("LastPowerResetTime"), c.storedTime);
    }
}

// The date decides, not the hours passed: 08:00:00 to 23:59:59 on one day gives nothing, while one
// second across midnight refills. The other dates catch a comparison by parts. At New Year both
// month and day get smaller (12-31 to 01-01), yet it is later. From 02-01 back to 01-15 the day
// number grows, yet it is earlier. From 2027-01-15 to 2026-01-15 only the year differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyRefillTest,
    ::testing::Values(
        RefillCase{"SameDayLater", "2026-01-15 08:00:00", {2026, 1, 15, 23, 59, 59}, 2, false},
        RefillCase{"SameMoment", "2026-01-15 10:00:00", {2026, 1, 15, 10, 0, 0}, 2, false},
        RefillCase{
            "NextDayJustAfterMidnight", "2026-01-15 23:59:59", {2026, 1, 16, 0, 0, 0}, 5, true},
        RefillCase{"NewYear", "2025-12-31 12:00:00", {2026, 1, 1, 9, 0, 0}, 5, true},
        RefillCase{"ClockSetBack", "2026-02-01 09:00:00", {2026, 1, 15, 10, 0, 0}, 2, false},
        RefillCase{"ClockSetBackAYear", "2027-01-15 09:00:00", {2026, 1, 15, 10, 0, 0}, 2, false},
        RefillCase{"NoStoredTime", nullptr, {2026, 1, 15, 10, 0, 0}, 5, true}),
    [](const ::testing::TestParamInfo<RefillCase>& info) { return info.param.name; });

TEST_F(GameAppTest, AStoredTimeThatDoesNotParseRefillsOnceWithOneWarningNamingTheKey) {
    Prefs().SetInt("Powers", 1);
    Prefs().SetString("LastPowerResetTime", "yesterday");
    GameApp* app = MakeApp();
    EXPECT_EQ(app->Powers(), 5);
    EXPECT_EQ(Prefs().GetString("LastPowerResetTime"), "2026-01-15 10:00:00");
    int warnings = 0;
    // A line counts only if it is a warning that quotes both the key and the text that did not
    // parse.
    for (const auto& line : t.Log().Lines())
        if (line.level == engine::LogLevel::Warning &&
            line.text.find("\"LastPowerResetTime\"") != std::string::npos &&
            line.text.find("\"yesterday\"") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(GameAppTest, APropertyWritesTheStoreThenTellsItsListenersInOrder) {
    GameApp* app = MakeApp();
    std::vector<std::string> heard;
    // The listener reads the store from inside the event, which proves that the value was written
    // before listeners were told. For the first change it records "first 100 stored 100".
    app->OnCoinsChange.AddListener([&](int n) {
        heard.push_back("first " + std::to_string(n) + " stored " +
                        std::to_string(Prefs().GetInt("Coins")));
    });
    app->OnCoinsChange.AddListener([&](int n) { heard.push_back("second " + std::to_string(n)); });
    app->AddCoins(100);
    // Removing more than there is does not stop at zero: 100 - 250 gives -150, which is stored and
    // announced like any other value.
    app->RemoveCoins(250);
    EXPECT_EQ(app->Coins(), -150);
    EXPECT_EQ(Prefs().GetInt("Coins"), -150);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 100 stored 100", "second 100",
                                               "first -150 stored -150", "second -150"}));
}

TEST_F(GameAppTest, PowersMayBeSpentBelowZeroAndResetToFive) {
    GameApp* app = MakeApp();
    std::vector<int> heard;
    app->OnPowersChange.AddListener([&](int n) { heard.push_back(n); });
    // Six spends from five powers run 4, 3, 2, 1, 0, -1, with one event for each; the reset then
    // adds the 5.
    for (int i = 0; i < 6; ++i)
        app->ConsumePowers();
    EXPECT_EQ(app->Powers(), -1);
    app->ResetPowers();
    EXPECT_EQ(app->Powers(), 5);
    EXPECT_EQ(Prefs().GetInt("Powers"), 5);
    EXPECT_EQ(heard, (std::vector<int>{4, 3, 2, 1, 0, -1, 5}));
}

TEST_F(GameAppTest, ResetAllDataRaisesNoEventAndTheNextStartRefillsAgain) {
    GameApp* app = MakeApp();
    app->AddCoins(70);
    int events = 0;
    app->OnCoinsChange.AddListener([&](int) { ++events; });
    app->OnPowersChange.AddListener([&](int) { ++events; });
    app->ResetAllData();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(app->Coins(), 0);
    EXPECT_EQ(app->Powers(), 5);
    EXPECT_EQ(Prefs().GetInt("Coins", -1), 0);
    EXPECT_EQ(Prefs().GetInt("Powers", -1), 5);
    // The reset stores the earliest date and not the current one, which is what makes the next
    // start refill.
    EXPECT_EQ(Prefs().GetString("LastPowerResetTime"), "0001-01-01 00:00:00");

    // The next start, an hour later, finds the earliest date and refills.
    t->Destroy(&app->Object());
    // The step carries out the destruction, so that the app made below becomes the instance and is
    // not treated as a duplicate.
    t.Step();
    // The reset left 5 powers; 3 makes the coming refill visible. The clock stays on the same
    // calendar day, so only the earliest date in the store can cause it.
    Prefs().SetInt("Powers", 3);
    t.SetWallClock({2026, 1, 15, 11, 0, 0});
    std::vector<int> heard;
    GameApp* next = MakeApp(&heard);
    EXPECT_EQ(GameApp::Instance(), next);
    EXPECT_EQ(heard, std::vector<int>{5});
    EXPECT_EQ(Prefs().GetString("LastPowerResetTime"), "2026-01-15 11:00:00");
}

TEST_F(GameAppTest, SaveDataWritesTheThreeValues) {
    GameApp* app = MakeApp();
    app->_coins = 12;  // set directly: only SaveData writes them
    app->_powers = 3;
    // This differs from the time stored at start-up, so the text found in the store must come from
    // the field.
    app->_lastPowerResetTime = {2026, 1, 10, 8, 30, 0};
    app->SaveData();
    EXPECT_EQ(Prefs().GetInt("Coins"), 12);
    EXPECT_EQ(Prefs().GetInt("Powers"), 3);
    EXPECT_EQ(Prefs().GetString("LastPowerResetTime"), "2026-01-10 08:30:00");
}

TEST_F(GameAppTest, ALaterDuplicateRemovesItsOwnObjectAndLeavesTheLiveOneAlone) {
    GameApp* first = MakeApp();
    first->AddCoins(30);
    // A day later a scene with another GameApp loads: no second refill.
    first->ConsumePowers();
    // The first app now holds 4 powers and the date has moved on, so start-up work done by the
    // duplicate would show as 5 powers and an event.
    t.SetWallClock({2026, 1, 16, 10, 0, 0});
    std::vector<int> heard;
    first->OnPowersChange.AddListener([&](int n) { heard.push_back(n); });
    GameApp* second = MakeApp(nullptr, "GameApp again");
    // The object is only marked at first and goes away in the next step, so the pointer is used
    // before the step and the name after it.
    engine::SceneObject* secondObject = &second->Object();
    EXPECT_TRUE(secondObject->PendingDestroy());
    t.Step();
    EXPECT_EQ(GameApp::Instance(), first);
    EXPECT_EQ(first->Coins(), 30);
    EXPECT_EQ(first->Powers(), 4);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(t->Find("GameApp again"), nullptr);
}

TEST_F(GameAppTest, TheLevelCountsOnlyWhileTheCollectRunIsLoaded) {
    GameApp* app = MakeApp();
    EXPECT_EQ(app->GetCurrentLevel(), 0);  // no key, no scene
    Prefs().SetInt("GameLevel", 4);
    // The stored level alone is not enough: it stays 4 to the end of the test, but is returned
    // only while the collect run is loaded.
    EXPECT_EQ(app->GetCurrentLevel(), 0);
    ASSERT_TRUE(t->Scenes().LoadNow(kCollectRun));
    EXPECT_EQ(app->GetCurrentLevel(), 4);
    ASSERT_TRUE(t->Scenes().LoadNow(kMusicStage));
    EXPECT_EQ(app->GetCurrentLevel(), 0);
}

TEST_F(GameAppTest, StartUpOpensTheMenuAndSwitchesToTouchInput) {
    StartMain();
    GameApp* app = GameApp::Instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->inputMode, InputMode::Joystick);
    UIBase* menu = Manager().Find("Main_UI");
    ASSERT_NE(menu, nullptr);
    // Find returns the base type, so the cast is what proves which screen was opened.
    EXPECT_NE(dynamic_cast<Main_UI*>(menu), nullptr);
    EXPECT_EQ(menu->Object().Parent(), Canvas());
    EXPECT_TRUE(menu->Object().ActiveSelf());
}

TEST_F(GameAppTest, TheMenuLabelsFollowCoinsAndPowers) {
    // The coins must be in the store before StartMain, because the app reads them when it is made.
    t->Prefs().SetInt("Coins", 120);
    StartMain();
    auto* menu = Manager().GetUI<Main_UI>("Main_UI");
    ASSERT_NE(menu, nullptr);
    t.Step();
    EXPECT_EQ(menu->coinText->text, "120");
    EXPECT_EQ(menu->powerText->text, "5");
    GameApp::Instance()->AddCoins(100);
    // Five is the refill value and not a ceiling: 5 + 1 is kept and shown as 6.
    GameApp::Instance()->SetPowers(GameApp::Instance()->Powers() + 1);
    EXPECT_EQ(menu->coinText->text, "220");
    EXPECT_EQ(menu->powerText->text, "6");
    menu->Hide();  // hidden, it still follows
    GameApp::Instance()->RemoveCoins(20);
    EXPECT_EQ(menu->coinText->text, "200");
}

TEST_F(GameAppTest, ReturnToMainHidesEveryScreenAndShowsTheMenu) {
    StartMain();
    UIManager& ui = Manager();
    UIBase* menu = ui.Find("Main_UI");
    // The menu is hidden first so that ReturnToMain really has to show it. The listener is added
    // after that and counts only the show made by the return.
    menu->Hide();
    ui.ShowUI<Game_UI>("Game_UI");
    ui.ShowUI<Pause_UI>("Pause_UI");
    int shows = 0;
    menu->OnShow.AddListener([&] { ++shows; });
    GameApp::Instance()->ReturnToMain();
    EXPECT_EQ(ui.GetActiveUIs(), std::vector<UIBase*>{menu});
    EXPECT_EQ(shows, 1);
    // The menu must end up as the last child of the canvas, behind no sibling in order.
    EXPECT_EQ(menu->Object().SiblingIndex(), static_cast<int>(Canvas()->ChildCount()) - 1);
}

}  // namespace
}  // namespace KAV::shelltest
