/*
 * Checks what an entry object built in code does at creation and what it leaves to its start-up.
 * BuildEntry runs the creation hooks, which fill GameEntry's static registry and make the bridge's
 * receiver; the first te.Step() then runs the start-up, which copies the platform info into
 * PlatformMessage's static fields, shows the entry screen and looks for a switch address. An
 * expectation placed between the two calls therefore sees only the effects of creation. The
 * recording activity plays the platform side, so a test changes or withdraws it before the call
 * that reads it.
 */
#include <string>
#include <vector>

#include "PlatformFixture.h"

namespace KAV::test {
namespace {

using ::testing::HasSubstr;

using GameEntryTest = PlatformTest;

TEST_F(GameEntryTest, TheRegistryHoldsTheComponentsOfTheNineNamedChildren) {
    BuildEntry();
    EXPECT_EQ(GameEntry::UI(), ui);
    EXPECT_EQ(GameEntry::CommonSDK(), bridge);
    EXPECT_EQ(GameEntry::VIVOSDK(), vivo);
    EXPECT_EQ(GameEntry::OPPOSDK(), oppo);
    EXPECT_EQ(GameEntry::HUAWEISDK(), huawei);
    EXPECT_EQ(GameEntry::OhayooSDK(), ohayoo);
    EXPECT_EQ(GameEntry::XiaoMiSDK(), xiaomi);
    EXPECT_EQ(GameEntry::HONORSDK(), honor);
    EXPECT_EQ(GameEntry::Scene(), sceneMgr);
}

TEST_F(GameEntryTest, AChildWithoutItsComponentLeavesItsEntryEmptyWithAWarning) {
    // The child object "HUAWEISDK" is still made, only its component is left out, so the lookup by
    // name succeeds and the warning concerns the component.
    BuildEntry({.ui = true, .huawei = false});
    EXPECT_EQ(GameEntry::HUAWEISDK(), nullptr);
    // HONORSDK is looked up after HUAWEISDK, so its entry shows that a gap does not end the
    // filling.
    EXPECT_EQ(GameEntry::HONORSDK(), honor);
    EXPECT_TRUE(
        te.Log().Has("GameEntry: no HUAWEISDKComponent on the child \"HUAWEISDK\"; its registry "
                     "entry stays empty"));
}

TEST_F(GameEntryTest, TheRegistryReadsEmptyOnceItsComponentsAreGone) {
    BuildEntry();
    // The children go with their parent. The Step lets the destruction take effect; from then on
    // the fixture's component pointers must not be followed, which is why only the registry is
    // read.
    te->Destroy(entry);
    te.Step();
    EXPECT_EQ(GameEntry::CommonSDK(), nullptr);
    EXPECT_EQ(GameEntry::HUAWEISDK(), nullptr);
    EXPECT_EQ(GameEntry::Scene(), nullptr);
}

TEST_F(GameEntryTest, TheBridgeMakesAHiddenReceiverThatCarriesTheHelper) {
    BuildEntry();
    // Fatal, since the next line dereferences the receiver.
    ASSERT_TRUE(bridge->m_PlatformObject);
    engine::SceneObject& receiver = *bridge->m_PlatformObject;
    EXPECT_EQ(receiver.Name(), "Receiver4Platform");
    EXPECT_TRUE(receiver.Hidden());
    EXPECT_TRUE(receiver.SurvivesSceneSwitch());
    EXPECT_EQ(te->Find("Receiver4Platform"), nullptr) << "no search by name finds it";
    EXPECT_EQ(bridge->m_CommonSDKHelper.Get(), receiver.GetComponent<CommonSDKHelper>());
    EXPECT_EQ(bridge->m_GameHelperJavaClass, &activity);
    EXPECT_TRUE(te.Log().Has("Platform Init com.qarnu.minigame.MessageMaster"));
}

TEST_F(GameEntryTest, AnAuthoredReceiverIsUsedAsItIs) {
    engine::Engine& e = te.GetEngine();
    e.BeginConstruction();
    // The receiver is made and linked inside the construction, so the bridge already has it when
    // its creation hook runs and does not make one of its own.
    engine::SceneObject* receiver = te.Create("Receiver4Platform");
    CommonSDKHelper* helper = receiver->AddComponent<CommonSDKHelper>();
    CommonSDKComponent* authored =
        te.Create("CommonSDK")->AddComponentWith<CommonSDKComponent>([&](CommonSDKComponent& c) {
            c.m_PlatformObject = receiver;
        });
    e.EndConstruction();
    EXPECT_EQ(authored->m_CommonSDKHelper.Get(), helper);
    int receivers = 0;
    // Walks the full object list because a search by name does not find a hidden receiver; a
    // second, hidden one would raise the count to 2.
    for (const auto& o : e.Objects())
        receivers += o->Name() == "Receiver4Platform" ? 1 : 0;
    EXPECT_EQ(receivers, 1);
}

TEST_F(GameEntryTest, BeforeTheFirstFrameThePlatformInfoIsReadIntoPlatformMessage) {
    BuildEntry();
    EXPECT_EQ(PlatformMessage::mChannel, 0) << "nothing is read at creation";
    te.Step();
    EXPECT_EQ(PlatformMessage::mServertype, "public_server");
    EXPECT_EQ(PlatformMessage::mChannel, 3);
    EXPECT_EQ(PlatformMessage::mCompany, "测试公司");
    EXPECT_EQ(PlatformMessage::mQQ, "10001");
}

TEST_F(GameEntryTest, PlatformInfoThatCannotBeUsedKeepsTheDefaultsWithAnErrorLine) {
    // The defaults are an empty text and 0. Keys are judged one by one: with "mChannel" 2.5 the
    // channel stays 0, while the server type still becomes "dev_server" and the company "c". A
    // text that is no JSON object, or is too long, gives nothing at all.
    struct Case {
        std::string what;
        std::string info;
        std::string servertype;
        int channel;
        std::string company;
        std::string error;
    };
    // In the over-the-cap row, 58 bytes before the 16384 letters and 14 after them add up to
    // 16456.
    const std::vector<Case> table = {
        {"no text", "", "", 0, "", "the platform info is not a JSON object; the defaults stay"},
        {"not JSON", "channel=3", "", 0, "",
         "the platform info is not a JSON object; the defaults stay"},
        {"an array", R"(["dev_server", 3])", "", 0, "",
         "the platform info is not a JSON object; the defaults stay"},
        // Good JSON, but longer than the cap: the reason is the length.
        {"over the cap",
         R"({"mServertype": "dev_server", "mChannel": 3, "mCompany": ")" + std::string(16384, 'c') +
             R"(", "mQQ": "q"})",
         "", 0, "",
         "the platform info is 16456 bytes, over its cap of 16384 bytes; the defaults stay"},
        {"no keys", "{}", "", 0, "",
         "the platform info lacks \"mServertype\", \"mChannel\", \"mCompany\", \"mQQ\" (or has "
         "another type); "
         "the defaults stay for those"},
        {"a channel in a text",
         R"({"mServertype": "dev_server", "mChannel": "3", "mCompany": "c", "mQQ": "q"})",
         "dev_server", 0, "c",
         "the platform info lacks \"mChannel\" (or has another type); the defaults stay for those"},
        {"a fractional channel",
         R"({"mServertype": "dev_server", "mChannel": 2.5, "mCompany": "c", "mQQ": "q"})",
         "dev_server", 0, "c",
         "the platform info lacks \"mChannel\" (or has another type); the defaults stay for those"},
        {"a numeric company",
         R"({"mServertype": "dev_server", "mChannel": 5, "mCompany": 7, "mQQ": "q"})", "dev_server",
         5, "",
         "the platform info lacks \"mCompany\" (or has another type); the defaults stay for those"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // Clears what the row before left behind: several rows expect the same error line, and a
        // stale line or channel would let a broken row pass.
        PlatformMessage::ResetReceived();
        te.Log().Clear();
        activity.info = c.info;
        // An entry without children: the bridge goes into its registry by hand.
        GameEntry* probe = te.Create("Probe")->AddComponent<GameEntry>();
        CommonSDKComponent* sdk = te.Create("CommonSDK")->AddComponent<CommonSDKComponent>();
        GameEntry::SetCommonSDK(sdk);
        // Called directly, not through a Step, so the expectations see this one read alone.
        probe->GetPlatformInfoSave();
        EXPECT_EQ(PlatformMessage::mServertype, c.servertype);
        EXPECT_EQ(PlatformMessage::mChannel, c.channel);
        EXPECT_EQ(PlatformMessage::mCompany, c.company);
        EXPECT_TRUE(te.Log().Has(c.error))
            << "error lines: " << ::testing::PrintToString(Lines(engine::LogLevel::Error));
        te->Destroy(&probe->Object());
        te->Destroy(&sdk->Object());
        te.Step();
    }
}

