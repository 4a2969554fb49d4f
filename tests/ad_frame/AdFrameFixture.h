#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../platform/LocalHttpServer.h"
#include "ad_frame/ADLimit.h"
#include "ad_frame/ADMgr.h"
#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/DorvanADLimit.h"
#include "ad_frame/LoopBannerBtn.h"
#include "ad_frame/SelectedDatesScriptObject.h"
#include "ad_frame/UlmarADLimit.h"
#include "engine/core/Resources.h"
#include "engine/net/HttpClient.h"
#include "engine/testing/TestEngine.h"
#include "platform/CommonSDKComponent.h"
#include "platform/CommonSDKHelper.h"
#include "platform/GameEntry.h"
#include "platform/HONORSDKComponent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/HostActivity.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

namespace KAV::ADFrame::test {

// A platform side that keeps the ids of the commands sent to it.
class CommandLog : public HostActivity {
public:
    void SendGameMessageToPlatform(int iMsgId, const std::optional<std::string>&) override {
        ids.push_back(iMsgId);
    }
    std::string getInfo() override {
        return R"({"mServertype": "public_server", "mChannel": )" + std::to_string(channel) +
               R"(, "mCompany": "c", "mQQ": "q"})";
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids)
            n += i == id ? 1 : 0;
        return n;
    }

    int channel = 2;
    std::vector<int> ids;
};

// A local stand-in for an outside service: answers `path` with a status and
// a body.
class ServiceStub : public KAV::test::LocalHttpServer {
public:
    ServiceStub(const std::string& path, int status, std::string body) {
        Routes().Get(path, [status, body](const httplib::Request& req, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain; charset=utf-8");
            (void)req;
        });
    }
    // The address of the service (without the endpoint's path).
    std::string Base() const { return Url(""); }
};

// The ad frame on the deterministic harness, with an HTTP client and a
// recording platform side; every static of the frame starts fresh.
class AdFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only what a test ships is there to load.
        engine::Resources::Clear();
        engine::Resources::SetRoot("/nonexistent/kav-ad-frame-test");
        ResetFrame();
        HostActivity::Publish(&platform);
        http = &te.GetEngine().AddModule<engine::HttpClient>();
    }
    void TearDown() override {
        te->RemoveModule<engine::HttpClient>();
        HostActivity::Withdraw(&platform);
        ResetFrame();
        engine::Resources::Clear();
    }

    static void ResetFrame() {
        ADMgr::ResetStatics();
        ADLimit::ResetState();
        DorvanADLimit::ResetState();
        UlmarADLimit::ResetState();
        ADLimit::ipLocationService.clear();
        ADLimit::switchService.clear();
        LoopBannerBtn::hasLoop = false;
        PlatformMessage::ResetReceived();
    }

    // A new run of the ad frame in the same engine: the manager's objects
    // go, every static starts fresh, no asset is kept.
    void Restart() {
        for (const char* name : {"ADMgr", "AndroidApkSDKMono"})
            while (engine::SceneObject* o = te->Find(name, true)) {
                te->Destroy(o);
                te.Step();
            }
        ResetFrame();
        PlatformMessage::mChannel = platform.channel;
        engine::Resources::Clear();
    }

    // A configuration whose active set targets `platform` with `limit`.
    static std::shared_ptr<AdParamScriptObject> Config(
        Platform platform = Platform::VivoApk,
        ::KAV::ADFrame::ADLimitType limit = ::KAV::ADFrame::ADLimitType::正常屏蔽) {
        auto param = std::make_shared<AdParamScriptObject>();
        param->adParams[0].adName = "测试";
        param->adParams[0].platform = platform;
        param->adParams[0].ADLimitType = limit;
        param->adParams[0].HKT_PKG = "com.kav.test";
        param->adParams[0].Changle = "c1";
        return param;
    }
    // Puts `param` where the manager looks for it by name.
    static void Ship(std::shared_ptr<AdParamScriptObject> param) {
        engine::Resources::Add<AdParamScriptObject>(AdParamScriptObject::kResourceName,
                                                    std::move(param));
        engine::Resources::Add<SelectedDatesScriptObject>(
            SelectedDatesScriptObject::kResourceName,
            std::make_shared<SelectedDatesScriptObject>());
    }

    // The first scene's entry object with the bridge and the six channel
    // components; started, so the platform info (channel `channel`) is read.
    void BuildEntry(int channel) {
        platform.channel = channel;
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        engine::SceneObject* entry = te.Create("GameEntry");
        entry->AddComponent<GameEntry>();
        bridge = te.Create("CommonSDK", entry)->AddComponent<CommonSDKComponent>();
        te.Create("VIVOSDK", entry)->AddComponent<VIVOSDKComponent>();
        te.Create("OPPOSDK", entry)->AddComponent<OPPOSDKComponent>();
        te.Create("HUAWEISDK", entry)->AddComponent<HUAWEISDKComponent>();
        te.Create("OhayooSDK", entry)->AddComponent<OhayooSDKComponent>();
        te.Create("XiaoMiSDK", entry)->AddComponent<XiaoMiSDKComponent>();
        te.Create("HONORSDK", entry)->AddComponent<HONORSDKComponent>();
        e.EndConstruction();
        te.Step();
        ASSERT_EQ(PlatformMessage::mChannel, channel);
    }
    // The platform's answer to `id`, dispatched in the next frame.
    void Answer(int id, int code) {
        bridge->m_CommonSDKHelper->OnMessageFromPlatform2Game(
            R"({"iMsgId": )" + std::to_string(id) + R"(, "iPararm1": )" + std::to_string(code) +
            "}");
        te.Step();
    }

    // Runs frames until no request is in flight, then one more for the task
    // that reads the finished request.
    void FinishRequests() {
        ASSERT_TRUE(te.StepUntil(
            [&] {
                if (http->InFlightCount() == 0)
                    return true;
                http->WaitForActivity(std::chrono::milliseconds(20));
                return false;
            },
            120.0));
        te.Step();
    }

    bool Logged(const std::string& line) { return te.Log().Has(line); }
    int Times(const std::string& line) { return te.Log().Count(line); }

    CommandLog platform;  // outlives the engine, as a host's activity does
    engine::TestEngine te;
    engine::HttpClient* http = nullptr;
    CommonSDKComponent* bridge = nullptr;
};

}  // namespace KAV::ADFrame::test
