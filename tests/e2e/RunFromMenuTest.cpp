// The collect run as a player reaches it, from the menu: pause and resume,
// a lost run with 30 s bought for a video, the way home, won runs paying
// their bonus, and the run's screens in the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EntryScene.h"
#include "GameRun.h"
#include "Picture.h"
#include "tests/support/MissingDependency.h"

namespace KAV::E2E {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(ReadWhole(path));
}

// The shipped assets with the run's rules set otherwise (a field of the
// ParameterManager: "scoreTarget", "countdownTimer").
std::string AssetsWithRun(const GameFolder& folder, const std::string& field,
                          const nlohmann::json& value) {
    const std::filesystem::path assets = folder.WorkDir() / "assets";
    std::filesystem::copy(KAV_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const std::filesystem::path scene = assets / "Scenes" / "CollectRun.json";
    nlohmann::json doc = ReadJson(scene);
    for (auto& object : doc["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component.value("type", "") == "ParameterManager")
                    component["fields"][field] = value;
    std::ofstream(scene) << doc.dump(2);
    return assets.string();
}

// The warnings and errors of a run, but for what these runs bring on
// purpose: a desktop run without service addresses (the ad frame cannot
// place the player, the switch document is not fetched, the reporter sends
// nothing) and, for the
// stand-in first scene, an entry object without its entry screen.
std::vector<std::string> RunComplaints(const GameRun& run) {
    std::vector<std::string> lines = Complaints(run);
    std::erase_if(lines, [](const std::string& line) {
        for (const char* expected :
             {"no IP-location service address is set", "no remote switch document address is set",
              "[GameBehavior] No reporting server address is set",
              "GameEntry: no UIComponent on the child \"Canvas\"",
              "GameEntry: no entry screen (UI)", "SceneComponent: no notice page",
              "SceneComponent: no entry object (UI.mysdk) to keep"})
            if (line.find(expected) != std::string::npos)
                return true;
        return false;
    });
    return lines;
}

TEST(RunFromMenu, PauseResumeALossThirtySecondsBoughtWithAVideoAndTheWayHome) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("run_from_menu_pause_lose_buy_time.txt",
                                         {"--scene-file", WriteEntryScene(folder.WorkDir())});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("desktop platform: native 210 (Pause) on show")) << run.Both();
    EXPECT_TRUE(run.OutHas("desktop platform: native 210 (Result) on show")) << run.Both();
    // One game start: the bought time goes on with the same run.
    EXPECT_EQ(run.OutCount("开始游戏"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("激励视频"), 1) << run.Both();
    EXPECT_EQ(run.OutCount("KAV_AD_Frame Result Native "), 2)
        << "one per end screen: " << run.Both();
    EXPECT_EQ(RunComplaints(run), std::vector<std::string>{}) << run.Both();
}

TEST(RunFromMenu, EscapeAndTheLostFocusPauseTheRunAsThePauseButtonDoes) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("run_pause_key.txt", {"--scene", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(run.OutCount("KAV_AD_Frame Pause Native "), 2)
        << "one pause from the key, one from the focus: " << run.Both();
    EXPECT_EQ(run.OutCount("开始游戏"), 1) << run.Both();
    EXPECT_EQ(RunComplaints(run), std::vector<std::string>{}) << run.Both();
}

TEST(RunFromMenu, EveryWonRunPaysAThousandCoinsThatTheStoreKeeps) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string assets = AssetsWithRun(folder, "scoreTarget", 250);
    const GameRun run =
        folder.RunScript("run_from_menu_win_twice.txt", {"--assets", assets, "--scene", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("prefs Coins = 2000")) << run.Both();
    EXPECT_EQ(RunComplaints(run), std::vector<std::string>{}) << run.Both();
    const GameRun again = folder.RunScript("store_dump.txt");
    EXPECT_TRUE(again.OutHas("prefs Coins = 2000")) << again.Both();
}

TEST(RunFromMenu, TheRunsScreensAreDrawnWhereThePlayerTapsThem) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string assets = AssetsWithRun(folder, "countdownTimer", 3.0);
    const GameRun run = folder.Run(
        {"--assets", assets, "--scene", "1", "--script", ScriptPath("run_screens_in_window.txt")},
        WindowedEnvironment());
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    const auto at = [&](const char* file, int x, int y) {
        return Picture((folder.WorkDir() / file).string()).AtScreen(x, y);
    };
    // The pause button in the top right corner, beside the label.
    EXPECT_TRUE(Near(at("play.png", 1745, 45), Rgba{61, 155, 233, 255}))
        << at("play.png", 1745, 45);
    // The pause panel with the resume button, over the darkened run.
    EXPECT_TRUE(Near(at("paused.png", 620, 300), Rgba{34, 48, 79, 255}))
        << at("paused.png", 620, 300);
    EXPECT_TRUE(Near(at("paused.png", 770, 510), Rgba{47, 179, 107, 255}))
        << at("paused.png", 770, 510);
    // The lost run's header and the button for more time.
    EXPECT_TRUE(Near(at("lost.png", 630, 300), Rgba{192, 57, 43, 255})) << at("lost.png", 630, 300);
    EXPECT_TRUE(Near(at("lost.png", 635, 700), Rgba{61, 155, 233, 255}))
        << at("lost.png", 635, 700);
}

}  // namespace
}  // namespace KAV::E2E
