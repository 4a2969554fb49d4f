// Stamina: the daily reset to half the cap, spending with and without
// enough, the video offer and its reward, the cap, the label, duplicates,
// and the button component that spends it.

#include <gtest/gtest.h>

#include <string>

#include "AdProbe.h"
#include "ShellFixture.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "shell/HUDMgr.h"
#include "shell/HUDWnd.h"
#include "shell/PowerManager.h"
#include "shell/PowerUseButton.h"

namespace KAV::shelltest {
namespace {

// The tests put a date and an amount into the preferences, make a PowerManager against the
// harness's clock, then spend, add or watch a video and compare the stored amount with the label.
// Store has to come before Make, because the daily check runs while the manager is being made. The
// preferences hold the amount that counts, and the label follows when the manager changes it.
// AdProbe stands in for the ads, so a reward arrives when a test calls Watch. The last group
// clicks a button whose PowerUseButton passes its cost to the manager and reports the result
// through two events.
constexpr const char* kToday = "2026-01-15";  // the harness's wall clock

class StaminaTest : public ShellTest {
protected:
    // BuildMain reads this flag, and SetUp already starts the main scene, so the constructor is
    // the place to set it.
    StaminaTest() { withGameApp = false; }
    void SetUp() override {
        StartMain();  // the dialogs need their templates, nothing more
        ads.Install();
        canvas = t.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    // A stamina manager with a label, made as a scene makes one.
    PowerManager* Make(int cap = 10, const std::string& name = "Stamina") {
        engine::Engine& e = t.GetEngine();
        // The label and the manager are made inside one construction bracket, with the cap and the
        // label assigned in the callback. The tests read the result right after Make, without
        // stepping a frame.
        e.BeginConstruction();
        engine::SceneObject* o = t.Create(name, canvas);
        engine::Text* label = t.Create("Label", o)->AddComponent<engine::Text>();
        PowerManager* made = o->AddComponentWith<PowerManager>([&](PowerManager& p) {
            p.maxPower = cap;
            p.powerText = label;
        });
        e.EndConstruction();
        return made;
    }
    static std::string Label(const PowerManager* p) {
        // The label may be missing or destroyed, so a fixed text is returned instead of reading
        // through an empty reference.
        return p->powerText ? p->powerText->text : "<no label>";
    }
    void Store(const std::string& lastDate, int stamina) {
        t->Prefs().SetString(PowerManager::LAST_LOGIN_KEY, lastDate);
        t->Prefs().SetInt(PowerManager::POWER_KEY, stamina);
    }
    // The default of -1 tells a missing amount from a stamina of 0, which is a valid one.
    int Stored() { return t->Prefs().GetInt(PowerManager::POWER_KEY, -1); }
    static HUDWnd* Offer() {
        // An entry in the dictionary is not enough: the window must still exist and be active,
        // otherwise the offer counts as closed and null is returned.
        auto at = HUDMgr::PromptWndDict.find("体力提示");
        HUDWnd* w = at == HUDMgr::PromptWndDict.end() ? nullptr : at->second.Get();
        return w && w->Object().ActiveSelf() ? w : nullptr;
    }

    AdProbe ads;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(StaminaTest, AFirstRunStartsWithHalfTheCapAndRemembersToday) {
    PowerManager* p = Make();
    EXPECT_EQ(PowerManager::Instance(), p);
    // Nothing is stored beforehand, so the missing date counts as a new day and half of the cap,
    // 10 / 2 = 5, is written.
    EXPECT_EQ(Stored(), 5);
    EXPECT_EQ(t->Prefs().GetString(PowerManager::LAST_LOGIN_KEY, "?"), kToday);
    EXPECT_EQ(p->GetCurrentPower(), 5);
    EXPECT_EQ(Label(p), "5/10");
}

struct ResetCase {
    const char* name;
    const char* lastDate;  // stored before the manager is made
    int stored;
    int cap;
    int expected;
};

// It inherits the fixture and takes its parameter through WithParamInterface, because StaminaTest
// is already a Test and TestWithParam would bring in a second one.
class StaminaResetTest : public StaminaTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(StaminaResetTest, TheDailyCheck) {
    const ResetCase& c = GetParam();
    Store(c.lastDate, c.stored);
    PowerManager* p = Make(c.cap);
    EXPECT_EQ(Stored(), c.expected);
    EXPECT_EQ(t->Prefs().GetString(PowerManager::LAST_LOGIN_KEY, "?"), kToday);
    EXPECT_EQ(Label(p), std::to_string(c.expected) + "/" + std::to_string(c.cap));
}

// A stored date other than today resets the amount, whether it is earlier, later or unreadable.
// Half the cap is rounded down, so 9 gives 4 and 1 gives 0. The reset also raises a low amount, as
// from 1 to 5, while the same day leaves even 0 as it is.
INSTANTIATE_TEST_SUITE_P(
    Days, StaminaResetTest,
    ::testing::Values(ResetCase{"SameDayKeepsTheStamina", kToday, 8, 10, 8},
                      ResetCase{"SameDayKeepsAnEmptyStamina", kToday, 0, 10, 0},
                      ResetCase{"ALaterDayResets", "2026-01-14", 8, 10, 5},
                      ResetCase{"ALaterDayResetsALowStaminaToo", "2025-12-31", 1, 10, 5},
                      ResetCase{"AnEarlierDateOnTheDeviceResets", "2026-01-16", 9, 10, 5},
                      ResetCase{"AnUnreadableDateResets", "15.01.2026", 9, 10, 5},
                      ResetCase{"ACapOfNineGivesFour", "2026-01-14", 0, 9, 4},
                      ResetCase{"ACapOfOneGivesNothing", "2026-01-14", 1, 1, 0}),
    [](const ::testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

TEST_F(StaminaTest, TheDateTextIsTheLocalDateInPlainDigits) {
    // The single-digit month and day check the padding with zeros. Half a minute before midnight,
    // a time shifted forward by an hour would already give the 10th.
    t.SetWallClock({2027, 3, 9, 23, 59, 30});
    Make();
    EXPECT_EQ(t->Prefs().GetString(PowerManager::LAST_LOGIN_KEY, "?"), "2027-03-09");
}

TEST_F(StaminaTest, ASpendWithEnoughTakesItAndShowsIt) {
    Store(kToday, 5);
    PowerManager* p = Make();
    EXPECT_TRUE(p->UsePower(2));
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(Label(p), "3/10");
    // Spending exactly what is left is allowed and ends at 0. A cost of 0 then still succeeds on
    // the empty amount, and neither opens the offer.
    EXPECT_TRUE(p->UsePower(3));
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_TRUE(p->UsePower(0));
    EXPECT_EQ(Offer(), nullptr);
}

TEST_F(StaminaTest, ASpendWithoutEnoughSpendsNothingAndTheVideoAddsTheReward) {
    Store(kToday, 2);
    PowerManager* p = Make();
    EXPECT_FALSE(p->UsePower(3));
    EXPECT_EQ(Stored(), 2);
    HUDWnd* w = Offer();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->contentText->text, "是否观看广告获取体力？");
    EXPECT_EQ(w->confirmText->text, "观看");
    EXPECT_EQ(w->cancelText->text, "取消");
    EXPECT_TRUE(w->confirmBtn->Object().ActiveSelf());
    // The close button does not react here, which leaves confirm and cancel as the answers.
    EXPECT_FALSE(w->closeBtn->interactable);

    // The click just requests the video. The amount stays at 2 until Watch reports it as seen, and
    // then the default reward of 1 makes it 3.
    w->confirmBtn->Click();
    ASSERT_EQ(ads.adapter->rewards.size(), 1u);
    EXPECT_EQ(Stored(), 2);  // not before the video has been watched
    ads.adapter->Watch();
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(Label(p), "3/10");
}

TEST_F(StaminaTest, CancellingTheOfferGivesNothing) {
    Store(kToday, 0);
    PowerManager* p = Make();
    p->UsePower(1);
    ASSERT_NE(Offer(), nullptr);
    Offer()->cancleBtn->Click();
    // Cancelling must not even request a video, so there is nothing that could pay a reward later.
    EXPECT_TRUE(ads.adapter->rewards.empty());
    EXPECT_EQ(Stored(), 0);
}

TEST_F(StaminaTest, TheVideosRewardFollowsTheAuthoredAmountAndTheCap) {
    Store(kToday, 8);
    PowerManager* p = Make();
    // 8 + 5 would be 13, so the reward has to pass the same cap as other additions and stops at
    // 10.
    p->adRewardPower = 5;
    p->ShowAdConfirmation();
    Offer()->confirmBtn->Click();
    ads.adapter->Watch();
    EXPECT_EQ(Stored(), 10);
}

struct AddCase {
    const char* name;
    int stored;
    int added;
    int expected;
};

class StaminaAddTest : public StaminaTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(StaminaAddTest, AddingNeverGoesAboveTheCap) {
    const AddCase& c = GetParam();
    Store(kToday, c.stored);
    PowerManager* p = Make();
    p->AddPower(c.added);
    EXPECT_EQ(Stored(), c.expected);
    EXPECT_EQ(Label(p), std::to_string(c.expected) + "/10");
}

// The sum is capped even when nothing is added, which brings a stored 15 down to 10. In the last
// case 5 + 2147483647 does not fit in an int, so the limit has to be applied without forming that
// sum as an int.
INSTANTIATE_TEST_SUITE_P(Amounts, StaminaAddTest,
                         ::testing::Values(AddCase{"BelowTheCap", 3, 4, 7},
                                           AddCase{"UpToTheCap", 6, 4, 10},
                                           AddCase{"PastTheCap", 9, 5, 10},
                                           AddCase{"AStoredValueAboveTheCapComesDown", 15, 0, 10},
                                           AddCase{"AHugeAmountStopsAtTheCap", 5, 2147483647, 10}),
                         [](const ::testing::TestParamInfo<AddCase>& info) {
                             // This becomes part of the test's name, so it has to be unique and
                             // made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(StaminaTest, NothingStoredReadsAsTheCap) {
    PowerManager* p = Make();
    // A missing amount reads as the full cap, unlike a first run, which writes half. The key is
    // deleted behind the manager's back, so the label has to be refreshed by hand below.
    t->Prefs().DeleteKey(PowerManager::POWER_KEY);
    EXPECT_EQ(p->GetCurrentPower(), 10);
    p->UpdatePowerUI();
    EXPECT_EQ(Label(p), "10/10");
    EXPECT_TRUE(p->UsePower(10));
    EXPECT_EQ(Stored(), 0);
}

TEST_F(StaminaTest, ANegativeSpendIsRefused) {
    Store(kToday, 4);
    PowerManager* p = Make();
    // Subtracting -3 would raise 4 to 7, so a negative cost is refused with an error. It is not a
    // shortage either, which is why no offer opens.
    EXPECT_FALSE(p->UsePower(-3));
    EXPECT_EQ(Stored(), 4);
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(StaminaTest, ALaterDuplicateChecksTheDayShowsItsLabelOnceAndGoes) {
    Store(kToday, 7);
    PowerManager* first = Make();
    // The clock moves to the next day between the two managers, so the second one finds an old
    // date and resets 7 to 5 although it does not become the instance.
    t.SetWallClock({2026, 1, 16, 9, 0, 0});
    PowerManager* second = Make(10, "Stamina2");
    // The duplicate is destroyed during the next step. The reference turns empty then, while the
    // plain pointer must no longer be used.
    engine::Ref<engine::SceneObject> secondObject(&second->Object());
    EXPECT_EQ(PowerManager::Instance(), first);
    EXPECT_EQ(Stored(), 5);  // the newcomer ran the daily check
    EXPECT_EQ(Label(second), "5/10");
    t.Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(PowerManager::Instance(), first);
    EXPECT_EQ(Label(first), "7/10");  // refreshed by the next change only
    // The first manager works on the stored amount and not on what its label shows: 5 - 1 = 4, not
    // 7 - 1 = 6.
    first->UsePower(1);
    EXPECT_EQ(Label(first), "4/10");
}

TEST_F(StaminaTest, ALabelGoneWithItsSceneIsLeftAlone) {
    PowerManager* p = Make();
    t->Destroy(p->Object().Find("Label"));
    t.Step();
    // The reference empties itself once the label is destroyed, and that is what the manager can
    // test before it writes. The spend and the addition cancel out: 5 - 1 + 1 = 5.
    EXPECT_FALSE(p->powerText);
    EXPECT_TRUE(p->UsePower(1));
    p->AddPower(1);
    EXPECT_EQ(Stored(), 5);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StaminaTest, AManagerWithoutALabelStillCounts) {
    engine::SceneObject* o = t.Create("Bare");
    PowerManager* p = o->AddComponent<PowerManager>();
    EXPECT_TRUE(p->UsePower(2));
    // The manager keeps its default cap here. Its first run gives 5, and spending 2 leaves 3, all
    // without a label.
    EXPECT_EQ(Stored(), 3);
}

// The button component on a UI button.
class PowerUseButtonTest : public StaminaTest {
protected:
    engine::SceneObject* MakeButton(bool withButton, int cost = 1) {
        engine::SceneObject* o = t.Create("Card", canvas);
        // The button goes on first because PowerUseButton looks for it when it starts, which
        // happens in the step below.
        if (withButton)
            o->AddComponent<engine::Button>();
        spend =
            o->AddComponentWith<PowerUseButton>([cost](PowerUseButton& b) { b.powerCost = cost; });
        spend->onPowerUseSuccess.AddListener([this] { ++successes; });
        spend->onPowerUseFail.AddListener([this] { ++failures; });
        t.Step();  // its start
        return o;
    }
    void ClickIt(engine::SceneObject* o) { o->GetComponent<engine::Button>()->Click(); }

    PowerUseButton* spend = nullptr;
    int successes = 0;
    int failures = 0;
};

TEST_F(PowerUseButtonTest, AClickWithEnoughSpendsAndFiresSuccess) {
    Store(kToday, 5);
    Make();
    engine::SceneObject* card = MakeButton(true, 2);
    ClickIt(card);
    EXPECT_EQ(Stored(), 3);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(t.Log().Has("[PowerUseButton] 成功消耗 2 点体力"));
    EXPECT_EQ(Offer(), nullptr);
}

TEST_F(PowerUseButtonTest, AClickWithoutEnoughFiresFailureAfterTheOfferIsUp) {
    Store(kToday, 1);
    Make();
    engine::SceneObject* card = MakeButton(true, 2);
    bool offerUp = false;
    // The listener samples the offer while the event is being fired. A look after the click could
    // not tell whether the dialog came before or after the event.
    spend->onPowerUseFail.AddListener([&] { offerUp = Offer() != nullptr; });
    ClickIt(card);
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(offerUp);
    EXPECT_TRUE(t.Log().Has("[PowerUseButton] 体力不足"));
}

TEST_F(PowerUseButtonTest, WithoutAManagerAClickFiresNothing) {
    // Make is not called, so there is no instance. That is neither a success nor a shortage, so an
    // error is logged and both events stay silent.
    engine::SceneObject* card = MakeButton(true);
    ClickIt(card);
    EXPECT_EQ(successes + failures, 0);
    EXPECT_EQ(t.Log().Count("[PowerUseButton] PowerManager实例不存在!"), 1);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(PowerUseButtonTest, WithoutAButtonItLogsOnceAndReactsToNothing) {
    Store(kToday, 5);
    Make();
    MakeButton(false);
    // Ten more frames show that the missing button is reported at the start and not once per
    // frame.
    t.Step(10);
    EXPECT_EQ(t.Log().Count("[PowerUseButton] Card 没有找到Button组件!"), 1);
    EXPECT_EQ(Errors(), 1);
    EXPECT_FALSE(spend->button);
    EXPECT_EQ(Stored(), 5);
    EXPECT_EQ(successes + failures, 0);
}

TEST_F(PowerUseButtonTest, OnceDestroyedItNoLongerSpends) {
    Store(kToday, 5);
    Make();
    engine::SceneObject* card = MakeButton(true);
    // This removes the component alone. The card and its button remain and can still be clicked,
    // so the click handler has to be gone with the component.
    t->Destroy(spend);
    t.Step();
    ClickIt(card);
    EXPECT_EQ(Stored(), 5);
}

}  // namespace
}  // namespace KAV::shelltest
