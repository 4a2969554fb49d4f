/*
 * Loads the player's counters from the store on creation, refills the powers if the day has
 * changed, and opens the main menu at start. LoadData and ResetAllData set the fields directly;
 * the other changes go through the setters, which update field, store and event in that order, so
 * a listener already reads the new value in both places. SaveData is the one step here that asks
 * the store to flush.
 */
#include "shell/GameApp.h"

#include <string>

#include "collect_run/AudioManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "shell/UIManager.h"
#include "shell/screens/Main_UI.h"

namespace KAV {

using engine::Log;

void GameApp::OnCreate() {
    // A refused duplicate must not load: LoadData can refill the powers and write to the store.
    if (!Register(ServiceScope::Application))
        return;
    LoadData();
}

void GameApp::OnDestroy() {
    Unregister();
}

void GameApp::OnStart() {
    // A duplicate may still get its start call, and must not open the menu a second time.
    if (Instance() != this)
        return;
    if (AudioManager* sound = AudioManager::Instance())
        sound->Init();
    else
        Log::Warning("GameApp: no sound service (AudioManager) in the scene; starting without it");
    if (UIManager* ui = UIManager::Instance())
        ui->ShowUI<Main_UI>("Main_UI", -1, 0.0f, nullptr);
    else
        Log::Error("GameApp: no screen manager (UIManager); the main menu cannot be opened");
    // The desktop window always shows the system cursor; nothing to switch on.
    inputMode = InputMode::Joystick;
}

void GameApp::SetCoins(int value) {
    _coins = value;
    GetEngine().Prefs().SetInt(COINS_KEY, value);
    OnCoinsChange.Invoke(_coins);
}

void GameApp::SetPowers(int value) {
    _powers = value;
    GetEngine().Prefs().SetInt(POWER_KEY, value);
    OnPowersChange.Invoke(_powers);
}

engine::DateTime GameApp::Now() const {
    return GetEngine().Wall().Now(GetEngine().Clock().realTime);
}

void GameApp::ResetPowersAtMidnight() {
    const engine::DateTime now = Now();
    // Only the calendar dates count: a later time on the same day, or a
    // clock set back, never refills.
    if (now.Date() > _lastPowerResetTime.Date()) {
        // Sets the count rather than adding to it: 2 becomes 5, and 8 becomes 5 too. A refill at
        // 23:59 does not delay the next one, which is due from midnight.
        SetPowers(kFullPowers);
        // Kept together with the powers; without it the next start would still see the old day and
        // refill again.
        _lastPowerResetTime = now;
        GetEngine().Prefs().SetString(POWER_RESET_TIME_KEY, DateTimeText(now));
    }
}

void GameApp::LoadData() {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    _coins = prefs.GetInt(COINS_KEY, 0);
    _powers = prefs.GetInt(POWER_KEY, 0);
    _lastPowerResetTime =
        ParseStoredDateTime(prefs.GetString(POWER_RESET_TIME_KEY, DateTimeText(kMinDateTime)));
    // Comes last because it compares with the time just read; with the field still at the earliest
    // date, every start would refill. A first run has no stored time, so it gets its 5 powers
    // here.
    ResetPowersAtMidnight();
}

void GameApp::SaveData() {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    prefs.SetInt(COINS_KEY, _coins);
    prefs.SetInt(POWER_KEY, _powers);
    prefs.SetString(POWER_RESET_TIME_KEY, DateTimeText(_lastPowerResetTime));
    prefs.Save();
}

void GameApp::ResetAllData() {
    _coins = 0;
    _powers = kFullPowers;
    // The earliest date makes the next start refill: after a reset and two powers spent, a restart
    // on the same day brings 3 back to 5.
    _lastPowerResetTime = kMinDateTime;
    SaveData();
}

int GameApp::GetCurrentLevel() const {
    if (!GetEngine().Scenes().IsLoaded(kCollectRunScene))
        return 0;
    return GetEngine().Prefs().GetInt(GAME_LEVEL_KEY, 0);
}

void GameApp::ReturnToMain() {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Error("GameApp: no screen manager (UIManager); cannot return to the main menu");
        return;
    }
    // Hiding comes first, or the menu just shown would be hidden too.
    ui->HideAllUI();
    ui->ShowUI<Main_UI>("Main_UI", -1, 0.0f, nullptr);
}

std::string GameApp::DateTimeText(const engine::DateTime& at) {
    return at.ToText();  // "yyyy-MM-dd HH:mm:ss"
}

engine::DateTime GameApp::ParseStoredDateTime(const std::string& text) {
    if (std::optional<engine::DateTime> parsed = engine::DateTime::Parse(text))
        return *parsed;
    // A damaged text must not block the refill for good: the earliest date
    // makes the next check refill once and store a good text again.
    Log::Warning(std::string("GameApp: stored \"") + POWER_RESET_TIME_KEY + "\" text \"" + text +
                 "\" is not a date-time; reading it as " + DateTimeText(kMinDateTime));
    return kMinDateTime;
}

}  // namespace KAV

KAV_REGISTER_ENUM(KAV::InputMode, "InputMode",
                  {{"Keyboard", KAV::InputMode::Keyboard}, {"Joystick", KAV::InputMode::Joystick}});

KAV_REGISTER(KAV::GameApp, "GameApp",
             .Field("inputMode", &KAV::GameApp::inputMode)
                 .Operation("AddCoins", &KAV::GameApp::AddCoins)
                 .Operation("RemoveCoins", &KAV::GameApp::RemoveCoins)
                 .Operation("ResetPowers", &KAV::GameApp::ResetPowers)
                 .Operation("ConsumePowers", &KAV::GameApp::ConsumePowers)
                 .Operation("SaveData", &KAV::GameApp::SaveData)
                 .Operation("ResetAllData", &KAV::GameApp::ResetAllData)
                 .Operation("ReturnToMain", &KAV::GameApp::ReturnToMain));
