// The startup screens' small buttons and the panel switch: the privacy
// page, OPPO's more-games page, HUAWEI's account cancellation, the Android
// variant of a panel.

#include <string>
#include <vector>

#include "StartScreenFixture.h"
#include "ad_frame/ADMgr.h"
#include "ad_frame/SelectedDatesScriptObject.h"
#include "engine/data/DataLayer.h"
#include "platform/LogOffBtn.h"
#include "platform/MoreBtn.h"
#include "platform/PlatformMono.h"
#include "platform/PrivacyBtn.h"
#include "shell/HUDMgr.h"
#include "shell/HUDWnd.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;

// Adds package configuration and button placement to the start screen fixture. ADMgr and HUDMgr
// keep static state that outlives a test, so it is reset both before and after each one. TearDown
// goes in the reverse order of SetUp: the statics are reset while the engine fixture is still up.
class StartButtonsTest : public StartScreenTest {
protected:
    void SetUp() override {
        StartScreenTest::SetUp();
        ADFrame::ADMgr::ResetStatics();
        HUDMgr::Reset();
    }
    void TearDown() override {
        HUDMgr::Reset();
        ADFrame::ADMgr::ResetStatics();
        StartScreenTest::TearDown();
    }
    // The ad configuration of a build for `platform`.
    static void ShipPackage(ADFrame::Platform platform) {
        // A fresh asset for each call, so changing the platform of its first set can't leak into
        // another test.
        auto config = StartTextsAsset();
        config->adParams[0].platform = platform;
        // The base fixture empties the resources in SetUp, so a test that reads the package has to
        // register it here, before Start.
        engine::Resources::Add<ADFrame::AdParamScriptObject>(
            ADFrame::AdParamScriptObject::kResourceName, config);
        engine::Resources::Add<ADFrame::SelectedDatesScriptObject>(
            ADFrame::SelectedDatesScriptObject::kResourceName,
            std::make_shared<ADFrame::SelectedDatesScriptObject>());
    }
    // A button object with `T` on it, in the running scene.
    template <class T>
    engine::SceneObject* PlaceButton(const std::string& name) {
        engine::Engine& e = te.GetEngine();
        // Both components are added within one construction bracket, with the Button first, so T
        // can find it on its object by the time construction ends. The step afterwards gives the
        // new object its first frame before the caller looks at it.
        e.BeginConstruction();
        engine::SceneObject* object = te.Create(name);
        object->AddComponent<engine::Button>();
        object->AddComponent<T>();
        e.EndConstruction();
        te.Step();
        return object;
    }
};

// Channel and package, and whether each button shows.
struct Visibility {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores.
    std::string name;
    int channel;
    ADFrame::Platform package;
    bool more;
    bool logOff;
};

class ButtonVisibilityTest : public StartButtonsTest,
                             public ::testing::WithParamInterface<Visibility> {};

TEST_P(ButtonVisibilityTest, ShowsOnItsChannelOrPackageOnly) {
    const Visibility& v = GetParam();
    // The package is registered before the start and the buttons are placed after it, so both
    // inputs are settled when the buttons decide whether to show.
    ShipPackage(v.package);
    Start(v.channel);
    engine::SceneObject* more = PlaceButton<MoreBtn>("MoreBtn");
    engine::SceneObject* logOff = PlaceButton<LogOffBtn>("LogOffBtn");
    EXPECT_EQ(more->ActiveSelf(), v.more);
    EXPECT_EQ(logOff->ActiveSelf(), v.logOff);
}

