// The main scene (build index 1) as a player starts it: the menu with the
// stored coins and powers, the way to the music stage through the loading
// screen with the chosen version, and the way back.

#include <gtest/gtest.h>

#include "tests/support/MissingDependency.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Picture.h"

namespace KAV::E2E {
namespace {

// The error lines of a run, and the warnings of the shell's own parts. A
// desktop run without service addresses has the ad frame warn about them,
// which is the ad frame's business.
std::vector<std::string> ShellComplaints(const GameRun& run) {
    std::vector<std::string> lines;
    for (const std::string& line : Complaints(run)) {
        const bool shell = line.find("GameApp") != std::string::npos ||
                           line.find("UIManager") != std::string::npos ||
                           line.find("UIBase") != std::string::npos ||
                           line.find("LoadingUI") != std::string::npos ||
                           line.find("SceneTrigger") != std::string::npos ||
                           line.find("Main_UI") != std::string::npos ||
                           line.find("Prompt") != std::string::npos ||
                           line.find("HUD") != std::string::npos;
        if (line.starts_with("error: ") || shell)
            lines.push_back(line);
    }
    return lines;
}

TEST(MainScene, StartsWithTheMenuAndNoComplaint) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.Run({"--headless", "--scene", "1", "--seconds", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(ShellComplaints(run), std::vector<std::string>{}) << run.Both();
}

TEST(MainScene, TheMenuGoesToTheNightStageThroughTheLoadingScreenAndBack) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("menu_to_stage_and_back.txt", {"--scene", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("prefs SelectedVersion = 1")) << run.Both();
    EXPECT_TRUE(run.OutHas("prefs Powers = 5")) << run.Both();
    EXPECT_EQ(ShellComplaints(run), std::vector<std::string>{}) << run.Both();
}

TEST(MainScene, APausedStageStillGoesBackToTheMenu) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("paused_stage_back_to_menu.txt", {"--scene", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(ShellComplaints(run), std::vector<std::string>{}) << run.Both();
}

TEST(MainScene, TheMenuShowsTheStoredCoinsAndPowers) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    // A first run stores the refill time; the next one, the same day, keeps
    // the powers the player has.
    ASSERT_EQ(folder.Run({"--headless", "--scene", "1", "--seconds", "0.5"}).exitCode, 0);
    const GameRun set = folder.RunScript("store_dump.txt");
    ASSERT_TRUE(set.OutHas("prefs Powers = 5")) << set.Both();
    const std::string script = (folder.WorkDir() / "labels.txt").string();
    {
        std::ofstream out(script);
        out << "prefs set Coins int 250\nprefs set Powers int 3\nquit\n";
    }
    ASSERT_EQ(folder.Run({"--headless", "--script", script}).exitCode, 0);
    {
        std::ofstream out(script);
        out << "wait 1\n"
               "expect-text UIManager/CanvasUI/Main_UI/CoinPanel/CoinText 250\n"
               "expect-text UIManager/CanvasUI/Main_UI/PowerPanel/PowerText 3\n"
               "quit\n";
    }
    const GameRun run = folder.Run({"--headless", "--scene", "1", "--script", script});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
}

TEST(MainScene, TheNightModeButtonShowsTheNightStage) {
    KAV_REQUIRE_DISPLAY();
    const std::string night = GeneratedPicture("Stage/Sprites/Night/Frame");
    ASSERT_TRUE(Picture(night).Ok()) << night;
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run =
        folder.Run({"--scene", "1", "--script", ScriptPath("menu_night_stage_screenshot.txt")},
                   WindowedEnvironment());
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    // A point of the frame's top band that nothing else covers.
    const Rgba onScreen = Picture((folder.WorkDir() / "stage.png").string()).AtScreen(960, 15);
    EXPECT_TRUE(Near(onScreen, Picture(night).AtScreen(960, 15)))
        << "on screen " << onScreen << "\n"
        << run.Both();
}

}  // namespace
}  // namespace KAV::E2E
