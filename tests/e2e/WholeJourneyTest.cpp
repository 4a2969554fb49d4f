// The whole game as a player goes through it, on the real binary with the
// desktop platform layer and kav-dev-services answering the outside
// services: the first start's notice and consent, the channel chain, the
// menu's videos, a collect run lost and extended, the music stage, and a
// second start that keeps the coins, the powers and the consent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevServicesProcess.h"
#include "GameRun.h"

namespace KAV::E2E {
namespace {

constexpr const char* kNoConsent =
    "Advise: no consent recorded; the store is cleared and the privacy window shows";
// Both starts on one day, so the powers are not refilled in between.
constexpr const char* kClock = "2026-06-01 10:00:00";

TEST(WholeJourney, FromTheFirstStartThroughEveryModeAndBackWithEverythingKept) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    DevServicesProcess services;
    ASSERT_FALSE(services.Address().empty()) << "kav-dev-services did not start";
    const GameRun first = folder.RunScript(
        "whole_journey.txt", {"--clock", kClock, "--ip-location-url", services.Address(),
                              "--switch-url", services.Address() + "/switch"});
    services.Stop();
    ASSERT_EQ(first.exitCode, 0) << first.Both();
    EXPECT_EQ(first.OutCount(kNoConsent), 1) << first.Both();
    // The outside services answered the switch document and the place.
    const std::string requests = services.StopAndRead();
    EXPECT_NE(requests.find("GET /switch -> 200"), std::string::npos) << requests;
    EXPECT_NE(requests.find("GET /getIp -> 200"), std::string::npos) << requests;
    EXPECT_TRUE(first.OutHas("remote switch document read")) << first.Both();
    // Three videos watched to their end: coins, a power, 30 s of run.
    EXPECT_EQ(first.OutCount("watched to its end"), 3) << first.Both();
    EXPECT_EQ(first.OutCount("激励视频"), 3) << first.Both();
    EXPECT_EQ(first.OutCount("开始游戏"), 1) << "one run, extended: " << first.Both();
    EXPECT_TRUE(first.OutHas("prefs Coins = 100")) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs Powers = 6")) << first.Both();
    EXPECT_TRUE(first.OutHas("prefs PrivacyWnd = 1")) << first.Both();
    EXPECT_FALSE(first.ErrHas("error: ")) << first.Both();

    const GameRun second = folder.RunScript("whole_journey_again.txt", {"--clock", kClock});
    ASSERT_EQ(second.exitCode, 0) << second.Both();
    EXPECT_EQ(second.OutCount(kNoConsent), 0) << "consent is asked once: " << second.Both();
    EXPECT_TRUE(second.OutHas("prefs Coins = 100")) << second.Both();
    EXPECT_TRUE(second.OutHas("prefs Powers = 6")) << second.Both();
    EXPECT_TRUE(second.OutHas("prefs PrivacyWnd = 1")) << second.Both();
    EXPECT_TRUE(second.OutHas("prefs IsAgree = 1")) << second.Both();
    EXPECT_FALSE(second.ErrHas("error: ")) << second.Both();
}

}  // namespace
}  // namespace KAV::E2E
