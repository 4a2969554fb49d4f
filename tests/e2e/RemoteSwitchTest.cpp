// A headless run fetches the remote switch document from a real server on
// 127.0.0.1 that takes its time to answer, and applies what it says.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "GameRun.h"
#include "tests/platform/LocalHttpServer.h"

namespace KAV::E2E {
namespace {

TEST(RemoteSwitch, AHeadlessRunWaitsForTheSlowSwitchDocumentAndAppliesIt) {
    std::signal(SIGPIPE, SIG_IGN);
    KAV::test::LocalHttpServer server;
    // Slower than the whole run takes on simulated time alone: only frames
    // that wait for the network see the answer.
    server.Routes().Get("/switch.json", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content(R"({"hw": true, "oppo": false})", "application/json");
    });
    ASSERT_TRUE(server.Start());
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());

    const GameRun run = folder.Run({"--headless", "--seconds", "3", "--channel", "3",
                                    "--switch-url", server.Url("/switch.json")});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(server.Hits(), 1) << run.Both();
    EXPECT_EQ(run.OutCount("remote switch document read: \"hw\" gives mNetSwitch true"), 1)
        << run.Both();
    EXPECT_FALSE(run.OutHas("Error While Sending")) << run.Both();
    EXPECT_FALSE(run.ErrHas("Error While Sending")) << run.Both();
}

TEST(RemoteSwitch, ARunWhoseServerIsGoneSaysSoAndGoesOn) {
    std::signal(SIGPIPE, SIG_IGN);
    KAV::test::LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    const std::string url = server.Url("/switch.json");
    server.Stop();  // the port is closed now: the connection is refused
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());

    const GameRun run =
        folder.Run({"--headless", "--seconds", "2", "--channel", "3", "--switch-url", url});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    // One warning, with the address it could not reach.
    EXPECT_EQ(run.ErrCount("warning: Error While Sending: GET " + url + ": "), 1) << run.Both();
    EXPECT_EQ(run.ErrCount(url), 1) << "no second line for the same failure: " << run.Both();
    EXPECT_FALSE(run.OutHas("remote switch document read")) << run.Both();
}

}  // namespace
}  // namespace KAV::E2E
