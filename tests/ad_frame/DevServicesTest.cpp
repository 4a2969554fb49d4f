/*
 * Runs a development server inside the test process and lets the gating objects ask it over local
 * HTTP, so that settings, request, answer and blocking decision are checked together. A test fills
 * a ServiceConfig, starts the server with Serve, sets up a gate with Gate, waits for the requests
 * and then asks the gate what may be shown. The server reports each request through a callback
 * into a list that the tests compare. The remaining tests need no gate: they check how log lines
 * are masked, how settings are read from TOML or short text, and how oversized and garbage bodies
 * come out.
 */
#include <filesystem>
#include <fstream>
#include <mutex>

#include "AdFrameFixture.h"
#include "DevServer.h"
#include "ServiceConfig.h"
#include "ad_frame/NomalADLimit.h"

namespace KAV::ADFrame::test {
namespace {

using DevServices::DevServer;
using DevServices::ServiceConfig;

// The gating rules against kav-dev-services' server, run in this process.
class DevServicesTest : public AdFrameTest {
protected:
    // The callback holds this fixture and can run on a server thread, hence the lock. The caller
    // keeps the returned pointer for as long as answers are needed; dropping it ends the server.
    std::unique_ptr<DevServer> Serve(const ServiceConfig& config) {
        auto server = std::make_unique<DevServer>(config, [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
        EXPECT_TRUE(server->Start());
        // Both addresses lead to the one server, and they must be set before Gate hands a gate its
        // settings.
        ADLimit::ipLocationService = server->Base();
        ADLimit::switchService = server->Base();
        return server;
    }
    template <class T>
    T* Gate(const AdParamScriptObject& param) {
        T* gate = te.Create("ADMgr")->AddComponent<T>();
        gate->OnInit(param, nullptr);
        return gate;
    }
    // Returns a copy made under the lock, so a caller can index it while the server goes on
    // logging.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(DevServicesTest, ThePlaceItAnswersDrivesTheRegionRule) {
    ServiceConfig config;
    config.place = "广东省深圳市 电信";
    auto server = Serve(config);
    auto param = Config();
    param->LimitLocationOpen = true;
    auto* gate = Gate<NomalADLimit>(*param);
    FinishRequests();
    EXPECT_TRUE(ADLimit::isAdInit);
    EXPECT_FALSE(gate->CanShowBanner());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "GET /getIp -> 200");
}

TEST_F(DevServicesTest, TheSwitchBodyItAnswersDrivesDorvan) {
    ServiceConfig config;
    // The &1 picks the second of the segments split at #, counted from 0. That is GG0, so the
    // value becomes 0 and the GG3 in front is ignored.
    config.switchBody = "GG3GD1#GG0&1";
    auto server = Serve(config);
    auto* gate = Gate<DorvanADLimit>(*Config());
    FinishRequests();
    EXPECT_EQ(DorvanADLimit::getGGType, 0);
    EXPECT_FALSE(gate->CanShowBanner());
    ASSERT_EQ(Lines().size(), 1u);
    // The logged parameters are in key order because httplib keeps them in a sorted multimap; the
    // request itself sends pkm first.
    EXPECT_EQ(Lines()[0], "GET /api/index/params?canshu=c1&pkm=com.kav.test&url=new&yys=yd -> 200");
}

TEST_F(DevServicesTest, AnEndpointStatusOfFiveHundredLeavesTheValues) {
    ServiceConfig config;
    config.endpoints["/api/index/params"].status = 500;
    auto server = Serve(config);
    Gate<UlmarADLimit>(*Config());
    FinishRequests();
    EXPECT_EQ(UlmarADLimit::getGGType, 0);
    EXPECT_TRUE(te.Log().Contains("请求错误: "));
    // A single request shows that the failed one was not sent again.
    EXPECT_EQ(server->Requests(), 1);
}

TEST_F(DevServicesTest, AStallHoldsTheAnswerAndTheRuleKeepsBlocking) {
    ServiceConfig config;
    config.place = "浙江省温州市";
    config.endpoints["/getIp"].stall = 1.0;
    auto server = Serve(config);
    auto param = Config();
    param->LimitLocationOpen = true;
    auto* gate = Gate<NomalADLimit>(*param);
    // Half of the one second stall has passed, so the place is still unknown and the region rule
    // blocks.
    te.StepFor(0.5);
    EXPECT_FALSE(gate->CanShowBanner());
    FinishRequests();
    EXPECT_TRUE(gate->CanShowBanner()) << "the place arrived after the stall and is not listed";
}

// Calls LogLine directly on a hand-made request, so neither a server nor a gate is involved.
TEST_F(DevServicesTest, DeviceIdentifiersAreNotWrittenToTheLog) {
    httplib::Request req;
    req.method = "GET";
    req.path = "/api/index/huawei";
    req.params = {
        {"pkg", "com.kav"}, {"imei", "861234567890123"}, {"oaid", "abc-def"}, {"action", "active"}};
    httplib::Response res;
    res.status = 200;
    res.body = "ok";
    const std::string line = DevServer::LogLine(req, res);
    EXPECT_EQ(line.find("861234567890123"), std::string::npos);
    EXPECT_EQ(line.find("abc-def"), std::string::npos);
    // The key stays readable and only its value is masked; action is not an identifier and keeps
    // its value.
    EXPECT_NE(line.find("imei=***"), std::string::npos);
    EXPECT_NE(line.find("action=active"), std::string::npos);
}

TEST_F(DevServicesTest, AnswersComeFromATomlFileWithItsFaultsNamed) {
    const auto path = std::filesystem::temp_directory_path() / "kav-dev-services-test.toml";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(path) << "place = \"北京市\"\nswitch_body = \"GG2\"\nstatus = 200\n"
                           "[document]\nhw = false\n"
                           "[endpoints.\"/getIp\"]\nstall = 2.5\nstatus = 503\n";
    ServiceConfig config;
    std::string error;
    ASSERT_TRUE(config.LoadFile(path.string(), error)) << error;
    EXPECT_EQ(config.place, "北京市");
    EXPECT_EQ(config.switchBody, "GG2");
    EXPECT_FALSE(config.document.at("hw"));
    // The file sets only hw, so the other entries keep their default of true.
    EXPECT_TRUE(config.document.at("vivo"));
    EXPECT_EQ(config.StallFor("/getIp"), 2.5);
    EXPECT_EQ(config.StatusFor("/getIp"), 503);
    // No entry exists for this endpoint, so the general status of 200 applies, while /getIp has
    // its own 503.
    EXPECT_EQ(config.StatusFor("/switch"), 200);
    // Opening the file again truncates it. It now holds two faults, and the error text must name
    // both, so reading may not stop at the first.
    std::ofstream(path) << "status = 42\n[endpoints.\"/nowhere\"]\nstall = 1\n";
    ServiceConfig bad;
    EXPECT_FALSE(bad.LoadFile(path.string(), error));
    EXPECT_NE(error.find("status"), std::string::npos);
    EXPECT_NE(error.find("/nowhere"), std::string::npos);
    std::filesystem::remove(path);
    // 99 lies below 100, the lowest HTTP status code.
    EXPECT_FALSE(ServiceConfig::ParseStatus("/getIp=99"));
    EXPECT_TRUE(ServiceConfig::ParseStall("/api/=0.5"));
    EXPECT_FALSE(ServiceConfig::ParseDocument("hw=yes"));
}

// A service gone wrong, for the tests of the game with its services down:
// an answer of any length (the usual body, then spaces) and garbage.
TEST_F(DevServicesTest, ItAnswersHugeBodiesAndGarbageOnRequest) {
    ServiceConfig config;
    config.place = "北京市";
    config.bodyBytes = 3 * 1024 * 1024 + 7;
    auto huge = Serve(config);
    httplib::Client client("127.0.0.1", huge->Port());
    auto res = client.Get("/getIp");
    // A failed connection gives an empty result, which must not be dereferenced below.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    ASSERT_EQ(res->body.size(), config.bodyBytes);
    // Sizes count bytes: the place takes 9 in UTF-8, so the other 3145726 of the 3145735 must be
    // spaces.
    EXPECT_EQ(res->body.substr(0, std::string("北京市").size()), "北京市");
    EXPECT_EQ(res->body.find_first_not_of(' ', std::string("北京市").size()), std::string::npos);
    huge.reset();

    ServiceConfig noise;
    noise.garbage = true;
    noise.status = 500;
    auto garbage = Serve(noise);
    httplib::Client other("127.0.0.1", garbage->Port());
    auto first = other.Get("/switch");
    auto second = other.Get("/switch");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->status, 500);
    // The garbage has a fixed length and replaces the usual body, while the configured status of
    // 500 still applies.
    EXPECT_EQ(first->body.size(), ServiceConfig::kGarbageBytes);
    EXPECT_EQ(first->body, second->body) << "the same bytes every time";
    EXPECT_NE(first->body.find('\0'), std::string::npos);
    EXPECT_EQ(first->body.find("true"), std::string::npos);

    const auto path = std::filesystem::temp_directory_path() / "kav-dev-services-huge.toml";
    std::ofstream(path) << "body_bytes = 104857600\ngarbage = true\n";
    ServiceConfig file;
    std::string error;
    ASSERT_TRUE(file.LoadFile(path.string(), error)) << error;
    EXPECT_EQ(file.bodyBytes, 104857600u);
    EXPECT_TRUE(file.garbage);
    std::ofstream(path) << "body_bytes = -1\n";
    // A negative size must be refused rather than wrap round to a huge unsigned number.
    EXPECT_FALSE(file.LoadFile(path.string(), error));
    EXPECT_NE(error.find("body_bytes"), std::string::npos);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace KAV::ADFrame::test
