#pragma once

// The run's screens on the test harness: the shell's main scene, a
// collect-run scene with its rules, the ad frame with the shipped
// configuration, the first scene's entry object (bridge and channel
// components) on a recording platform side, and pointers, so a test taps the
// screens' buttons where a player would.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "ad_frame/ADLimit.h"
#include "ad_frame/ADMgr.h"
#include "ad_frame/DorvanADLimit.h"
#include "ad_frame/LoopBannerBtn.h"
#include "ad_frame/UlmarADLimit.h"
#include "collect_run/ParameterManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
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
#include "shell/PromptWnd.h"
#include "shell/screens/End_UI.h"
#include "shell/screens/Game_UI.h"
#include "shell/screens/LoadingUI.h"
#include "shell/screens/Pause_UI.h"

namespace KAV::shelltest {

// A platform side that keeps the ids of the commands sent to it; the VIVO
// channel, as the desktop reports by default.
class RecordingPlatform : public HostActivity {
public:
    void SendGameMessageToPlatform(int iMsgId, const std::optional<std::string>&) override {
        ids.push_back(iMsgId);
    }
    std::string getInfo() override {
        return R"({"mServertype": "public_server", "mChannel": 2, "mCompany": "c", "mQQ": "q"})";
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids)
            n += i == id ? 1 : 0;
        return n;
    }
    std::vector<int> ids;
};

class RunScreensTest : public ShellTest {
protected:
    static constexpr int kVideo = 205;       // VIVO's rewarded video
    static constexpr int kVivoNative = 210;  // VIVO's native ad
    static constexpr const char* kResultNative = "KAV_AD_Frame Result Native ";
    static constexpr const char* kPauseNative = "KAV_AD_Frame Pause Native ";

    RunScreensTest() {
        ResetAdFrame();
        HostActivity::Publish(&platform);
        onBuild = [this](int buildIndex) {
            if (buildIndex == kCollectRun)
                BuildRun();
        };
    }
    ~RunScreensTest() override {
        HostActivity::Withdraw(&platform);
        ResetAdFrame();
        engine::Time::SetScale(1.0);
        ParameterManager::GameStage = ParameterManager::GameStageType::Pause;
        ParameterManager::isGameOver = false;
        ParameterManager::isGameWin = false;
    }

    static void ResetAdFrame() {
        ADFrame::ADMgr::ResetStatics();
        ADFrame::ADLimit::ResetState();
        ADFrame::DorvanADLimit::ResetState();
        ADFrame::UlmarADLimit::ResetState();
        ADFrame::ADLimit::ipLocationService.clear();
        ADFrame::ADLimit::switchService.clear();
        ADFrame::LoopBannerBtn::hasLoop = false;
        PlatformMessage::ResetReceived();
        PlatformMessage::mChannel = 0;
    }

    // The run's rules with the designer's two settings; no texts, no player.
    void BuildRun() {
        t.Create("Rules")->AddComponentWith<ParameterManager>([this](ParameterManager& p) {
            p.scoreTarget = scoreTarget;
            p.countdownTimer = countdownTimer;
        });
    }

    // The player's way in: the main scene, the entry object that the first
    // scene leaves behind, then the collect run through the loading screen
    // with "Game_UI" (and the menu hidden) after the hand-over, as the
    // menu's first mode does.
    void EnterRun() {
        StartMain();
        BuildEntry();
        EnterRunFromMenu();
    }
    void EnterRunFromMenu() {
        Manager().ShowUI<LoadingUI>("LoadingUI", kCollectRun, 2.0f, [this] {
            Manager().ShowUI<Game_UI>("Game_UI", -1, 0.0f, nullptr);
            Manager().HideUI("Main_UI");
        });
        t.StepFor(2.1);
        ASSERT_EQ(ActiveScene(), kCollectRun);
        ASSERT_TRUE(Shown("Game_UI"));
        rules = ParameterManager::Instance();
        ASSERT_NE(rules, nullptr);
    }

    void BuildEntry() {
        engine::Engine& e = t.GetEngine();
        e.BeginConstruction();
        engine::SceneObject* entry = t.Create("GameEntry");
        entry->AddComponent<GameEntry>();
        bridge = t.Create("CommonSDK", entry)->AddComponent<CommonSDKComponent>();
        t.Create("VIVOSDK", entry)->AddComponent<VIVOSDKComponent>();
        t.Create("OPPOSDK", entry)->AddComponent<OPPOSDKComponent>();
        t.Create("HUAWEISDK", entry)->AddComponent<HUAWEISDKComponent>();
        t.Create("OhayooSDK", entry)->AddComponent<OhayooSDKComponent>();
        t.Create("XiaoMiSDK", entry)->AddComponent<XiaoMiSDKComponent>();
        t.Create("HONORSDK", entry)->AddComponent<HONORSDKComponent>();
        e.EndConstruction();
        entry->KeepAcrossScenes();
        t.Step();
        ASSERT_EQ(PlatformMessage::mChannel, 2);
    }

    // The platform's answer to `id`, dispatched in the next frame.
    void Answer(int id, int code) {
        bridge->m_CommonSDKHelper->OnMessageFromPlatform2Game(
            R"({"iMsgId": )" + std::to_string(id) + R"(, "iPararm1": )" + std::to_string(code) +
            "}");
        t.Step();
    }

    // A finger down and up on the middle of the UI element at `path` under
    // the screen canvas.
    void Tap(const std::string& path) { TapOn(Canvas()->Find(path), path); }
    void TapOn(engine::SceneObject* target, const std::string& what) {
        ASSERT_NE(target, nullptr) << what;
        auto* rect = target->GetComponent<engine::UIRect>();
        ASSERT_NE(rect, nullptr) << what;
        const glm::vec2 at = rect->ScreenBounds().Center();
        engine::Input::Feed().SetTouch(0, at);
        t.Step();
        engine::Input::Feed().ReleaseTouch(0);
        t.Step();
    }

    // What a player sees on top at the middle of the element at `path`.
    engine::SceneObject* TopAt(const std::string& path) {
        engine::SceneObject* target = Canvas()->Find(path);
        if (!target)
            return nullptr;
        auto* rect = target->GetComponent<engine::UIRect>();
        return rect ? pointers.HitTest(rect->ScreenBounds().Center()) : nullptr;
    }

    // The prompt window on show, or null.
    PromptWnd* Prompt() {
        engine::SceneObject* parent = t->FindWithTag("PromptParent");
        if (!parent)
            return nullptr;
        for (engine::SceneObject* child : parent->Children())
            if (child->ActiveSelf())
                if (auto* window = child->GetComponent<PromptWnd>())
                    return window;
        return nullptr;
    }

    End_UI* End() { return Manager().GetUI<End_UI>("End_UI"); }
    Pause_UI* Pause() { return Manager().GetUI<Pause_UI>("Pause_UI"); }
    int Coins() { return GameApp::Instance()->Coins(); }
    int Stored(const char* key) { return t->Prefs().GetInt(key, -1); }
    static bool Active(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveSelf(); }

    int scoreTarget = 1000000;
    float countdownTimer = 60.0f;
    RecordingPlatform platform;  // withdrawn before it goes
    engine::InputSystem& input = t.GetEngine().AddModule<engine::InputSystem>();
    engine::PointerSystem& pointers = t.GetEngine().AddModule<engine::PointerSystem>();
    ParameterManager* rules = nullptr;
    CommonSDKComponent* bridge = nullptr;
};

}  // namespace KAV::shelltest
