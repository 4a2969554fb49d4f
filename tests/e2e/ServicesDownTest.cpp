// The game plays on when its outside services fail: with kav-dev-services
// stalling every answer for a minute, answering 100 MB, garbage or status
// 500 on every endpoint, a scripted journey (menu, music stage, menu,
// collect run, menu) still plays to its end: in far less real time than
// the stall (no frame waits on the network), with its memory bounded
// (the HTTP client's body cap) and each failed request one log line.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DevServicesProcess.h"
#include "EntryScene.h"
#include "GameRun.h"

namespace KAV::E2E {
namespace {

constexpr const char* kJourney = R"(wait 1
expect-active UIManager/CanvasUI/Main_UI true
click "UIManager/CanvasUI/Main_UI/Select_UI/Scroll View/Viewport/Content/Btn_Mode3"
frames 1
wait 2.6
expect-active StageCanvas true
drag StageCanvas/MusicBoxes/Box1 to 260,570
wait 1
click MenuCanvas/BackToMenu
frames 1
wait 2.6
expect-active UIManager/CanvasUI/Main_UI true
click "UIManager/CanvasUI/Main_UI/Select_UI/Scroll View/Viewport/Content/Btn_Mode1"
frames 1
wait 2.6
expect-active UIManager/CanvasUI/Game_UI true
wait 2
click UIManager/CanvasUI/Game_UI/Pause
frames 2
click UIManager/CanvasUI/Pause_UI/Panel/ReturnToMainButton
frames 1
wait 2.6
expect-active UIManager/CanvasUI/Main_UI true
stats
quit
)";

struct Outage {
    const char* name;
    std::vector<std::string> flags;
};

class ServicesDownTest : public ::testing::TestWithParam<Outage> {};

long NumberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + label.size());
}

TEST_P(ServicesDownTest, TheJourneyPlaysOnWithEachFailureOneLine) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    DevServicesProcess services(GetParam().flags);
    ASSERT_FALSE(services.Address().empty());
    const std::string base = services.Address();
    const std::string entry = WriteEntryScene(folder.WorkDir());
    const std::filesystem::path script = folder.WorkDir() / "journey.txt";
    std::ofstream(script) << kJourney;

    const auto started = std::chrono::steady_clock::now();
    const GameRun run = folder.Run({"--headless", "--scene-file", entry, "--clock",
                                    "2026-12-25 10:00:00", "--switch-url", base + "/switch",
                                    "--ip-location-url", base, "--switch-service-url", base,
                                    "--report-url", base, "--script", script.string()});
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string requestLines = services.StopAndRead();
    int requests = 0;
    for (std::size_t at = 0; at < requestLines.size();) {
        requests += requestLines.compare(at, 4, "GET ") == 0 ? 1 : 0;
        const std::size_t end = requestLines.find('\n', at);
        at = end == std::string::npos ? requestLines.size() : end + 1;
    }
    ASSERT_EQ(run.exitCode, 0) << run.Both();

    // Far less than the minute a stalled answer takes.
    EXPECT_LT(wall, 40.0) << run.Both();
    const std::size_t at = run.out.rfind("stats: ");
    ASSERT_NE(at, std::string::npos) << run.Both();
    const std::string stats = run.out.substr(at, run.out.find('\n', at) - at);
    const long rssKiB = NumberAfter(stats, "rss ");
    EXPECT_GT(rssKiB, 0);
    EXPECT_LT(rssKiB, 300 * 1024) << stats;
    EXPECT_LT(std::atof(stats.c_str() + stats.find("longest frame ") + 14), 1000.0) << stats;

    // Each failure is one line: no complaint comes more often than requests
    // went out.
    std::map<std::string, int> seen;
    for (const std::string& line : Complaints(run))
        ++seen[line];
    for (const auto& [line, count] : seen)
        EXPECT_LE(count, std::max(requests, 1)) << line;
    std::cout << "services " << GetParam().name << ": " << wall << " s wall, " << requests
              << " requests, " << Complaints(run).size() << " warning/error lines, " << stats
              << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayTheServicesFail, ServicesDownTest,
    ::testing::Values(Outage{"StallingAMinute", {"--stall", "60"}},
                      Outage{"HundredMegabytes", {"--body-bytes", "104857600"}},
                      Outage{"Garbage", {"--garbage"}}, Outage{"Status500", {"--status", "500"}}),
    [](const ::testing::TestParamInfo<Outage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KAV::E2E
