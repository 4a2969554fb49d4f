#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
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
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

namespace KAV::test {

// A platform side that keeps every command and answers getInfo with a set text.
class RecordingActivity : public HostActivity {
public:
    struct Command {
        int id;
        std::optional<std::string> text;
    };

    void SendGameMessageToPlatform(int iMsgId, const std::optional<std::string>& strJson) override {
        commands.push_back({iMsgId, strJson});
    }
    std::string getInfo() override { return info; }

    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Command& c : commands)
            ids.push_back(c.id);
        return ids;
    }

    std::vector<Command> commands;
    std::string info =
        R"({"mServertype": "public_server", "mChannel": 3, "mCompany": "测试公司", "mQQ": "10001"})";
};

// What the entry object's children are named, in the order the entry looks
// them up.
inline const std::vector<std::string> kEntryChildren = {"Canvas",    "CommonSDK", "VIVOSDK",
                                                        "OPPOSDK",   "HUAWEISDK", "OhayooSDK",
                                                        "XiaoMiSDK", "HONORSDK",  "SceneMgr"};

// Which optional parts an entry object built in code has.
struct EntryParts {
    bool ui = true;      // the entry screen on "Canvas"
    bool huawei = true;  // the HUAWEI component on "HUAWEISDK"
};

// The first scene's entry object built in code, as a scene load builds it:
// GameEntry and its nine named children, the entry screen on "Canvas" with
// a hidden notice page. A recording platform side is published first.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformMessage::ResetReceived();
        PlatformMessage::url.clear();
        HostActivity::Publish(&activity);
    }
    void TearDown() override {
        HostActivity::Withdraw(&activity);
        PlatformMessage::ResetReceived();
        PlatformMessage::url.clear();
    }

    void BuildEntry(EntryParts parts = {}) {
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        entry = te.Create("GameEntry");
        entry->AddComponent<GameEntry>();
        engine::SceneObject* canvas = te.Create("Canvas", entry);
        notice = te.Create("pag_Advise", canvas);
        notice->SetActive(false);
        if (parts.ui) {
            ui = canvas->AddComponent<UIComponent>();
            ui->mysdk = entry;
            ui->pag_Advise = notice;
            if (buildScreen)
                buildScreen(canvas, ui);
        }
        bridge = te.Create("CommonSDK", entry)->AddComponent<CommonSDKComponent>();
        vivo = te.Create("VIVOSDK", entry)->AddComponent<VIVOSDKComponent>();
        oppo = te.Create("OPPOSDK", entry)->AddComponent<OPPOSDKComponent>();
        engine::SceneObject* huaweiChild = te.Create("HUAWEISDK", entry);
        if (parts.huawei)
            huawei = huaweiChild->AddComponent<HUAWEISDKComponent>();
        ohayoo = te.Create("OhayooSDK", entry)->AddComponent<OhayooSDKComponent>();
        xiaomi = te.Create("XiaoMiSDK", entry)->AddComponent<XiaoMiSDKComponent>();
        honor = te.Create("HONORSDK", entry)->AddComponent<HONORSDKComponent>();
        sceneMgr = te.Create("SceneMgr", entry)->AddComponent<SceneComponent>();
        e.EndConstruction();
    }

    CommonSDKHelper& Helper() { return *bridge->m_CommonSDKHelper; }
    // What the platform layer's delivery does: hands the text to the receiver.
    void Deliver(const std::string& text) { Helper().OnMessageFromPlatform2Game(text); }
    static std::string Answer(int id, int code) {
        return R"({"iMsgId": )" + std::to_string(id) + R"(, "iPararm1": )" + std::to_string(code) +
               "}";
    }
    // A callback that writes "<label> <code>" to the journal.
    ResultCallback Record(std::string label) {
        return [this, label](int code) { journal.push_back(label + " " + std::to_string(code)); };
    }
    // Every stored callback of every channel component records under
    // "<channel>.<field>".
    void RecordAllCallbacks() {
        const auto all = [this](auto* c, const std::string& word) {
            c->ADInitCallback = Record(word + ".ADInitCallback");
            c->GameCenterCallback = Record(word + ".GameCenterCallback");
            c->ADVideoCallback = Record(word + ".ADVideoCallback");
            c->ADInsterVideoCallback = Record(word + ".ADInsterVideoCallback");
            if constexpr (requires { c->HWLoginCallback; })
                c->HWLoginCallback = Record(word + ".HWLoginCallback");
        };
        all(oppo, "OPPO");
        all(vivo, "VIVO");
        if (huawei)
            all(huawei, "HUAWEI");
        all(ohayoo, "Ohayoo");
        all(xiaomi, "XiaoMi");
        all(honor, "HONOR");
    }
    // Lines of a level, in order.
    std::vector<std::string> Lines(engine::LogLevel level) {
        std::vector<std::string> out;
        for (const engine::LogLine& line : te.Log().Lines())
            if (line.level == level)
                out.push_back(line.text);
        return out;
    }

    // Authors the rest of the entry screen (its pages under "Canvas") when
    // set, inside the construction, before any creation hook runs.
    std::function<void(engine::SceneObject* canvas, UIComponent* ui)> buildScreen;
    std::vector<std::string> journal;
    RecordingActivity activity;  // outlives the engine, as a host's activity does
    engine::TestEngine te;
    engine::SceneObject* entry = nullptr;
    engine::SceneObject* notice = nullptr;
    UIComponent* ui = nullptr;
    CommonSDKComponent* bridge = nullptr;
    VIVOSDKComponent* vivo = nullptr;
    OPPOSDKComponent* oppo = nullptr;
    HUAWEISDKComponent* huawei = nullptr;
    OhayooSDKComponent* ohayoo = nullptr;
    XiaoMiSDKComponent* xiaomi = nullptr;
    HONORSDKComponent* honor = nullptr;
    SceneComponent* sceneMgr = nullptr;
};

}  // namespace KAV::test
