/*
 * Puts ad components on scene objects in a stepped test engine and checks what they ask of the
 * platform stub. A test ships a configuration first, because the components read it as they start,
 * then calls Place, which runs one frame, and then drives the result with clicks, toggles or
 * passing time. Outcomes are read from the request codes in platform.ids, from the log, and from
 * whether the object is still active. The manager and the loop flags are static state, so tests
 * that loop over several cases call Restart before shipping the next configuration.
 */
#include "AdFrameFixture.h"
#include "ad_frame/BannerAdBtn.h"
#include "ad_frame/LimitObject.h"
#include "ad_frame/LoopBannerCancel.h"
#include "ad_frame/LoopBannerStarter.h"
#include "ad_frame/LoopNativeCancel.h"
#include "ad_frame/LoopNativeStarter.h"
#include "ad_frame/NativeAdBtn.h"
#include "ad_frame/NativeAdToggle.h"
#include "ad_frame/RewardAdBtn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace KAV::ADFrame::test {
namespace {

class PlacementTest : public AdFrameTest {
protected:
    void SetUp() override {
        AdFrameTest::SetUp();
        BuildEntry(2);
    }
    // An object carrying `T` (and a control of `Control` when given), run
    // to its first frame.
    template <class T, class Control = void>
    T* Place(const std::string& name, const std::function<void(T&)>& setup = {}) {
        // `setup` runs inside the construction bracket, so the fields it writes, such as
        // useTimeLimit or nativeType, are in place before the component's first frame reads them.
        te->BeginConstruction();
        engine::SceneObject* o = te.Create(name);
        // The control goes on before T, so T can find it on its own object. Left at void, the
        // object stays bare, which the test of a button component without a button relies on.
        if constexpr (!std::is_void_v<Control>)
            o->AddComponent<Control>();
        T* t = o->AddComponent<T>();
        if (setup)
            setup(*t);
        te->EndConstruction();
        te.Step();
        return t;
    }
    // Works only on an object placed with an engine::Button, since the press goes through that
    // control and not through the ad component.
    static void Click(engine::Component* c) { c->GetComponent<engine::Button>()->Click(); }
};

TEST_F(PlacementTest, TheLoopStartersStartOnceAndTheCancellersStop) {
    Ship(Config());
    Place<LoopBannerStarter>("StarterA");
    // The second starter meets a running loop and only logs it, so the banner code 203 is still
    // counted once.
    Place<LoopBannerStarter>("StarterB");
    EXPECT_TRUE(ADMgr::HasLoopBanner);
    EXPECT_TRUE(Logged("已经启动Loop Banner了"));
    EXPECT_EQ(platform.Count(203), 1);
    Place<LoopNativeStarter>("NativeA");
    Place<LoopNativeStarter>("NativeB");
    EXPECT_TRUE(Logged("已经启动LoopNative了"));
    EXPECT_EQ(platform.Count(210), 1);
    // One further request from each loop falls within 30.5 s, so both counts go from 1 to 2. An
    // extra schedule left behind by the second starters would push them higher.
    te.StepFor(30.5);
    EXPECT_EQ(platform.Count(203), 2);
    EXPECT_EQ(platform.Count(210), 2);
    Place<LoopBannerCancel>("CancelA");
    // The second canceller runs when the loop has already been stopped, and must do so without
    // trouble.
    Place<LoopBannerCancel>("CancelB");
    EXPECT_FALSE(ADMgr::HasLoopBanner);
    EXPECT_TRUE(Logged("已经停止了Loop Banner"));
    Place<LoopNativeCancel>("CancelNativeA");
    Place<LoopNativeCancel>("CancelNativeB");
    EXPECT_TRUE(Logged("已经停止了Loop Native"));
    // Twice the earlier wait: a loop that had survived its canceller would have asked again by now
    // and raised a count above 2.
    te.StepFor(60.0);
    EXPECT_EQ(platform.Count(203), 2);
    EXPECT_EQ(platform.Count(210), 2);
}

// The button keeps its own static flag, hasLoop, apart from ADMgr::HasLoopBanner, so a loop begun
// by a starter does not hold it back. The requests add up as 1 from the starter and 1 from the
// click, then one more from each schedule, which makes 4.
TEST_F(PlacementTest, ALoopBannerButtonBesideAStarterAddsASecondSchedule) {
    Ship(Config());
    Place<LoopBannerStarter>("Starter");
    auto* button = Place<LoopBannerBtn, engine::Button>("LoopButton");
    Click(button);
    EXPECT_TRUE(LoopBannerBtn::hasLoop);
    EXPECT_EQ(platform.Count(203), 2);
    te.StepFor(30.5);
    EXPECT_EQ(platform.Count(203), 4) << "two schedules run side by side";
    // One cancel ends both schedules, but the button still counts its loop as started. The next
    // click therefore only logs, and the count stays at 4 through the following 60 s.
    ADMgr::Instance()->CancelLoopBanner();
    Click(button);
    EXPECT_TRUE(Logged("已经启动Loop Banner了"));
    te.StepFor(60.0);
    EXPECT_EQ(platform.Count(203), 4) << "the button does not restart it";
}

// On this platform a click takes the single-banner path: two clicks log two requests, and neither
// loop flag is set.
TEST_F(PlacementTest, OnTheHuaweiTestPackageTheLoopButtonShowsOneBannerPerClick) {
    Ship(Config(Platform::HuaweiRpkTest));
    auto* button = Place<LoopBannerBtn, engine::Button>("LoopButton");
    Click(button);
    Click(button);
    EXPECT_FALSE(LoopBannerBtn::hasLoop);
    EXPECT_FALSE(ADMgr::HasLoopBanner);
    EXPECT_EQ(Times("请求调用Banner - 当前BannerID==="), 2);
}

TEST_F(PlacementTest, BannerAndNativeButtonsAskOnEachClick) {
    Ship(Config());
    auto* banner = Place<BannerAdBtn, engine::Button>("Banner");
    auto* native = Place<NativeAdBtn, engine::Button>(
        "Native", [](NativeAdBtn& n) { n.nativeType = NativeType::Result; });
    Click(banner);
    Click(banner);
    Click(native);
    // Clicks are not merged or held back: two on the banner give two requests with code 203, and
    // one on the native button gives one with 210.
    EXPECT_EQ(platform.Count(203), 2);
    EXPECT_EQ(platform.Count(210), 1);
    EXPECT_TRUE(Logged("KAV_AD_Frame Result Native "));
    // currentBtn is filled during the first frame with the control found on the same object; the
    // bare object in the next test leaves it null.
    EXPECT_NE(banner->currentBtn.Get(), nullptr);
}

TEST_F(PlacementTest, AButtonComponentWithoutAButtonDoesNothing) {
    Ship(Config());
    auto* banner = Place<BannerAdBtn>("Bare");
    EXPECT_EQ(banner->currentBtn.Get(), nullptr);
    Place<RewardAdBtn>("BareReward");
    // Nothing has been clicked, so this shows that merely starting without a control sends no
    // request.
    EXPECT_TRUE(platform.ids.empty());
}

TEST_F(PlacementTest, ANativeToggleAsksEachTimeItTurnsOn) {
    Ship(Config());
    auto* toggle = Place<NativeAdToggle, engine::Toggle>(
        "Toggle", [](NativeAdToggle& t) { t.nativeType = NativeType::Pause; });
    engine::Toggle* control = toggle->GetComponent<engine::Toggle>();
    // Puts the toggle into a known off state without raising its event, so the next SetIsOn(true)
    // is a real change and the first one counted.
    control->SetIsOnWithoutNotify(false);
    control->SetIsOn(true);
    control->SetIsOn(false);
    control->SetIsOn(true);
    // The sequence is on, off, on: two turns on give two requests, and the turn off adds none.
    EXPECT_EQ(platform.Count(210), 2);
    EXPECT_EQ(Times("KAV_AD_Frame Pause Native "), 2);
}

// Whether the button is wired is settled when it starts, from HasTreasure in the configuration
// shipped before Place. A blocked button stays in the scene, but its click leads nowhere.
TEST_F(PlacementTest, ARewardButtonIsWiredOnlyWhenTheChestMayBeOffered) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "chest allowed" : "chest blocked");
        Restart();
        auto param = Config();
        param->HasTreasure = allowed;
        Ship(param);
        int rewards = 0;
        auto* button = Place<RewardAdBtn, engine::Button>(
            "Reward", [&](RewardAdBtn& r) { r.rewardEvent.AddListener([&] { ++rewards; }); });
        // Drops whatever was requested up to this point, so the comparison below sees the click's
        // request alone.
        platform.ids.clear();
        Click(button);
        if (!allowed) {
            EXPECT_TRUE(platform.ids.empty()) << "visible, and does nothing";
            continue;
        }
        EXPECT_EQ(platform.ids, std::vector<int>{205});
        // Answer 0 ends the video without a reward. The button must then be able to ask again, and
        // answer 1 to the second video pays exactly once, taking rewards from 0 to 1.
        Answer(205, 0);
        EXPECT_EQ(rewards, 0);
        Click(button);
        Answer(205, 1);
        EXPECT_EQ(rewards, 1);
    }
}

