// The game plays on when its outside services fail: with kav-dev-services
// stalling every answer for a minute, answering 100 MB, garbage or status
// 500 on every endpoint, a scripted journey from the first start (the
// notice page, the privacy window agreed to, the channel's start chain),
// then the menu, the music stage, the menu, a collect run and the menu
// again still plays to its end: in far less real time than the stall (no
// frame waits on the network), with its memory bounded (the HTTP client's
// body cap), and each failed request exactly one warning or error line.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DevServicesProcess.h"
#include "GameRun.h"

namespace KAV::E2E {
namespace {

// Build index 0 as a first start shows it: the notice page with the privacy
// window over it; "同意并继续" records consent, the VIVO chain (ad SDK 201,
// splash ad 206, game center 202) runs on the desktop layer's answers and
// 3 s after the last one the menu loads behind the notice page.
constexpr const char* kFirstStart = R"(frames 2
expect-active GameEntry/Canvas/pag_Advise true
expect-active PrivacyWnd/Panel true
click PrivacyWnd/Panel/Card/ysok
frames 1
expect-active PrivacyWnd/Panel false
wait 0.6
expect-sent 201
expect-sent 206
expect-sent 202
wait 3.5
expect-active GameEntry/Canvas/pag_Advise false
)";

constexpr const char* kJourney = R"(expect-active UIManager/CanvasUI/Main_UI true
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
)";

// The endpoints kav-dev-services serves, and how a failure line of the game
// says which one failed: by its address, or by the line its caller writes
// for that service.
struct Endpoint {
    const char* path;
    std::vector<const char*> marks;
};

const std::vector<Endpoint>& Endpoints() {
    static const std::vector<Endpoint> endpoints = {
        {"/switch", {"Error While Sending: ", "remote switch document"}},
        {"/getIp", {"/getIp"}},
        {"/api/index/params", {"请求错误: ", "remote switch service's answer"}},
        {"/api/", {"[GameBehavior] Package config check failed: ", "package config response"}},
        {"/api/index/huawei", {"[GameBehavior] Request Failed"}},
    };
    return endpoints;
}

struct Outage {
    const char* name;
    std::vector<std::string> flags;
    // Script lines played after the journey, before its figures.
    const char* tail;
    // Endpoints whose answer in this outage is no failure for the game.
    std::vector<std::string> answered;
};

class ServicesDownTest : public ::testing::TestWithParam<Outage> {};

long NumberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + label.size());
}

// The requests kav-dev-services logged ("GET /path?query -> status"), per path.
std::map<std::string, int> RequestsPerEndpoint(const std::string& lines) {
    std::map<std::string, int> requests;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("GET "))
            continue;
        const std::size_t end = line.find_first_of("? ", 4);
        ++requests[line.substr(4, end - 4)];
    }
    return requests;
}

// The endpoint a failure line is about; empty when it names none, or more
// than one.
std::string EndpointOf(const std::string& line) {
    std::string found;
    int matches = 0;
    for (const Endpoint& endpoint : Endpoints()) {
        bool named = false;
        for (const char* mark : endpoint.marks)
            named = named || line.find(mark) != std::string::npos;
        if (named) {
            found = endpoint.path;
            ++matches;
        }
    }
    return matches == 1 ? found : std::string();
}

TEST_P(ServicesDownTest, TheJourneyPlaysOnWithEachFailureOneLine) {
    const Outage& outage = GetParam();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    DevServicesProcess services(outage.flags);
    ASSERT_FALSE(services.Address().empty());
    const std::string base = services.Address();
    const std::filesystem::path script = folder.WorkDir() / "journey.txt";
    std::ofstream(script) << kFirstStart << kJourney << outage.tail << "stats\nquit\n";

    // The real first scene (build index 0), as a player's first start.
    const auto started = std::chrono::steady_clock::now();
    const GameRun run =
        folder.Run({"--headless", "--clock", "2026-12-25 10:00:00", "--switch-url",
                    base + "/switch", "--ip-location-url", base, "--switch-service-url", base,
                    "--report-url", base, "--script", script.string()});
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string requestLines = services.StopAndRead();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("Advise: no consent recorded")) << "a first start: " << run.Both();

    // Far less than the minute a stalled answer takes.
    EXPECT_LT(wall, 40.0) << run.Both();
    const std::size_t at = run.out.rfind("stats: ");
    ASSERT_NE(at, std::string::npos) << run.Both();
    const std::string stats = run.out.substr(at, run.out.find('\n', at) - at);
    const long rssKiB = NumberAfter(stats, "rss ");
    EXPECT_GT(rssKiB, 0);
    EXPECT_LT(rssKiB, 300 * 1024) << stats;
    const double longestFrameMs = std::atof(stats.c_str() + stats.find("longest frame ") + 14);
    EXPECT_LT(longestFrameMs, 1000.0) << stats;

    // Each failed request is exactly one warning or error line, and every
    // such line is about a failed request.
    const std::map<std::string, int> requests = RequestsPerEndpoint(requestLines);
    std::map<std::string, std::vector<std::string>> linesPerEndpoint;
    const std::vector<std::string> complaints = ComplaintsButTheOfflineNote(run);
    for (const std::string& line : complaints) {
        const std::string endpoint = EndpointOf(line);
        EXPECT_FALSE(endpoint.empty()) << "a line about no failed request: " << line;
        linesPerEndpoint[endpoint].push_back(line);
    }
    int total = 0;
    for (const Endpoint& endpoint : Endpoints()) {
        SCOPED_TRACE(endpoint.path);
        const auto asked = requests.find(endpoint.path);
        const int count = asked == requests.end() ? 0 : asked->second;
        total += count;
        bool answered = false;
        for (const std::string& path : outage.answered)
            answered = answered || path == endpoint.path;
        EXPECT_EQ(linesPerEndpoint[endpoint.path].size(),
                  static_cast<std::size_t>(answered ? 0 : count))
            << count << " requests; lines:\n"
            << ::testing::PrintToString(linesPerEndpoint[endpoint.path]) << "\n"
            << requestLines;
    }
    // Every service the journey reaches was asked, once: the switch document
    // at the first scene, the place and the buy-user check with the menu.
    for (const char* path : {"/switch", "/getIp", "/api/"})
        EXPECT_EQ(requests.count(path) ? requests.at(path) : 0, 1) << path << "\n" << requestLines;
    std::cout << "services " << outage.name << ": " << wall << " s wall, " << total << " requests, "
              << complaints.size() << " warning/error lines, rss " << rssKiB
              << " KiB, longest frame " << longestFrameMs << " ms (" << stats << ")\n";
}

// A stalled answer runs into the client's timeout (no byte for 15 s) about
// 15 s after it was asked, just after the journey's end: the run goes on a
// while so that each stalled request fails, and is reported, before the
// game ends. Headless, a frame waits for the network at most its own length
// and only while a request is in flight, so the journey never waits on the
// stall, and once the last request has failed the rest of the wait passes
// at simulated speed.
INSTANTIATE_TEST_SUITE_P(
    EveryWayTheServicesFail, ServicesDownTest,
    ::testing::Values(Outage{"StallingAMinute", {"--stall", "60"}, "wait-real 20\n", {}},
                      Outage{"HundredMegabytes", {"--body-bytes", "104857600"}, "", {}},
                      // Any text is a place to the IP lookup: garbage reads as a place
                      // that names no limited region, with no line.
                      Outage{"Garbage", {"--garbage"}, "", {"/getIp"}},
                      Outage{"Status500", {"--status", "500"}, "", {}}),
    [](const ::testing::TestParamInfo<Outage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KAV::E2E
