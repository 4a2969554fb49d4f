// The behaviour reporter in the real game against kav-dev-services: a first
// start of an installation asks whether it is a buy user and reports the
// activation; the next start asks and activates nothing.

#include <gtest/gtest.h>

#include <string>

#include "DevServicesProcess.h"
#include "GameRun.h"

namespace KAV::E2E {
namespace {

TEST(Reporting, AFirstStartReportsTheActivationAndTheNextStartDoesNot) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    DevServicesProcess services({"--buy-user", "true"});
    ASSERT_FALSE(services.Address().empty()) << "kav-dev-services did not start";
    const std::vector<std::string> flags = {"--scene", "1", "--report-url", services.Address()};

    const GameRun first = folder.RunScript("reporter_first_start.txt", flags);
    EXPECT_EQ(first.exitCode, 0) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs ismailiang = 1")) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs is_active = 1")) << first.Both();
    EXPECT_EQ(first.OutCount("[GameBehavior] Checking package config: "), 1) << first.Both();

    const GameRun next = folder.RunScript("reporter_next_start.txt", flags);
    EXPECT_EQ(next.exitCode, 0) << next.Both();
    EXPECT_EQ(next.OutCount("[GameBehavior] Checking package config: "), 0) << next.Both();
    EXPECT_EQ(next.OutCount("[GameBehavior] Request URL: "), 0) << next.Both();

    const std::string requests = services.StopAndRead();
    // The shipped main scene's designer values ask; the shipped ad
    // configuration's values report.
    EXPECT_EQ(GameRun::Count(requests, "GET /api/?pkg=com.kav.musicstage.vivo -> 200"), 1)
        << requests;
    EXPECT_EQ(GameRun::Count(requests,
                             "GET /api/index/huawei?APPID=105008&action=active&imei=***"
                             "&oaid=***&pkg=com.kav.musicstage.vivo -> 200"),
              1)
        << requests;
    EXPECT_EQ(GameRun::Count(requests, "GET "), 2) << "nothing else: " << requests;
}

}  // namespace
}  // namespace KAV::E2E
