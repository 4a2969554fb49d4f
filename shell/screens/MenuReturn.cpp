/*
 * Start sets the time scale to 1 and opens the loading screen, which receives HandOver as the
 * callback that asks GameApp for the menu.
 */
#include "shell/screens/MenuReturn.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "shell/GameApp.h"
#include "shell/UIManager.h"
#include "shell/screens/LoadingUI.h"

namespace KAV {

using engine::Log;

namespace {

void HandOver() {
    GameApp* app = GameApp::Instance();
    if (!app) {
        Log::Error("MenuReturn: no GameApp; the main menu cannot be shown");
        return;
    }
    app->ReturnToMain();
}

}  // namespace

void MenuReturn::Start() {
    // Done before the manager check, so time runs again even if the loading screen cannot be
    // opened.
    engine::Time::SetScale(1.0);
    UIManager* screens = UIManager::Instance();
    if (!screens) {
        Log::Error("MenuReturn: no screen manager (UIManager); cannot go back to the main menu");
        return;
    }
    screens->ShowUI<LoadingUI>("LoadingUI", kMenuScene, kHandOverSeconds, &HandOver);
}

}  // namespace KAV