// Either input is enough on its own. MoreBtn shows on channel 1 or with OppoApk, but not with
// OppoRpk. LogOffBtn shows on channel 3 or with HuaweiApk or HuaweiRpk, but not with
// HuaweiRpkTest. The last row meets one condition of each, channel 1 with HuaweiApk, so both
// buttons show.
INSTANTIATE_TEST_SUITE_P(
    ChannelsAndPackages, ButtonVisibilityTest,
    ::testing::Values(
        Visibility{"OppoChannelVivoPackage", 1, ADFrame::Platform::VivoApk, true, false},
        Visibility{"VivoChannelOppoPackage", 2, ADFrame::Platform::OppoApk, true, false},
        Visibility{"VivoChannelVivoPackage", 2, ADFrame::Platform::VivoApk, false, false},
        Visibility{"VivoChannelOppoQuickGame", 2, ADFrame::Platform::OppoRpk, false, false},
        Visibility{"HuaweiChannelVivoPackage", 3, ADFrame::Platform::VivoApk, false, true},
        Visibility{"NoChannelHuaweiPackage", 0, ADFrame::Platform::HuaweiApk, false, true},
        Visibility{"NoChannelHuaweiQuickGame", 0, ADFrame::Platform::HuaweiRpk, false, true},
        Visibility{"NoChannelHuaweiQuickGameTest", 0, ADFrame::Platform::HuaweiRpkTest, false,
                   false},
        Visibility{"HonorChannelHonorPackage", 6, ADFrame::Platform::HonorApk, false, false},
        Visibility{"OppoChannelHuaweiPackage", 1, ADFrame::Platform::HuaweiApk, true, true}),
    [](const ::testing::TestParamInfo<Visibility>& info) { return info.param.name; });

TEST_F(StartButtonsTest, MoreOpensOpposMoreGamesPage) {
    ShipPackage(ADFrame::Platform::OppoApk);
    Start(PlatformMessage::PLATFORM_OPPO);
    engine::SceneObject* more = PlaceButton<MoreBtn>("MoreBtn");
    // Start has already sent the chain's first command, 101 on this channel. Without the clear,
    // ElementsAre(112) would fail.
    activity.commands.clear();
    more->GetComponent<engine::Button>()->Click();
    EXPECT_THAT(activity.Ids(), ElementsAre(112));
    EXPECT_TRUE(te.Log().Has("OPPO OPPOCommon =>12"));
}

TEST_F(StartButtonsTest, PrivacyOpensTheChannelsPrivacyPage) {
    Start(PlatformMessage::PLATFORM_VIVO);
    engine::SceneObject* privacy = PlaceButton<PrivacyBtn>("PrivacyBtn");
    // Removes the 201 that the start chain sent, so the click's command is at index 0.
    activity.commands.clear();
    privacy->GetComponent<engine::Button>()->Click();
    ASSERT_EQ(activity.commands.size(), 1u);
    EXPECT_EQ(activity.commands[0].id, -2);
    EXPECT_EQ(activity.commands[0].text, std::nullopt);
}

// Here the three components sit on objects without an engine::Button. Channel 3 with a VivoApk
// package must still hide MoreBtn and keep LogOffBtn, so the visibility choice can't depend on
// finding a Button to wire.
TEST_F(StartButtonsTest, TheButtonsWithoutAButtonComponentStillDecideTheirVisibility) {
    ShipPackage(ADFrame::Platform::VivoApk);
    Start(PlatformMessage::PLATFORM_HUAWEI);
    engine::Engine& e = te.GetEngine();
    e.BeginConstruction();
    engine::SceneObject* more = te.Create("More");
    more->AddComponent<MoreBtn>();
    engine::SceneObject* logOff = te.Create("LogOff");
    logOff->AddComponent<LogOffBtn>();
    te.Create("Privacy")->AddComponent<PrivacyBtn>();
    e.EndConstruction();
    te.Step();
    EXPECT_FALSE(more->ActiveSelf());
    EXPECT_TRUE(logOff->ActiveSelf());
}

TEST_F(StartButtonsTest, LogOffAsksWithTheCancellationDialog) {
    ShipPackage(ADFrame::Platform::HuaweiApk);
    Start(PlatformMessage::PLATFORM_HUAWEI);
    engine::SceneObject* logOff = PlaceButton<LogOffBtn>("LogOffBtn");
    // The message is checked as plain data, so this test needs neither the dialog resources nor a
    // click.
    const HUDMessage m = logOff->GetComponent<LogOffBtn>()->Question();
    EXPECT_EQ(m.Title, "是否注销");
    EXPECT_EQ(m.Content, "注销后将退出游戏并清除游戏内的所有数据\n是否注销?");
    EXPECT_TRUE(m.BtnShow);
    EXPECT_EQ(m.ConfirmText, "注销");
    // Every other field at its default.
    const HUDMessage plain;
    // Compared with a default-constructed message instead of literals, so a changed default
    // doesn't break the test; only a field that Question() sets by itself does.
    EXPECT_EQ(m.ID, plain.ID);
    EXPECT_EQ(m.CancelText, plain.CancelText);
    EXPECT_EQ(m.CloseBtnEnable, plain.CloseBtnEnable);
    EXPECT_EQ(m.CloseEnable, plain.CloseEnable);
    EXPECT_EQ(m.Scale, plain.Scale);
    EXPECT_FALSE(m.CancelAction);
    EXPECT_FALSE(m.ShowAction);
    EXPECT_FALSE(m.HideAction);
    // An empty std::function converts to false. This checks that an action is attached; the next
    // test runs it.
    ASSERT_TRUE(m.ConfirmAction);
}

