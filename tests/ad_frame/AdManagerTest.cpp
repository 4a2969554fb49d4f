/*
 * Runs the ad manager in the fixture's test engine and checks which adapter and gate it sets up,
 * which command ids reach the platform, and when a reward is granted. A configuration has to be
 * shipped or assigned before set-up can finish, and BuildEntry supplies the bridge and the channel
 * where commands or answers matter. Results are read from the recorded ids, the log and the
 * manager's statics. Those statics outlast a single manager, so loops over cases either reset them
 * or carry on with the manager they have.
 */
#include "AdFrameFixture.h"
#include "ad_frame/ADSDKFactory.h"
#include "ad_frame/Admanager.h"
#include "ad_frame/AndroidApkSDK.h"
#include "ad_frame/HuaweiRpkSDK.h"
#include "ad_frame/NomalADLimit.h"
#include "ad_frame/OppoRpkSDK.h"
#include "ad_frame/VivoRpkSDK.h"
#include "engine/data/DataLayer.h"
#include "engine/data/TypeRegistry.h"

namespace KAV::ADFrame::test {
namespace {

class AdManagerTest : public AdFrameTest {
protected:
    // The shipped configuration's switches with nothing gated.
    static std::shared_ptr<AdParamScriptObject> Open(Platform platform = Platform::VivoApk) {
        return Config(platform);
    }
    // Ships first, because Instance() sets the manager up from what is there to load. The step
    // then lets the new manager live through one frame before the test goes on.
    ADMgr* Start(std::shared_ptr<AdParamScriptObject> param) {
        Ship(std::move(param));
        ADMgr* manager = ADMgr::Instance();
        te.Step();
        return manager;
    }
};

TEST_F(AdManagerTest, TwoAccessesMakeOneManagerThatSurvivesSceneSwitches) {
    Ship(Open());
    ADMgr* first = ADMgr::Instance();
    ADMgr* second = ADMgr::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Equal pointers alone would not reveal a surplus manager left in the scene, so the components
    // are counted too.
    EXPECT_EQ(te->FindComponents<ADMgr>(true, true).size(), 1u);
    EXPECT_EQ(first->Object().Name(), "ADMgr");
    EXPECT_TRUE(ADMgr::hasInit);
    EXPECT_TRUE(Logged("获取广告参数，当前广告参数为：测试，当前平台为：VivoApk"));
    te.Step();
    EXPECT_TRUE(Logged("现在是ANDROID"));
    EXPECT_TRUE(first->Object().SurvivesSceneSwitch());
}

TEST_F(AdManagerTest, ASecondManagerMadeAfterSetUpStaysInert) {
    ADMgr* first = Start(Open());
    // CurSDK is shared by all managers, so a second set-up would show up here as a different
    // adapter.
    const ADSDK* adapter = ADMgr::CurSDK.Get();
    ADMgr* late = te.Create("Another")->AddComponent<ADMgr>();
    te.Step();
    EXPECT_EQ(ADMgr::Instance(), first);
    EXPECT_EQ(ADMgr::CurSDK.Get(), adapter);
    EXPECT_EQ(late->GetComponent<ADSDK>(), nullptr) << "its set-up returned at once";
}

TEST_F(AdManagerTest, AnExistingManagerInTheSceneIsFoundAndItsAssetUsed) {
    // Nothing is shipped in this test, so the configuration can come only from the component's own
    // field. OppoApk differs from the default of Open(), which makes the platform check below
    // meaningful.
    auto param = Open(Platform::OppoApk);
    te->BeginConstruction();
    ADMgr* placed = te.Create("ADMgr")->AddComponent<ADMgr>();
    placed->adParamSO = param;
    te->EndConstruction();
    EXPECT_EQ(ADMgr::Instance(), placed);
    EXPECT_EQ(placed->Platform, Platform::OppoApk);
    EXPECT_FALSE(Logged("广告参数为空，请检查ADSDK"));
}

TEST_F(AdManagerTest, ThePlatformPicksTheAdapter) {
    struct Case {
        Platform platform;
        const char* adapter;  // null: none
    };
    const std::vector<Case> table = {
        {Platform::VivoApk, "AndroidApkSDK"},
        {Platform::OppoApk, "AndroidApkSDK"},
        {Platform::HuaweiApk, "AndroidApkSDK"},
        {Platform::XiaomiApk, "AndroidApkSDK"},
        {Platform::HonorApk, "AndroidApkSDK"},
        {Platform::HuaweiRpk, "HuaweiRpkSDK"},
        {Platform::HuaweiRpkTest, "HuaweiRpkSDK"},
        {Platform::OppoRpk, "OppoRpkSDK"},
        {Platform::VivoRpk, "VivoRpkSDK"},
        {Platform::XiaomiRpk, nullptr},
        {Platform::Android, nullptr},
    };
    // Each case needs a fresh start: the statics and the shipped asset of the case before would
    // otherwise decide the outcome.
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(ToString(c.platform)));
        ResetFrame();
        engine::Resources::Clear();
        Ship(Open(c.platform));
        ADMgr* manager = ADMgr::Instance();
        ADSDK* adapter = ADMgr::CurSDK.Get();
        // For XiaomiRpk and Android the gate is set although no adapter is, so a non-null CurLimit
        // does not mean that set-up has finished; hasInit tells that.
        if (!c.adapter) {
            EXPECT_EQ(adapter, nullptr);
            EXPECT_FALSE(ADMgr::hasInit) << "set-up stays unfinished";
            EXPECT_NE(ADMgr::CurLimit.Get(), nullptr);
        } else {
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(engine::TypeRegistry::Instance().NameOf(typeid(*adapter)), c.adapter);
            EXPECT_TRUE(ADMgr::hasInit);
        }
        // An existing manager is found and used again, so this one must be gone before the next
        // case asks for its own. The step lets the destruction take place.
        te->Destroy(&manager->Object());
        te.Step();
    }
}

