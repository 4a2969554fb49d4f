// The behaviour reporter in the real game against kav-dev-services: a first
// start of an installation asks whether it is a buy user and reports the
// activation; the next start asks and activates nothing.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

// kav-dev-services on a free port for the length of a test; its request
// lines are read once it has stopped.
class ServicesProcess {
public:
    ServicesProcess() {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(KAV_DEV_SERVICES_BINARY, KAV_DEV_SERVICES_BINARY, "--port", "0", "--buy-user",
                  "true", static_cast<char*>(nullptr));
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
    ~ServicesProcess() {
        Stop();
        if (reader_)
            std::fclose(reader_);
    }
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    const std::string& Address() const { return address_; }
    // Stops the server and gives every request line it wrote.
    std::string StopAndRead() {
        Stop();
        std::string all;
        char line[512];
        while (reader_ && std::fgets(line, sizeof line, reader_))
            all += line;
        return all;
    }

private:
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::FILE* reader_ = nullptr;
    std::string address_;
};

TEST(Reporting, AFirstStartReportsTheActivationAndTheNextStartDoesNot) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    ServicesProcess services;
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