TEST_F(PlacementTest, ALimitObjectHidesWhileItsRuleBlocks) {
    // `config` switches a rule on in the shipped configuration and `use` makes the object obey it.
    // Hiding needs both: the row with LimitWorkingTimeOpen set but no use flag expects a visible
    // object.
    struct Case {
        std::string what;
        std::function<void(AdParamScriptObject&)> config;
        std::function<void(LimitObject&)> use;
        bool hidden;
    };
    const engine::DateTime now{2026, 1, 15, 10, 0, 0};  // a Thursday morning
    const std::vector<Case> table = {
        {"location, lookup not answered",
         [](AdParamScriptObject& p) { p.LimitLocationOpen = true; },
         [](LimitObject& l) { l.useLocationLimit = true; }, true},
        {"location, blocking off", [](AdParamScriptObject&) {},
         [](LimitObject& l) { l.useLocationLimit = true; }, false},
        {"working time", [](AdParamScriptObject& p) { p.LimitWorkingTimeOpen = true; },
         [](LimitObject& l) { l.useWorkingTimeLimit = true; }, true},
        {"working time, rule not used",
         [](AdParamScriptObject& p) { p.LimitWorkingTimeOpen = true; }, [](LimitObject&) {}, false},
        {"blocking date ahead",
         [now](AdParamScriptObject& p) {
             // The date rule blocks until its moment has passed. With the clock at 10:00, a limit
             // at 11:00 hides the object, and one at 09:00 in the next row leaves it visible.
             p.limitTime = SerializableDateTime(now.AddSeconds(3600));
         },
         [](LimitObject& l) { l.useTimeLimit = true; }, true},
        {"blocking date past",
         [now](AdParamScriptObject& p) {
             p.limitTime = SerializableDateTime(now.AddSeconds(-3600));
         },
         [](LimitObject& l) { l.useTimeLimit = true; }, false},
        {"treasure date ahead",
         [now](AdParamScriptObject& p) {
             p.limitTime_treasure = SerializableDateTime(now.AddSeconds(60));
         },
         [](LimitObject& l) { l.useTreasureLimit = true; }, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        Restart();
        te.SetWallClock(now);
        auto param = Config();
        c.config(*param);
        Ship(param);
        // Makes the manager before the object exists, so the rules have already taken their
        // switches from the configuration. The tests further down cover an object that has to make
        // the manager itself.
        ADMgr::Instance();
        LimitObject* limit = Place<LimitObject>("Gated", c.use);
        EXPECT_EQ(limit->Object().ActiveSelf(), !c.hidden);
        // Removed within its own pass, so no gated object from this row is still around when the
        // next one restarts.
        te->Destroy(&limit->Object());
        te.Step();
    }
}

TEST_F(PlacementTest, AHiddenLimitObjectDoesNotComeBackWhenTheRuleLifts) {
    ServiceStub service("/getIp", 200, "浙江省温州市");
    ASSERT_TRUE(service.Start());
    // Set before the manager is made, so that the location lookup goes to the stub.
    ADLimit::ipLocationService = service.Base();
    auto param = Config();
    param->LimitLocationOpen = true;
    Ship(param);
    ADMgr::Instance();
    LimitObject* limit =
        Place<LimitObject>("Gated", [](LimitObject& l) { l.useLocationLimit = true; });
    // Until the lookup is answered the place is unknown, and the region rule treats unknown as
    // blocked.
    EXPECT_FALSE(limit->Object().ActiveSelf());
    FinishRequests();
    EXPECT_FALSE(ADLimit::IsLimitLocation()) << "the place is not listed";
    // The answer has lifted the rule, yet the object stays hidden: it acted on the rule as it
    // stood at its start and does not switch itself back on.
    EXPECT_FALSE(limit->Object().ActiveSelf());
}

TEST_F(PlacementTest, ARegionOrWorkingTimeLimitObjectMakesTheManagerToKnowItsRules) {
    for (const bool region : {true, false}) {
        SCOPED_TRACE(region ? "region" : "working time");
        Restart();
        te.SetWallClock({2026, 1, 15, 10, 0, 0});  // a Thursday morning
        auto param = Config();
        // Just one of the two rules is on in each pass, so the hiding can be put down to that rule
        // alone.
        param->LimitLocationOpen = region;
        param->LimitWorkingTimeOpen = !region;
        // The window from 7:00 to 19:00 contains the 10:00 on the clock, so the working time rule
        // blocks in its pass.
        param->limitStrategy.start = time_h_m{7, 0};
        param->limitStrategy.end = time_h_m{19, 0};
        Ship(param);
        // Nothing has asked for the manager: the rules' switches are still
        // their construction values until the object's check makes it.
        LimitObject* limit = Place<LimitObject>("Gated", [region](LimitObject& l) {
            l.useLocationLimit = region;
            l.useWorkingTimeLimit = !region;
        });
        EXPECT_NE(ADMgr::CurLimit.Get(), nullptr);
        EXPECT_FALSE(limit->Object().ActiveSelf());
        te->Destroy(&limit->Object());
        te.Step();
    }
}

TEST_F(PlacementTest, ADateLimitObjectMakesTheManagerWhenThereIsNone) {
    te.SetWallClock({2026, 1, 15, 10, 0, 0});
    auto param = Config();
    // Almost a year ahead of the clock set above, so the date rule blocks.
    param->limitTime = SerializableDateTime(2027, 1, 1);
    Ship(param);
    LimitObject* limit = Place<LimitObject>("Gated", [](LimitObject& l) { l.useTimeLimit = true; });
    EXPECT_NE(ADMgr::CurLimit.Get(), nullptr);
    EXPECT_FALSE(limit->Object().ActiveSelf());
}

// No configuration is shipped here, so there is no date to compare. The object then falls back to
// staying visible and leaves a line in the log.
TEST_F(PlacementTest, ADateLimitObjectWithoutAnyConfigurationStaysVisible) {
    LimitObject* limit =
        Place<LimitObject>("Gated", [](LimitObject& l) { l.useTreasureLimit = true; });
    EXPECT_TRUE(limit->Object().ActiveSelf());
    EXPECT_TRUE(te.Log().Contains("no gating rules to ask for the date"));
}

}  // namespace
}  // namespace KAV::ADFrame::test