TEST_F(AdManagerTest, TheLimitTypePicksTheGatingRules) {
    struct Case {
        ::KAV::ADFrame::ADLimitType type;
        const char* gate;
    };
    const std::vector<Case> table = {
        {::KAV::ADFrame::ADLimitType::正常屏蔽, "NomalADLimit"},
        {::KAV::ADFrame::ADLimitType::Dorvan开关屏蔽, "DorvanADLimit"},
        {::KAV::ADFrame::ADLimitType::Pellin开关屏蔽, "NomalADLimit"},
        {::KAV::ADFrame::ADLimitType::Ulmar开关屏蔽, "UlmarADLimit"},
    };
    // Four limit types lead to three gate classes, as two of them share NomalADLimit. The gate's
    // name cannot tell those two apart, which is why ADMgr::ADLimitType is compared as well.
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(ToString(c.type)));
        ResetFrame();
        engine::Resources::Clear();
        Ship(Config(Platform::VivoApk, c.type));
        ADMgr* manager = ADMgr::Instance();
        ASSERT_NE(ADMgr::CurLimit.Get(), nullptr);
        ADLimit& gate = *ADMgr::CurLimit.Get();
        EXPECT_EQ(engine::TypeRegistry::Instance().NameOf(typeid(gate)), c.gate);
        EXPECT_EQ(ADMgr::ADLimitType, c.type);
        te->Destroy(&manager->Object());
        te.Step();
    }
}

