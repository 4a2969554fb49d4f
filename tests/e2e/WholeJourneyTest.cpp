// The whole game as a player goes through it, on the real binary with the
// desktop platform layer and kav-dev-services answering the outside
// services: the first start's notice and consent, the channel chain, the
// menu's videos, a collect run lost and extended, the music stage, and a
// second start that keeps the coins, the powers and the consent.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

// kav-dev-services on a free port of 127.0.0.1 for the length of a test;
// its first line names the address.
class LocalServices {
public:
    LocalServices() {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(KAV_DEV_SERVICES_BINARY, KAV_DEV_SERVICES_BINARY, "--port", "0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        reader_ = fdopen(out[0], "r");
        char line[256];
        if (reader_ && std::fgets(line, sizeof line, reader_)) {
            const std::string text(line);
            const std::string mark = "listening on ";
            if (const auto at = text.find(mark); at != std::string::npos)
                address_ = text.substr(at + mark.size(), text.find('\n') - at - mark.size());
        }
    }
    ~LocalServices() {
        Stop();
        if (reader_)
            std::fclose(reader_);
    }
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    const std::string& Address() const { return address_; }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    // The request lines it wrote (read once it has stopped).
    std::string Requests() {
        std::string all;
        char line[512];
        while (reader_ && std::fgets(line, sizeof line, reader_))
            all += line;
        return all;
    }

private:
    pid_t pid_ = -1;
    std::FILE* reader_ = nullptr;
    std::string address_;
};

constexpr const char* kNoConsent =
    "Advise: no consent recorded; the store is cleared and the privacy window shows";
// Both starts on one day, so the powers are not refilled in between.
constexpr const char* kClock = "2026-06-01 10:00:00";

TEST(WholeJourney, FromTheFirstStartThroughEveryModeAndBackWithEverythingKept) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    LocalServices services;
    ASSERT_FALSE(services.Address().empty()) << "kav-dev-services did not start";
    const GameRun first = folder.RunScript(
        "whole_journey.txt", {"--clock", kClock, "--ip-location-url", services.Address(),
                              "--switch-url", services.Address() + "/switch"});
    services.Stop();
    ASSERT_EQ(first.exitCode, 0) << first.Both();
    EXPECT_EQ(first.OutCount(kNoConsent), 1) << first.Both();
    // The outside services answered the switch document and the place.
    const std::string requests = services.Requests();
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
