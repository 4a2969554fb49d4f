/*
 * Connects the menu's buttons to their handlers, shows the coin and power totals in two labels,
 * and passes video and ad requests on to the ad frame. OnCreate finds the children and adds the
 * click listeners; OnStart subscribes to GameApp and fills the labels, so it relies on OnCreate
 * having found them. A reward click goes from its handler through a HUD dialog to ADMgr, whose
 * callback raises the total in GameApp. OnDestroy removes the GameApp and button listeners by the
 * tokens kept when they were added.
 */
#include "shell/screens/Main_UI.h"

#include <string>

#include "ad_frame/ADMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "shell/GameApp.h"
#include "shell/HUDMgr.h"
#include "shell/UIManager.h"
#include "shell/screens/Game_UI.h"
#include "shell/screens/LoadingUI.h"

namespace KAV {

using engine::Log;

namespace {

// A missing object and an object without a Text component end the same way: one error line and a
// null result, which the label handlers test before writing.
engine::Text* TextAt(const engine::SceneObject& screen, const std::string& path) {
    engine::SceneObject* found = screen.Find(path);
    engine::Text* text = found ? found->GetComponent<engine::Text>() : nullptr;
    if (!text)
        Log::Error("Main_UI: no label at \"" + path + "\"");
    return text;
}

// The video offer both rewards share; only the reward differs.
HUDMessage VideoMessage(const char* title, const char* content, Action reward) {
    HUDMessage message;
    message.Title = title;
    message.Content = content;
    message.BtnShow = true;
    message.CloseBtnEnable = false;
    message.CloseEnable = true;
    message.ConfirmText = "观看";
    message.CancelText = "取消";
    message.Scale = KAV::Scale::Middle;
    // The reward is granted only by the ad frame, once the video has been
    // watched to its end.
    message.ConfirmAction = [reward = std::move(reward)] {
        // The lambda owns its copy of the reward, so the message can outlive the call that built
        // it.
        ADFrame::ADMgr::Instance()->ShowReward(reward);
    };
    return message;
}

}  // namespace

// A path that leads to no button costs only that button: Bind skips the null, and the rest of the
// menu is still wired.
engine::Button* Main_UI::ButtonAt(const std::string& path) const {
    engine::SceneObject* found = Object().Find(path);
    engine::Button* button = found ? found->GetComponent<engine::Button>() : nullptr;
    if (!button)
        Log::Error("Main_UI: no button at \"" + path + "\"");
    return button;
}

// Each slot may be used once and must lie below the size of handlers_, which is 3 + 6 = 9; the
// index is not checked. A null button leaves its slot empty, and OnDestroy passes over it.
void Main_UI::Bind(std::size_t slot, engine::Button* button, void (Main_UI::*handler)()) {
    if (!button)
        return;
    handlers_[slot].button = button;
    handlers_[slot].token = button->onClick.AddListener([this, handler] { (this->*handler)(); });
}

void Main_UI::OnCreate() {
    gameStart_btn = ButtonAt("Background/GameStart");
    coinText = TextAt(Object(), "CoinPanel/CoinText");
    powerText = TextAt(Object(), "PowerPanel/PowerText");
    addPower_btn = ButtonAt("PowerPanel/Add");
    addCoin_btn = ButtonAt("CoinPanel/Add");
    mode1_btn = ButtonAt(std::string(kModePathPrefix) + "1");
    mode2_btn = ButtonAt(std::string(kModePathPrefix) + "2");

    Bind(0, gameStart_btn.Get(), &Main_UI::GameStart);
    Bind(1, addPower_btn.Get(), &Main_UI::AddPowerFromAd);
    Bind(2, addCoin_btn.Get(), &Main_UI::AddCoinFromAd);
    Bind(3, mode1_btn.Get(), &Main_UI::StartGameWithMode1);
    Bind(4, mode2_btn.Get(), &Main_UI::StartGameWithMode2);
    // Modes 1 and 2 hold slots 3 and 4, so the rest continue at 2 + mode: mode 3 takes slot 5 and
    // mode 6 takes slot 8, the last one.
    for (int mode = 3; mode <= kModeCount; ++mode)
        Bind(2 + static_cast<std::size_t>(mode),
             ButtonAt(std::string(kModePathPrefix) + std::to_string(mode)),
             &Main_UI::StartGameWithMode2);

    OnShow.AddListener([this] { HandleOnShow(); });
}

void Main_UI::OnStart() {
    if (GameApp* app = GameApp::Instance()) {
        // The menu lives as long as the application: never unsubscribed
        // while it does.
        coinsToken_ = app->OnCoinsChange.AddListener([this](int num) { OnCoinsChange(num); });
        powersToken_ = app->OnPowersChange.AddListener([this](int num) { OnPowersChange(num); });
        // The events report only later changes, so the handlers are called once by hand to fill
        // the labels with the present totals.
        OnCoinsChange(app->Coins());
        OnPowersChange(app->Powers());
    } else {
        Log::Warning("Main_UI: no GameApp; the coin and power labels stay as authored");
    }
    // A newly made screen raises no OnShow: its first ads come a moment
    // after its first frame instead.
    Invoke(kFirstAdInvocation, kFirstAdDelay, [this] { HandleOnShow(); });
}

void Main_UI::OnDestroy() {
    if (GameApp* app = GameApp::Instance()) {
        app->OnCoinsChange.RemoveListener(coinsToken_);
        app->OnPowersChange.RemoveListener(powersToken_);
    }
    // Buttons that were not found or no longer resolve are skipped; the others drop the listener
    // that captured this menu.
    for (Handler& handler : handlers_)
        if (engine::Button* button = handler.button.Get())
            button->onClick.RemoveListener(handler.token);
}

// Starts no run, only a clean-up of unused resources; the mode buttons lead onward.
void Main_UI::GameStart() {
    engine::Resources::UnloadUnused();
}

void Main_UI::AddPowerFromAd() {
    HUDMgr::ShowHUD(PowerVideoMessage());
}

void Main_UI::AddCoinFromAd() {
    HUDMgr::ShowHUD(CoinVideoMessage());
}

HUDMessage Main_UI::PowerVideoMessage() {
    // GameApp and its total are read when the reward is granted, not when the dialog opens. If the
    // player had 4 powers at the dialog and 3 at the video's end, the result is 3 + 1 = 4.
    return VideoMessage("体力提示", "是否观看广告获取体力？", [] {
        if (GameApp* app = GameApp::Instance())
            app->SetPowers(app->Powers() + kPowersPerVideo);
        else
            Log::Error("Main_UI: no GameApp to give the watched video's power to");
    });
}

HUDMessage Main_UI::CoinVideoMessage() {
    return VideoMessage("金币提示", "是否观看广告获取金币？", [] {
        if (GameApp* app = GameApp::Instance())
            app->SetCoins(app->Coins() + kCoinsPerVideo);
        else
            Log::Error("Main_UI: no GameApp to give the watched video's coins to");
    });
}

void Main_UI::StartGameWithMode1() {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Error("Main_UI: no screen manager (UIManager); the collect run cannot be started");
        return;
    }
    // The hand-over runs after the loading delay, when the menu may already be gone, so the
    // callback holds a Ref and tests it instead of capturing this.
    engine::Ref<Main_UI> self(this);
    ui->ShowUI<LoadingUI>("LoadingUI", kCollectRunScene, kLoadingHandOver, [self] {
        if (UIManager* manager = UIManager::Instance())
            manager->ShowUI<Game_UI>("Game_UI", -1, 0.0f, nullptr);
        if (Main_UI* menu = self.Get())
            menu->Hide();
    });
}

