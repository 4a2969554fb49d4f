// The collect run (build index 2) through the real binary: a player who walks
// into the points meets the target and sees the win panel; one who does not
// runs out of time and sees the end screen.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

// The shipped run with another score target, written into the test's folder.
std::string RunWithTarget(const GameFolder& folder, int target) {
    std::ifstream in(std::string(KAV_TEST_ASSETS_DIR) + "/Scenes/CollectRun.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& object : scene["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component.value("type", "") == "ParameterManager")
                    component["fields"]["scoreTarget"] = target;
    const std::string path = (folder.WorkDir() / "CollectRun.json").string();
    std::ofstream(path) << scene.dump();
    return path;
}

// The warnings and errors of a run, but for the ad frame's note that a
// desktop run without service addresses cannot look up the player's place
// (the run scene starts the ad loops), and the end screen's note that a run
// started without the menu has no progress to pay a win bonus into.
std::vector<std::string> RunComplaints(const GameRun& run) {
    std::vector<std::string> lines = Complaints(run);
    std::erase_if(lines, [](const std::string& line) {
        return line.find("no IP-location service address is set") != std::string::npos ||
               line.find("End_UI: no GameApp (a run started without the menu)") !=
                   std::string::npos;
    });
    return lines;
}

TEST(CollectRun, WalkingIntoThePointsMeetsTheTargetAndTheEndScreenShowsTheWin) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run =
        folder.RunScript("collect_run_win.txt", {"--scene-file", RunWithTarget(folder, 250)});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("开始游戏")) << run.Both();
    // The two coins' effects log their scores; the win logs "1".
    EXPECT_TRUE(run.OutHas("\n100\n")) << run.Both();
    EXPECT_TRUE(run.OutHas("\n150\n")) << run.Both();
    EXPECT_TRUE(run.OutHas("\n1\n")) << run.Both();
    EXPECT_TRUE(RunComplaints(run).empty()) << run.Both();
}

TEST(CollectRun, AMinuteWithoutPointsRunsOutAndTheEndScreenShows) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("collect_run_lose.txt", {"--scene", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_FALSE(run.OutHas("\n1\n")) << "no win: " << run.Both();
    EXPECT_TRUE(RunComplaints(run).empty()) << run.Both();
}

}  // namespace
}  // namespace KAV::E2E