TEST_F(StartButtonsTest, AConfirmedCancellationClearsTheWholeStoreAndQuits) {
    ShipPackage(ADFrame::Platform::HuaweiApk);
    Start(PlatformMessage::PLATFORM_HUAWEI);
    // Two unrelated keys, to show that the whole store is emptied and not just one known entry.
    te->Prefs().SetInt("Coins", 900);
    te->Prefs().SetInt("PrivacyWnd", 1);
    engine::SceneObject* logOff = PlaceButton<LogOffBtn>("LogOffBtn");
    const HUDMessage m = logOff->GetComponent<LogOffBtn>()->Question();
    EXPECT_FALSE(te->QuitRequested()) << "asking changes nothing";
    // Calls the action directly, in place of a press on the dialog's confirm button.
    m.ConfirmAction();
    EXPECT_FALSE(te->Prefs().HasKey("Coins"));
    EXPECT_FALSE(te->Prefs().HasKey("PrivacyWnd"));
    EXPECT_TRUE(te->QuitRequested());
    EXPECT_EQ(te->ExitCode(), 0);
}

TEST_F(StartButtonsTest, TheLogOffButtonRaisesTheDialogThroughTheDialogService) {
    // The base fixture points the resource root at a path that doesn't exist. The real dialog
    // needs the test assets, so the root is set before the data layer is installed; the base
    // TearDown puts the earlier roots back.
    engine::Resources::SetRoot(std::string(KAV_TEST_ASSETS_DIR) + "/Resources");
    engine::DataLayer::Install(te.GetEngine());
    ShipPackage(ADFrame::Platform::HuaweiApk);
    Start(PlatformMessage::PLATFORM_HUAWEI);
    engine::SceneObject* logOff = PlaceButton<LogOffBtn>("LogOffBtn");
    logOff->GetComponent<engine::Button>()->Click();
    te.Step();
    // Open dialogs are looked up by their title, the same text the Question() test expects in
    // Title.
    const auto dialog = HUDMgr::PromptWndDict.find("是否注销");
    ASSERT_NE(dialog, HUDMgr::PromptWndDict.end());
    ASSERT_TRUE(dialog->second);
    EXPECT_TRUE(dialog->second->Object().ActiveInHierarchy());
    EXPECT_EQ(dialog->second->contentText->text,
              "注销后将退出游戏并清除游戏内的所有数据\n是否注销?");
    // The click only raises the question; quitting is left to the confirm action.
    EXPECT_FALSE(te->QuitRequested());
}

TEST_F(StartButtonsTest, PlatformMonoShowsTheAndroidVariantAndHidesTheWebOne) {
    engine::Engine& e = te.GetEngine();
    e.BeginConstruction();
    engine::SceneObject* web = te.Create("Web");
    engine::SceneObject* android = te.Create("Android");
    // Starts from the opposite of the expected result, so both checks below need a real change.
    android->SetActive(false);
    auto* mono = te.Create("Switch")->AddComponent<PlatformMono>();
    // The fields are set after AddComponent but before EndConstruction. The checks follow without
    // a step, so the switch has to happen by the end of construction, with both fields already
    // filled in.
    mono->WebGLGO = web;
    mono->AndroidGO = android;
    e.EndConstruction();
    EXPECT_FALSE(web->ActiveSelf());
    EXPECT_TRUE(android->ActiveSelf());
}

// Both object pointers stay unset here. The component must get through construction and a frame
// without logging a line that contains "error".
TEST_F(StartButtonsTest, PlatformMonoWithoutItsObjectsDoesNothing) {
    engine::Engine& e = te.GetEngine();
    e.BeginConstruction();
    te.Create("Switch")->AddComponent<PlatformMono>();
    e.EndConstruction();
    te.Step();
    EXPECT_FALSE(te.Log().Has("error"));
}

}  // namespace
}  // namespace KAV::test