void Main_UI::StartGameWithMode2() {
    Hide();
}

void Main_UI::HandleOnShow() {
    ADFrame::ADMgr* ads = ADFrame::ADMgr::Instance();
    ads->ShowNative(ADFrame::NativeType::Other, false);
    ads->ShowBanner();
}

// The store's own total wins over the number in the event; num counts only when there is no
// GameApp. With num 150 and a store at 250, the label shows 250.
void Main_UI::OnCoinsChange(int num) {
    GameApp* app = GameApp::Instance();
    if (coinText)
        coinText->text = std::to_string(app ? app->Coins() : num);
}

void Main_UI::OnPowersChange(int num) {
    GameApp* app = GameApp::Instance();
    if (powerText)
        powerText->text = std::to_string(app ? app->Powers() : num);
}

}  // namespace KAV

// The registered names are separate strings, so renaming a method does not rename its operation.
KAV_REGISTER(KAV::Main_UI, "Main_UI",
             .Extends<KAV::UIBase>()
                 .Operation("GameStart", &KAV::Main_UI::GameStart)
                 .Operation("AddPowerFromAd", &KAV::Main_UI::AddPowerFromAd)
                 .Operation("AddCoinFromAd", &KAV::Main_UI::AddCoinFromAd)
                 .Operation("StartGameWithMode1", &KAV::Main_UI::StartGameWithMode1)
                 .Operation("StartGameWithMode2", &KAV::Main_UI::StartGameWithMode2)
                 .Operation("HandleOnShow", &KAV::Main_UI::HandleOnShow));