TEST_F(AdManagerTest, AMissingAssetLeavesNoAdapterAndRequestsLogOnceAndDoNothing) {
    ADMgr* manager = ADMgr::Instance();
    EXPECT_TRUE(Logged("广告参数为空，请检查ADSDK"));
    EXPECT_TRUE(Logged("广告参数SO没找到"));
    EXPECT_FALSE(ADMgr::hasInit);
    EXPECT_EQ(ADMgr::CurSDK.Get(), nullptr);
    EXPECT_EQ(ADMgr::CurLimit.Get(), nullptr);
    bool rewarded = false;
    // Three rounds of five calls make fifteen requests, yet the count below allows just four
    // warning lines: repeats must stay silent.
    for (int i = 0; i < 3; ++i) {
        manager->ShowBanner();
        manager->ShowNative(NativeType::Other, false);
        manager->ShowNative(NativeType::Pause, false);
        manager->ShowReward([&] { rewarded = true; });
        EXPECT_FALSE(manager->CanShowTreasure());
    }
    EXPECT_FALSE(rewarded);
    int warnings = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // lines that begin with the prefix.
    for (const engine::LogLine& line : te.Log().Lines())
        warnings += line.text.rfind("KAV_AD_Frame: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 4) << "one line per kind of request for the run";
    EXPECT_EQ(Times("广告参数SO没找到"), 1);
    // The fifteen requests left the count at 1, so they do not retry the set-up themselves.
    // Another Instance() call does, and raises it to 2.
    ADMgr::Instance();  // tried again, and failing again
    EXPECT_EQ(Times("广告参数SO没找到"), 2);
}

// A failed set-up must leave both the manager and the chance to finish: once the asset is shipped,
// the next access completes the same object instead of making a second one.
TEST_F(AdManagerTest, ALaterAccessFinishesASetUpThatFoundNoAssetBefore) {
    ADMgr* manager = ADMgr::Instance();
    EXPECT_FALSE(ADMgr::hasInit);
    Ship(Open());
    EXPECT_EQ(ADMgr::Instance(), manager);
    EXPECT_TRUE(ADMgr::hasInit);
    EXPECT_NE(ADMgr::CurSDK.Get(), nullptr);
}

TEST_F(AdManagerTest, ThreeBannerIdsRotateOnAQuickGameAdapter) {
    auto param = Open(Platform::OppoRpk);
    // Three banner ids against four calls show the wrap-around: b0, b1, b2, then b0 again. The two
    // native ids are handed out across placements, so Pause takes n0 and Result, asked next, takes
    // n1.
    param->adParams[0].BannerIDS = {"b0", "b1", "b2"};
    param->adParams[0].NativeIDS = {"n0", "n1"};
    ADMgr* manager = Start(param);
    for (int i = 0; i < 4; ++i)
        manager->ShowBanner();
    std::vector<std::string> logged;
    for (const engine::LogLine& line : te.Log().Lines())
        if (line.text.rfind("请求调用Banner - 当前BannerID===", 0) == 0)
            logged.push_back(line.text.substr(line.text.find("===") + 3));
    EXPECT_EQ(logged, (std::vector<std::string>{"b0", "b1", "b2", "b0"}));
    manager->ShowNative(NativeType::Pause, false);
    manager->ShowNative(NativeType::Result, false);
    EXPECT_TRUE(Logged("请求调用Pause原生 - 当前NativeID===n0"));
    EXPECT_TRUE(Logged("请求调用Result原生 - 当前NativeID===n1"));
    EXPECT_EQ(ADMgr::CurSDK->lastRewardIndex, 0) << "set-up prepared the first video";
    bool rewarded = false;
    manager->ShowReward([&] { rewarded = true; });
    // Gives a delayed callback a second to arrive before the test concludes that there was no
    // reward.
    te.StepFor(1.0);
    EXPECT_FALSE(rewarded) << "quick games never grant";
    EXPECT_TRUE(platform.ids.empty());
}

TEST_F(AdManagerTest, NativesLogTheirPlacementAndTheTestPackageShowsNoFreeStandingOnes) {
    BuildEntry(3);
    ADMgr* manager = Start(Open(Platform::HuaweiRpkTest));
    manager->ShowNative(NativeType::Other, false);
    // The placement line proves that the request arrived, so the absent request line below means
    // it was held back and not that the call was lost.
    EXPECT_TRUE(Logged("KAV_AD_Frame Other Native "));
    EXPECT_FALSE(te.Log().Contains("请求调用Other原生"));
    manager->ShowNative(NativeType::Pause, false);
    manager->ShowNative(NativeType::Result, true);
    EXPECT_TRUE(Logged("KAV_AD_Frame Pause Native "));
    EXPECT_TRUE(te.Log().Contains("请求调用Pause原生"));
    EXPECT_TRUE(te.Log().Contains("请求调用Result原生"));
}

TEST_F(AdManagerTest, PauseAndResultNativesAreNotGated) {
    BuildEntry(2);
    auto param = Open();
    param->LimitLocationOpen = true;  // no location service: blocked
    ADMgr* manager = Start(param);
    // The banner and the free-standing native go first to show that the gate really is closed.
    // Without that, the two 210 commands that follow would say nothing about Pause and Result
    // passing it.
    manager->ShowBanner();
    manager->ShowNative(NativeType::Other, false);
    EXPECT_TRUE(platform.ids.empty());
    manager->ShowNative(NativeType::Pause, true);
    manager->ShowNative(NativeType::Result, false);
    EXPECT_EQ(platform.Count(210), 2);
    EXPECT_EQ(ADMgr::LastNativeType(), NativeType::Result);
    EXPECT_FALSE(te.Log().Contains("HUD")) << "placement natives never ask for the eye-care dialog";
}

TEST_F(AdManagerTest, EachChannelGetsItsBannerNativeAndVideoCommands) {
    struct Case {
        int channel, banner, native, video;
    };
    // The ids follow channel * 100 plus 3, 4 or 5, as in 303, 304 and 305, except for channel 2,
    // whose native command is 210 and not 204. Hence the written-out table.
    const std::vector<Case> table = {
        {1, 103, 104, 105}, {2, 203, 210, 205}, {3, 303, 304, 305},
        {4, 403, 404, 405}, {5, 503, 504, 505}, {6, 603, 604, 605},
    };
    for (const Case& c : table) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        // One entry object and one manager serve all six rounds, so the recorded ids are emptied
        // each time and the channel is switched directly in PlatformMessage.
        platform.ids.clear();
        PlatformMessage::mChannel = c.channel;
        if (!bridge)
            BuildEntry(c.channel);
        PlatformMessage::mChannel = c.channel;
        if (!ADMgr::hasInit)
            Start(Open());
        ADMgr* manager = ADMgr::Instance();
        manager->ShowBanner();
        manager->ShowNative(NativeType::Other, false);
        manager->ShowReward({});
        EXPECT_EQ(platform.ids, (std::vector<int>{c.banner, c.native, c.video}));
    }
}

