// The reporter against kav-dev-services' server, run in this process: the
// answers its settings give decide the buy user, and it writes one line per
// request with the device ids masked.

#include <filesystem>
#include <fstream>
#include <mutex>

#include "DevServer.h"
#include "ReporterFixture.h"
#include "ServiceConfig.h"

namespace KAV::Reporting::test {
namespace {

using DevServices::DevServer;
using DevServices::ServiceConfig;

class DevServicesReportingTest : public ReporterTest {
protected:
    void Serve(const ServiceConfig& config) {
        dev = std::make_unique<DevServer>(config, [this](const std::string& line) {
            // The server may call this from a thread of its own, so the lock pairs with the one in
            // Lines().
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
        ASSERT_TRUE(dev->Start());
        GameBehaviorMgr::reportService = dev->Base();
    }
    std::vector<std::string> Lines() {
        // Waits before taking the lock: the callback needs the same mutex to add its line, so
        // waiting with the mutex held could block the very requests being waited for.
        FinishRequests();
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    void TearDown() override {
        dev.reset();
        ReporterTest::TearDown();
    }

    // Declared before dev, so that the server is destroyed before the mutex and the lines its
    // callback uses.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::unique_ptr<DevServer> dev;
};

TEST_F(DevServicesReportingTest, ABuyUserIsAskedForOnceAndActivatedOnce) {
    Serve(ServiceConfig{});
    StartReporter();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "GET /api/?pkg=com.kav.designer -> 200",
                           "GET /api/index/huawei?APPID=777&action=active&imei=***&oaid=***"
                           "&pkg=com.kav.config -> 200"}));
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), 1);
    RestartReporter();
    te.StepFor(3.0);
    // Both the decision and the activation are in the store by now, so the count stays at the two
    // lines of the first start.
    EXPECT_EQ(Lines().size(), 2u) << "the second start sends nothing";
}

TEST_F(DevServicesReportingTest, NotABuyUserSendsOnlyTheQuestion) {
    ServiceConfig config;
    config.buyUser = false;
    Serve(config);
    StartReporter();
    ADMgr::InvokeOnRewardFinish();
    // Runs past the 60 counted seconds at which a buy user reports time1; the reward above would
    // likewise have been show1.
    te.StepFor(65.0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"GET /api/?pkg=com.kav.designer -> 200"});
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), 2);
}

TEST_F(DevServicesReportingTest, ABrokenConfigAnswerIsAskedAgainAtTheNextStart) {
    ServiceConfig config;
    config.configAnswer = "<html><body>gateway timeout</body></html>";
    Serve(config);
    StartReporter();
    EXPECT_EQ(Lines().size(), 1u);
    // -100 is the fallback of Stored(), so the key was never written and the next start is free to
    // ask again.
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), -100);
    RestartReporter();
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), -100);
}

TEST_F(DevServicesReportingTest, AnErrorStatusOnTheActionEndpointIsLoggedAndNotRetried) {
    ServiceConfig config;
    config.endpoints["/api/index/huawei"].status = 503;
    Serve(config);
    StartReporter();
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_TRUE(te.Log().Contains("[GameBehavior] Request Failed:\nURL: "));
    EXPECT_TRUE(te.Log().Contains("\nAction: active\nError: "));
    // The activation is marked as done although the server answered 503, which is why the restart
    // below leaves the count at two.
    EXPECT_EQ(Stored(GameBehaviorMgr::ACTIVE_KEY), 1);
    RestartReporter();
    te.StepFor(3.0);
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(DevServicesReportingTest, TheConfigAnswerComesFromTheTomlFileToo) {
    const auto path = std::filesystem::temp_directory_path() / "kav-dev-services-reporting.toml";
    // After the C++ escapes the file holds \"code\" inside a TOML string, which reads back as
    // {"code":0}.
    std::ofstream(path) << "buy_user = true\nconfig_answer = \"{\\\"code\\\":0}\"\n";
    ServiceConfig config;
    std::string error;
    ASSERT_TRUE(config.LoadFile(path.string(), error)) << error;
    std::filesystem::remove(path);
    // The file also sets buy_user to true, so this shows that an explicit config_answer wins over
    // it; the code 0 is then stored as 2 below.
    EXPECT_EQ(config.ConfigAnswer(), R"({"code":0})");
    EXPECT_EQ(ServiceConfig{}.ConfigAnswer(), R"({"code":1,"status":0})");
    Serve(config);
    StartReporter();
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), 2);
}

}  // namespace
}  // namespace KAV::Reporting::test
