/*
 * Keeps the list of screens made so far and finds them in it by object name. ShowScreen reuses a
 * listed screen or has CreateScreen build one from its template under the canvas. Hiding leaves a
 * screen listed for reuse, while closing drops its entry and destroys the object. Entries are Refs
 * that can go null when a screen dies elsewhere, so the loops test each one before use.
 */
#include "shell/UIManager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/Registration.h"
#include "engine/data/Template.h"
#include "shell/screens/LoadingUI.h"

namespace KAV {

using engine::Log;

void UIManager::OnCreate() {
    if (!Register(ServiceScope::Application))
        return;
    if (!canvasTf)
        canvasTf = GetEngine().Find(kCanvasName);
    if (!canvasTf)
        Log::Error(std::string("UIManager: no object named \"") + kCanvasName +
                   "\"; no screen can be shown");
    uiList.clear();
}

void UIManager::OnDestroy() {
    Unregister();
}

UIBase* UIManager::ShowScreen(const std::string& uiName, int index, float delay,
                              Callback onShowCallback, ScreenGetter screenOf) {
    UIBase* ui = Find(uiName);
    if (!ui) {
        ui = CreateScreen(uiName, screenOf);
        if (!ui)
            return nullptr;
    } else {
        // Only a reused screen gets Show and its OnShow; one just created has to handle its first
        // appearance itself, as End_UI does in OnStart.
        ui->Show();
    }
    previousUI = ui;
    auto* loading = dynamic_cast<LoadingUI*>(ui);
    // For any other kind of screen the delay is ignored and the callback is dropped without being
    // run.
    if (loading)
        StartTask(DelayHidePreviousUI(delay, engine::Ref<UIBase>(ui), std::move(onShowCallback)));
    if (index != -1 && loading) {
        std::string error;
        if (!loading->SetSceneIndex(index, &error))
            Log::Error("未定义LoadingUI界面，无法设置场景索引。" + error);
    }
    return ui;
}

// Made under the canvas with the requested name, not shown: a screen that
// must react to its first appearance does so before its first frame.
UIBase* UIManager::CreateScreen(const std::string& uiName, ScreenGetter screenOf) {
    const std::string path = kTemplateFolder + uiName;
    if (!canvasTf) {
        Log::Error("UIManager: no screen canvas; cannot show \"" + path + "\"");
        return nullptr;
    }
    std::shared_ptr<engine::Template> source = engine::Resources::Load<engine::Template>(path);
    if (!source) {
        Log::Error("UIManager: no screen template \"" + path + "\"");
        return nullptr;
    }
    engine::SceneObject* made = source->Instantiate(GetEngine(), canvasTf.Get());
    if (!made) {
        Log::Error("UIManager: the screen template \"" + path + "\" could not be built");
        return nullptr;
    }
    // Find matches on the object's name; without this the next request could miss the screen and
    // build a second one.
    made->SetName(uiName);
    UIBase* ui = screenOf(*made);
    if (!ui) {
        Log::Error("UIManager: the screen template \"" + path +
                   "\" has no screen component of the requested type");
        // Without this the rejected object would stay under the canvas with no list entry to close
        // it by.
        GetEngine().Destroy(made);
        return nullptr;
    }
    uiList.emplace_back(ui);
    return ui;
}

// The Ref and the callback are taken by value because the coroutine outlives the call that started
// it. If the screen is destroyed during the wait, only the hiding is skipped; the callback still
// runs.
engine::Task UIManager::DelayHidePreviousUI(float delay, engine::Ref<UIBase> uiToHide,
                                            Callback onShowCallback) {
    co_await engine::WaitGameSeconds(delay);
    if (uiToHide)
        uiToHide->Hide();
    if (onShowCallback)
        onShowCallback();
}

void UIManager::HideUI(std::string_view uiName) {
    if (UIBase* ui = Find(uiName))
        ui->Hide();
}

void UIManager::HideAllUI() {
    for (engine::Ref<UIBase>& ui : uiList)
        if (ui)
            ui->Hide();
}

// ShowExclusiveUI calls this before showing its screen, so a screen that is itself in exclusiveUIs
// still ends up visible.
void UIManager::HideExclusiveUIs() {
    for (engine::Ref<UIBase>& ui : exclusiveUIs)
        if (ui)
            ui->Hide();
}

void UIManager::CloseAllUI() {
    // Newest first, the reverse of the order of creation.
    for (auto it = uiList.rbegin(); it != uiList.rend(); ++it)
        if (*it)
            GetEngine().Destroy(&(*it)->Object());
    uiList.clear();
}

void UIManager::CloseUI(std::string_view uiName) {
    UIBase* ui = Find(uiName);
    if (!ui)
        return;
    // The entry goes first, while ui is still valid to compare, so Find cannot return a screen
    // that is being destroyed.
    std::erase_if(uiList, [ui](const engine::Ref<UIBase>& entry) { return entry.Get() == ui; });
    GetEngine().Destroy(&ui->Object());
}

UIBase* UIManager::Find(std::string_view uiName) const {
    // Hidden screens match too, which is what lets ShowScreen reuse them. With duplicate names the
    // oldest wins.
    for (const engine::Ref<UIBase>& ui : uiList)
        if (ui && ui->Object().Name() == uiName)
            return ui.Get();
    return nullptr;
}

std::vector<UIBase*> UIManager::GetActiveUIs() const {
    std::vector<UIBase*> active;
    // Looks at each screen's own flag only, so an inactive canvas does not empty the result.
    for (const engine::Ref<UIBase>& ui : uiList)
        if (ui && ui->Object().ActiveSelf())
            active.push_back(ui.Get());
    return active;
}

}  // namespace KAV

KAV_REGISTER(KAV::UIManager, "UIManager",
             .Field("exclusiveUIs", &KAV::UIManager::exclusiveUIs)
                 .Field("canvasTf", &KAV::UIManager::canvasTf));