TEST_F(AdManagerTest, NoChannelSendsNothingAndOppoSkipsBannersWhileTopIsSet) {
    BuildEntry(0);
    ADMgr* manager = Start(Open());
    manager->ShowBanner();
    manager->ShowNative(NativeType::Other, false);
    manager->ShowReward({});
    EXPECT_TRUE(platform.ids.empty());
    PlatformMessage::mChannel = 1;
    // The cast holds because Open() targets VivoApk, for which the manager makes an AndroidApkSDK.
    auto* apk = static_cast<AndroidApkSDK*>(ADMgr::CurSDK.Get());
    apk->androidApkMono()->top = te.Create("Top");
    manager->ShowBanner();
    manager->ShowNative(NativeType::Other, false);
    manager->ShowReward({});
    // Only the video's 105 gets through: while top is set, the free-standing native's 104 is held
    // back along with the banner's 103.
    EXPECT_EQ(platform.ids, (std::vector<int>{105}));
    EXPECT_TRUE(apk->androidApkMono()->Object().SurvivesSceneSwitch());
    EXPECT_EQ(apk->androidApkMono()->Object().Name(), "AndroidApkSDKMono");
}

TEST_F(AdManagerTest, ARewardIsGrantedOnlyForCodeOneWithItsEvents) {
    for (const int channel : {2, 4, 6}) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        if (!bridge)
            BuildEntry(channel);
        PlatformMessage::mChannel = channel;
        if (!ADMgr::hasInit)
            Start(Open());
        int finished = 0, errors = 0, granted = 0;
        const auto f = ADMgr::OnRewardFinish.AddListener([&] { ++finished; });
        const auto e = ADMgr::OnRewardError.AddListener([&] { ++errors; });
        // The answer must carry the id of the channel's video command, for example 2 * 100 + 5 =
        // 205.
        const int id = channel * 100 + 5;
        te.Log().Clear();
        // Every code answers a request of its own. 0, -1 and 2 each count as an error, and the
        // single 1 brings the one reward and the one finish event.
        for (const int code : {0, -1, 2, 1}) {
            ADMgr::Instance()->ShowReward([&] { ++granted; });
            EXPECT_TRUE(Logged("观看视频"));
            Answer(id, code);
        }
        EXPECT_EQ(granted, 1);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(errors, 3);
        EXPECT_EQ(Times("激励视频"), 1);
        // The events are static while the counters belong to this round, so a listener left behind
        // would write to counters that no longer exist.
        ADMgr::OnRewardFinish.RemoveListener(f);
        ADMgr::OnRewardError.RemoveListener(e);
    }
}

TEST_F(AdManagerTest, BannerAndNativeEventsAreRaisedWhenTheirCommandIsSent) {
    BuildEntry(2);
    ADMgr* manager = Start(Open());
    int banners = 0, natives = 0;
    ADMgr::OnBannerShow.AddListener([&] { ++banners; });
    ADMgr::OnNativeShow.AddListener([&] { ++natives; });
    manager->ShowBanner();
    manager->ShowNative(NativeType::Other, false);
    manager->ShowNative(NativeType::Pause, false);
    EXPECT_EQ(banners, 1);
    // Both the free-standing and the pause native count, since each sends a command.
    EXPECT_EQ(natives, 2);
    // With channel 0 no command goes out, so the banner count must stay at 1; the event follows
    // the sending, not the request.
    PlatformMessage::mChannel = 0;
    manager->ShowBanner();
    EXPECT_EQ(banners, 1) << "nothing sent, nothing raised";
}

