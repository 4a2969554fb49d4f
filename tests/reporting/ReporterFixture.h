#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../ad_frame/AdFrameFixture.h"
#include "../platform/LocalHttpServer.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "reporting/GameBehaviorMgr.h"

namespace KAV::Reporting::test {

using ADFrame::ADMgr;

// A reporting server on 127.0.0.1 that keeps every request it gets exactly
// as it arrived (path and query, in their order) and answers the
// configuration endpoint with a body and a status the test sets.
class ReportingServer {
public:
    ReportingServer() {
        http_.Routes().Get("/api/", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            targets_.push_back(req.target);
            res.status = configStatus_;
            res.set_content(configBody_, "application/json");
        });
        http_.Routes().Get("/api/index/huawei",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               std::lock_guard<std::mutex> lock(mutex_);
                               targets_.push_back(req.target);
                               actions_.push_back(req.get_param_value("action"));
                               params_.push_back({req.params.begin(), req.params.end()});
                               res.status = 200;
                               res.set_content(R"({"code":1,"msg":"ok"})", "application/json");
                           });
        started_ = http_.Start();
    }

    bool Started() const { return started_; }
    std::string Base() const { return http_.Url(""); }
    void AnswerConfig(std::string body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        configBody_ = std::move(body);
        configStatus_ = status;
    }
    // Every request, as "path?query".
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    // The "action" of every report, in the order they arrived.
    std::vector<std::string> Actions() {
        std::lock_guard<std::mutex> lock(mutex_);
        return actions_;
    }
    std::vector<std::multimap<std::string, std::string>> ReportParams() {
        std::lock_guard<std::mutex> lock(mutex_);
        return params_;
    }
    int ConfigRequests() {
        int n = 0;
        for (const std::string& t : Targets())
            n += t.starts_with("/api/?") ? 1 : 0;
        return n;
    }
    void Forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.clear();
        actions_.clear();
        params_.clear();
    }

private:
    KAV::test::LocalHttpServer http_;
    bool started_ = false;
    std::mutex mutex_;
    std::string configBody_ = R"({"code":1,"status":0})";
    int configStatus_ = 200;
    std::vector<std::string> targets_;
    std::vector<std::string> actions_;
    std::vector<std::multimap<std::string, std::string>> params_;
};

// The reporter on the deterministic harness, after an ad manager with a
// shipped configuration whose package name and app id differ from the
// reporter's designer settings, against a real local server.
class ReporterTest : public ADFrame::test::AdFrameTest {
protected:
    static constexpr const char* kDesignerPackage = "com.kav.designer";
    static constexpr const char* kDesignerAppId = "111";
    static constexpr const char* kConfigPackage = "com.kav.config";
    static constexpr const char* kConfigAppId = "777";

    void SetUp() override {
        AdFrameTest::SetUp();
        ASSERT_TRUE(server.Started());
        GameBehaviorMgr::reportService = server.Base();
        ShipConfig();
    }
    void TearDown() override {
        GameBehaviorMgr::reportService.clear();
        engine::Time::SetScale(1.0);
        AdFrameTest::TearDown();
    }

    static void ShipConfig() {
        auto param = Config();
        param->adParams[0].PuryingPackName = kConfigPackage;
        param->adParams[0].PuryingAppID = kConfigAppId;
        Ship(param);
    }

    // The reporter's object as the main scene places it: the designer's
    // values are set before its creation runs.
    GameBehaviorMgr* StartReporter(const std::string& package = kDesignerPackage) {
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        auto* reporter = te.Create("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
        reporter->packageName = package;
        reporter->appId = kDesignerAppId;
        e.EndConstruction();
        return reporter;
    }

    // The next start of the game on the same store: the reporter and the
    // ad manager go with every static, and both start again.
    GameBehaviorMgr* RestartReporter() {
        while (engine::SceneObject* o = te->Find("GameBehaviorMgr", true)) {
            te->Destroy(o);
            te.Step();
        }
        Restart();
        ShipConfig();
        return StartReporter();
    }

    engine::PrefsStore& Store() { return te->Prefs(); }
    int Stored(const char* key, int fallback = -100) { return Store().GetInt(key, fallback); }
    GameBehaviorMgr::BehaviorData StoredCounters() {
        auto data = GameBehaviorMgr::BehaviorData::FromJson(
            Store().GetString(GameBehaviorMgr::BEHAVIOR_DATA_KEY, ""));
        EXPECT_TRUE(data) << "the stored counters are JSON";
        return data.value_or(GameBehaviorMgr::BehaviorData{});
    }
    // A buy user whose activation has been reported: a start asks nothing
    // and reports only what it counts.
    void KnownBuyUser(int gameTime = 0) {
        Store().SetInt(GameBehaviorMgr::IS_MAILAING_KEY, 1);
        Store().SetInt(GameBehaviorMgr::ACTIVE_KEY, 1);
        Store().SetInt(GameBehaviorMgr::GAME_TIME_KEY, gameTime);
    }
    // The actions that arrived, after every report in flight has finished.
    std::vector<std::string> ArrivedActions() {
        FinishRequests();
        return server.Actions();
    }

    ReportingServer server;
};

}  // namespace KAV::Reporting::test
