#include "shell/screens/Main_UI.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "shell/GameApp.h"

namespace KAV {

using engine::Log;

namespace {

engine::Text* TextAt(const engine::SceneObject& screen, const std::string& path) {
    engine::SceneObject* found = screen.Find(path);
    engine::Text* text = found ? found->GetComponent<engine::Text>() : nullptr;
    if (!text)
        Log::Error("Main_UI: no label at \"" + path + "\"");
    return text;
}

}  // namespace

engine::Button* Main_UI::ButtonAt(const std::string& path) const {
    engine::SceneObject* found = Object().Find(path);
    engine::Button* button = found ? found->GetComponent<engine::Button>() : nullptr;
    if (!button)
        Log::Error("Main_UI: no button at \"" + path + "\"");
    return button;
}

void Main_UI::OnCreate() {
    gameStart_btn = ButtonAt("Background/GameStart");
    coinText = TextAt(Object(), "CoinPanel/CoinText");
    powerText = TextAt(Object(), "PowerPanel/PowerText");
    addPower_btn = ButtonAt("PowerPanel/Add");
    addCoin_btn = ButtonAt("CoinPanel/Add");
    mode1_btn = ButtonAt(std::string(kModePathPrefix) + "1");
    mode2_btn = ButtonAt(std::string(kModePathPrefix) + "2");
    for (int mode = 3; mode <= 6; ++mode)
        ButtonAt(std::string(kModePathPrefix) + std::to_string(mode));
}

void Main_UI::OnStart() {
    GameApp* app = GameApp::Instance();
    if (!app) {
        Log::Warning("Main_UI: no GameApp; the coin and power labels stay as authored");
        return;
    }
    coinsToken_ = app->OnCoinsChange.AddListener([this](int num) { OnCoinsChange(num); });
    powersToken_ = app->OnPowersChange.AddListener([this](int num) { OnPowersChange(num); });
    OnCoinsChange(app->Coins());
    OnPowersChange(app->Powers());
}

void Main_UI::OnDestroy() {
    if (GameApp* app = GameApp::Instance()) {
        app->OnCoinsChange.RemoveListener(coinsToken_);
        app->OnPowersChange.RemoveListener(powersToken_);
    }
}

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

KAV_REGISTER(KAV::Main_UI, "Main_UI", .Extends<KAV::UIBase>());