TEST_F(GameEntryTest, WithoutAPlatformSideTheInfoIsEmptyAndStartUpGoesOn) {
    // Withdrawn before the build, so the bridge finds no activity when it is created.
    HostActivity::Withdraw(&activity);
    BuildEntry();
    te.Step();
    EXPECT_TRUE(te.Log().Has("不存在安卓对象"));
    EXPECT_TRUE(te.Log().Has("the platform info is not a JSON object; the defaults stay"));
    EXPECT_EQ(PlatformMessage::mChannel, 0);
    EXPECT_TRUE(
        te.Log().Has("UIComponent: channel 0 has no start chain; the main scene loads in 3 s"))
        << "the entry screen is still shown";
}

TEST_F(GameEntryTest, BeforeTheFirstFrameTheEntryScreenIsShown) {
    BuildEntry();
    te.Step();
    EXPECT_EQ(te->Prefs().GetInt("IsAgree"), 1);
    // Channel 3 of the platform info: its start chain begins with the ad SDK.
    EXPECT_EQ(activity.Ids(), std::vector<int>{301});
}

TEST_F(GameEntryTest, AnEmptyEntryScreenIsLoggedAsAWarningAndSkipped) {
    BuildEntry({.ui = false});
    // Logged while building; the line about the skipped screen comes only in the Step below, when
    // start-up would show it.
    EXPECT_TRUE(te.Log().Has(
        "GameEntry: no UIComponent on the child \"Canvas\"; its registry entry stays empty"));
    te.Step();
    EXPECT_TRUE(te.Log().Has("GameEntry: no entry screen (UI); skipped"));
    EXPECT_EQ(PlatformMessage::mChannel, 3) << "the rest of the start-up still runs";
}

TEST_F(GameEntryTest, WithoutASwitchAddressNothingIsFetched) {
    // SetUp has cleared PlatformMessage::url, so start-up meets an empty address.
    BuildEntry();
    te.Step();
    EXPECT_TRUE(
        te.Log().Has("no remote switch document address is set; mNetSwitch stays as it is"));
    EXPECT_FALSE(PlatformMessage::mNetSwitch);
}

TEST_F(GameEntryTest, APlatformSideThatWentAwayLeavesTheBridgeQuiet) {
    BuildEntry();
    te.Step();
    // Drops the start chain's 301. The activity object still exists, so an empty list afterwards
    // means that the command was not passed on.
    activity.commands.clear();
    HostActivity::Withdraw(&activity);
    huawei->HUAWEIADVideoPlay(std::nullopt, nullptr);
    EXPECT_TRUE(activity.commands.empty());
    EXPECT_EQ(bridge->GetPlatformInfo(), "");
}

}  // namespace
}  // namespace KAV::test
