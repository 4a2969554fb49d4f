#include "platform/SceneComponent.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/scene/SceneManager.h"
#include "platform/GameEntry.h"
#include "platform/UIComponent.h"

namespace KAV {

using engine::Log;

void SceneComponent::LoadSceneAsync(int id) {
    IsID = true;
    ShowNoticePage(true);
    sceneID = id;
    StartTask(LoadingScreen());
}

void SceneComponent::LoadSceneAsync(const std::string& name) {
    IsID = false;
    ShowNoticePage(true);
    sceneName = name;
    StartTask(LoadingScreen());
}

engine::Task SceneComponent::LoadingScreen() {
    KeepEntryObject();
    engine::SceneManager& scenes = GetEngine().Scenes();
    std::shared_ptr<engine::SceneLoadOperation> load =
        IsID ? scenes.LoadAsync(sceneID) : scenes.LoadAsync(sceneName);
    // An unknown scene gives no load (the manager logs it): the page goes
    // away at once rather than covering the entry screen for good.
    if (load)
        co_await engine::WaitFor(load);
    ShowNoticePage(false);
}

void SceneComponent::ShowNoticePage(bool shown) {
    UIComponent* ui = GameEntry::UI();
    if (ui && ui->pag_Advise)
        ui->pag_Advise->SetActive(shown);
    else
        Log::Warning("SceneComponent: no notice page (UI.pag_Advise) to show or hide");
}

void SceneComponent::KeepEntryObject() {
    UIComponent* ui = GameEntry::UI();
    if (ui && ui->mysdk) {
        ui->mysdk->KeepAcrossScenes();
        return;
    }
    // Without it the bridge and the channel components would end with this
    // scene and no channel answer could ever arrive again: keep the tree
    // this component is on instead.
    Log::Warning("SceneComponent: no entry object (UI.mysdk) to keep; keeping this object's root");
    Object().KeepAcrossScenes();
}

KAV_REGISTER(SceneComponent, "SceneComponent",
             .Field("sceneName", &SceneComponent::sceneName)
                 .Field("sceneID", &SceneComponent::sceneID)
                 .Field("IsID", &SceneComponent::IsID)
                 .Operation("LoadSceneAsync", static_cast<void (SceneComponent::*)(int)>(
                                                  &SceneComponent::LoadSceneAsync)));

}  // namespace KAV
