// The first scene (build index 0) as the player's run starts it: the notice
// page, the privacy window of a first start, the channel start chain and the
// hand-over to the menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Picture.h"
#include "tests/support/MissingDependency.h"

namespace KAV::E2E {
namespace {

constexpr const char* kNoConsent =
    "Advise: no consent recorded; the store is cleared and the privacy window shows";

// The warnings and errors of a run, but for what a desktop run without
// service addresses brings on purpose.
std::vector<std::string> RunComplaints(const GameRun& run) {
    std::vector<std::string> lines = Complaints(run);
    std::erase_if(lines, [](const std::string& line) {
        for (const char* expected :
             {"no IP-location service address is set", "no remote switch document address is set",
              "[GameBehavior] No reporting server address is set"})
            if (line.find(expected) != std::string::npos)
                return true;
        return false;
    });
    return lines;
}

TEST(FirstScene, StartsRunsTwoSecondsAndExitsCleanlyWithItsStartUpLines) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("first_scene_starts.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    // The bridge comes up once, with the desktop layer as its activity.
    EXPECT_EQ(run.OutCount("Platform Init com.qarnu.minigame.MessageMaster"), 1) << run.Both();
    EXPECT_FALSE(run.OutHas("不存在安卓对象")) << run.Both();
    // The platform info of the desktop layer reads without a fault.
    EXPECT_FALSE(run.ErrHas("platform info")) << run.Both();
    EXPECT_EQ(run.ErrCount("no remote switch document address is set"), 1) << run.Both();
    // A first start asks for consent once; the VIVO chain runs to its end.
    EXPECT_EQ(run.OutCount(kNoConsent), 1) << run.Both();
    EXPECT_EQ(run.OutCount("安卓传来信息 广告 : 1"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("安卓传来信息 游戏中心 : 1"), 1) << run.Both();
    EXPECT_FALSE(run.ErrHas("UIComponent")) << run.Both();
    EXPECT_FALSE(run.ErrHas("error: ")) << run.Both();
    EXPECT_FALSE(run.ErrHas("script ")) << run.Both();
}

TEST(FirstScene, AnAnswerOfThePlatformLayerReachesItsChannelComponent) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("first_scene_platform_answer.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(run.ErrCount("error: PlatformMessage.PLATFORM_VIVO No EventId:9"), 1) << run.Both();
    // The answer is a well-formed message with a live channel component.
    EXPECT_FALSE(run.ErrHas("platform message")) << run.Both();
}

TEST(FirstScene, FromBuildIndexZeroThroughNoticeAndConsentToTheMenuInAWindow) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run =
        folder.Run({"--script", ScriptPath("first_scene_to_menu.txt")}, WindowedEnvironment());
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("prefs PrivacyWnd = 1")) << run.Both();
    EXPECT_EQ(RunComplaints(run), std::vector<std::string>{}) << run.Both();

    const Picture privacy((folder.WorkDir() / "privacy.png").string());
    ASSERT_TRUE(privacy.Ok());
    // The window's card in the middle, the page dimmed around it.
    EXPECT_TRUE(Near(privacy.AtScreen(500, 330), Rgba{244, 241, 232, 255}))
        << privacy.AtScreen(500, 330);
    const Picture notice((folder.WorkDir() / "notice.png").string());
    ASSERT_TRUE(notice.Ok());
    EXPECT_TRUE(Near(notice.AtScreen(200, 540), Rgba{27, 36, 64, 255}))
        << notice.AtScreen(200, 540);
    const Picture protocol((folder.WorkDir() / "protocol.png").string());
    ASSERT_TRUE(protocol.Ok());
    EXPECT_TRUE(Near(protocol.AtScreen(600, 170), Rgba{61, 155, 233, 255}))
        << "the protocol card's header: " << protocol.AtScreen(600, 170);
    const Picture menu((folder.WorkDir() / "menu.png").string());
    ASSERT_TRUE(menu.Ok());
    EXPECT_FALSE(Near(menu.AtScreen(200, 540), Rgba{27, 36, 64, 255}))
        << "the notice page is gone: " << menu.AtScreen(200, 540);
}

TEST(FirstScene, ConsentAndProgressAreKeptForTheNextStart) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::ofstream(folder.WorkDir() / "consent.txt")
        << "frames 2\nclick PrivacyWnd/Panel/Card/ysok\nwait 4.5\n"
           "expect-active UIManager/CanvasUI/Main_UI true\nprefs set Coins int 250\nquit\n";
    const GameRun first = folder.Run({"--headless", "--script", "consent.txt"});
    ASSERT_EQ(first.exitCode, 0) << first.Both();
    EXPECT_EQ(first.OutCount(kNoConsent), 1) << first.Both();

    const GameRun second = folder.RunScript("first_scene_consent_kept.txt");
    ASSERT_EQ(second.exitCode, 0) << second.Both();
    EXPECT_EQ(second.OutCount(kNoConsent), 0) << "asked once only: " << second.Both();
    EXPECT_TRUE(second.OutHas("prefs Coins = 250")) << second.Both();
    EXPECT_TRUE(second.OutHas("prefs PrivacyWnd = 1")) << second.Both();
    EXPECT_TRUE(second.OutHas("prefs IsAgree = 1")) << second.Both();
}

TEST(FirstScene, RefusingLeavesThePrivacyWindowUpAndTheNextStartAsksAgain) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::ofstream(folder.WorkDir() / "refuse.txt")
        << "frames 2\nclick PrivacyWnd/Panel/Card/ysno\nwait 4.5\n"
           "expect-active PrivacyWnd/Panel true\nprefs set Coins int 250\nprefs dump\nquit\n";
    const GameRun first = folder.Run({"--headless", "--script", "refuse.txt"});
    ASSERT_EQ(first.exitCode, 0) << first.Both();
    EXPECT_FALSE(first.OutHas("prefs PrivacyWnd")) << first.Both();

    std::ofstream(folder.WorkDir() / "again.txt") << "frames 2\nexpect-active PrivacyWnd/Panel "
                                                     "true\nprefs dump\nquit\n";
    const GameRun second = folder.Run({"--headless", "--script", "again.txt"});
    ASSERT_EQ(second.exitCode, 0) << second.Both();
    EXPECT_EQ(second.OutCount(kNoConsent), 1) << second.Both();
    EXPECT_FALSE(second.OutHas("prefs Coins"))
        << "a store without consent is cleared: " << second.Both();
}

}  // namespace
}  // namespace KAV::E2E