TEST_F(AdManagerTest, TheBannerLoopAsksEveryThirtySecondsOfGameTimeUntilCancelled) {
    BuildEntry(2);
    ADMgr* manager = Start(Open());
    manager->LoopBanner();
    EXPECT_TRUE(ADMgr::HasLoopBanner);
    EXPECT_EQ(platform.Count(203), 1);
    // The first banner goes out at once. Half a second short of the interval there is still one;
    // at 30.5 seconds there are two.
    te.StepFor(29.5);
    EXPECT_EQ(platform.Count(203), 1);
    te.StepFor(1.0);
    EXPECT_EQ(platform.Count(203), 2);
    te->SetTimeScale(0.0);  // paused: game time stands still
    te.StepFor(60.0);
    EXPECT_EQ(platform.Count(203), 2);
    te->SetTimeScale(1.0);
    // Game time stood at 30.5 seconds during the pause, so these 30 seconds bring it to 60.5, just
    // past the third banner at 60.
    te.StepFor(30.0);
    EXPECT_EQ(platform.Count(203), 3);
    manager->CancelLoopBanner();
    EXPECT_FALSE(ADMgr::HasLoopBanner);
    EXPECT_TRUE(Logged("CancelLoopBanner"));
    te.StepFor(90.0);
    EXPECT_EQ(platform.Count(203), 3);
}

TEST_F(AdManagerTest, ABannerLoopCancelledBeforeThirtySecondsSendsExactlyOneBanner) {
    BuildEntry(2);
    ADMgr* manager = Start(Open());
    manager->LoopBanner();
    te.StepFor(10.0);
    // Cancelling at 10 seconds must also drop the banner already due at 30. A loop still running
    // would send four more in the following 120 seconds, at 30, 60, 90 and 120.
    manager->CancelLoopBanner();
    te.StepFor(120.0);
    EXPECT_EQ(platform.Count(203), 1);
}

// The factory's answer differs from the manager's choice: for VivoRpk the manager uses VivoRpkSDK,
// and for Android it has no adapter at all, yet the factory returns an AndroidApkSDK for both.
TEST_F(AdManagerTest, TheFactoryMakesTheAndroidAdapterWhateverThePlatform) {
    for (const Platform p : {Platform::VivoRpk, Platform::HuaweiRpk, Platform::Android}) {
        std::unique_ptr<ADSDK> made = ADSDKFactory::CreateADSDK(p);
        EXPECT_NE(dynamic_cast<AndroidApkSDK*>(made.get()), nullptr);
    }
}

TEST_F(AdManagerTest, TheShippedAssetsLoadWithASetPerChannel) {
    // SetUp points the root at a folder that does not exist, so the real asset folder has to be
    // set before anything is loaded.
    engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
    engine::DataLayer::Install(te.GetEngine());
    auto param = engine::Resources::Load<AdParamScriptObject>("广告参数SO");
    auto dates = engine::Resources::Load<SelectedDatesScriptObject>("特殊屏蔽SO");
    ASSERT_NE(param, nullptr);
    ASSERT_NE(dates, nullptr);
    ASSERT_EQ(param->adParams.size(), 6u);
    std::vector<std::string> names;
    for (const AdParam& set : param->adParams) {
        // Keeps the name up to its first space. A name without a space is kept whole, because
        // substr then receives npos as its length.
        names.push_back(set.adName.substr(0, set.adName.find(' ')));
        EXPECT_FALSE(set.BannerIDS.empty());
        EXPECT_FALSE(set.startAllData.company.empty());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"VIVO", "OPPO", "HUAWEI", "Ohayoo", "XiaoMi", "HONOR"}));
    // Checked before the loop, which would pass without testing anything if the list were empty.
    EXPECT_FALSE(dates->selectedDates.empty());
    for (const DateInfo& d : dates->selectedDates)
        EXPECT_EQ(d.dateTime, DateInfo::Format(d.date)) << "the display text matches the date";
}

}  // namespace
}  // namespace KAV::ADFrame::test
