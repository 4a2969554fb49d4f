#include "shell/SceneTrigger.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "shell/UIManager.h"
#include "shell/screens/LoadingUI.h"
#include "shell/screens/Main_UI.h"

namespace KAV {

using engine::Log;

void SceneTrigger::OnStart() {
    StartTask(FadeIn());
}

// Switching this object off (the menu hiding the button that started the
// switch) ends the switch task; a load it holds would then never take over,
// so it is let go on to the new scene as soon as that is ready.
void SceneTrigger::OnDisable() {
    if (load_ && !load_->IsDone())
        load_->allowSceneActivation = true;
    load_.reset();
}

engine::Task SceneTrigger::FadeIn() {
    if (animator)
        animator->Play("FadeIn");
    co_await engine::WaitGameSeconds(kFadeInHold);
    if (gameObject)
        gameObject->SetActive(false);
}

void SceneTrigger::ShowOverlay(bool shown, const char* state) {
    if (gameObject)
        gameObject->SetActive(shown);
    if (shown && animator)
        animator->Play(state);
}

void SceneTrigger::StoreVersion(int versionIndex) {
    currentVersionIndex = versionIndex;
    GetEngine().Prefs().SetInt(kSelectedVersionKey, versionIndex);
}

void SceneTrigger::GotoTargetScene(int targetSceneIndex) {
    StartSwitch(targetSceneIndex);
}

void SceneTrigger::GotoTargetSceneTwoWithVersion(int versionIndex) {
    StoreVersion(versionIndex);
    StartSwitch(kMusicStageScene);
}

void SceneTrigger::StartSwitch(int targetSceneIndex) {
    if (Object().ActiveInHierarchy()) {
        StartTask(LoadScene(targetSceneIndex));
        return;
    }
    // A button whose menu hides itself before the switch is asked for (a
    // mode button that costs stamina) leaves this trigger switched off, and
    // a switched-off object runs no task: the load goes straight on to the
    // new scene, as a switch whose trigger is switched off mid-way does.
    std::shared_ptr<engine::SceneLoadOperation> load =
        GetEngine().Scenes().LoadAsync(targetSceneIndex);
    if (load)
        load->allowSceneActivation = true;
}

void SceneTrigger::GotoTargetSceneWithUIMgr(int targetSceneIndex) {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        // A scene started on its own has no screens: switch directly instead
        // of leaving the button dead.
        Log::Warning("SceneTrigger: no screen manager (UIManager); switching to build index " +
                     std::to_string(targetSceneIndex) + " without the loading screen");
        GotoTargetScene(targetSceneIndex);
        return;
    }
    ui->ShowUI<LoadingUI>("LoadingUI", targetSceneIndex, kLoadingHandOver, [] {
        if (UIManager* manager = UIManager::Instance())
            manager->ShowUI<Main_UI>("Main_UI", -1, 0.0f, nullptr);
    });
}

void SceneTrigger::GotoSceneSonabox(int versionIndex) {
    StoreVersion(versionIndex);
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Warning(
            "SceneTrigger: no screen manager (UIManager); switching to the music stage "
            "without the loading screen");
        GotoTargetScene(kMusicStageScene);
        return;
    }
    ui->ShowUI<LoadingUI>("LoadingUI", kMusicStageScene, kLoadingHandOver, nullptr);
}

engine::Task SceneTrigger::LoadScene(int targetSceneIndex) {
    ShowOverlay(true, "FadeOut");
    std::shared_ptr<engine::SceneLoadOperation> load =
        GetEngine().Scenes().LoadAsync(targetSceneIndex);
    if (!load) {
        // No such scene (the scene manager has said so): the player stays,
        // and must see the scene again rather than a covered screen.
        ShowOverlay(false, nullptr);
        co_return;
    }
    load->allowSceneActivation = false;
    load_ = load;
    while (!load->IsDone()) {
        if (!load->allowSceneActivation && load->Progress() >= kActivationProgress) {
            co_await engine::WaitGameSeconds(kActivationWait);
            load->allowSceneActivation = true;
        }
        co_await engine::NextFrame();
    }
    if (load->Failed())
        ShowOverlay(false, nullptr);
}

}  // namespace KAV

KAV_REGISTER(KAV::SceneTrigger, "SceneTrigger",
             .Field("animator", &KAV::SceneTrigger::animator)
                 .Field("gameObject", &KAV::SceneTrigger::gameObject)
                 .Operation("GotoTargetScene", &KAV::SceneTrigger::GotoTargetScene)
                 .Operation("GotoTargetSceneTwoWithVersion",
                            &KAV::SceneTrigger::GotoTargetSceneTwoWithVersion)
                 .Operation("GotoTargetSceneWithUIMgr",
                            &KAV::SceneTrigger::GotoTargetSceneWithUIMgr)
                 .Operation("GotoSceneSonabox", &KAV::SceneTrigger::GotoSceneSonabox));
