#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "shell/UIBase.h"

namespace KAV {

// Creates, shows, hides and destroys the application's screens. A screen is
// addressed by a name that is its object's name and the tail of its
// template's path ("UI/" + name); it is made on first use under the screen
// canvas and reused afterwards. Showing the loading screen also starts its
// timed hand-over: it hides itself after the delay and runs the callback.
// One live manager for the whole run; it and its canvas survive scene switches.
class UIManager : public engine::Component, public Service<UIManager> {
public:
    using Callback = std::function<void()>;
    // The object the canvas is looked up by when none is authored.
    static constexpr const char* kCanvasName = "CanvasUI";
    // Resource folder of the screens' templates.
    static constexpr const char* kTemplateFolder = "UI/";

    std::vector<engine::Ref<UIBase>> exclusiveUIs;  // authored
    engine::Ref<engine::SceneObject> canvasTf;      // authored, else found by name
    std::vector<engine::Ref<UIBase>> uiList;        // every screen made so far, in order
    engine::Ref<UIBase> previousUI;                 // what the last ShowUI returned

    void OnCreate() override;
    void OnDestroy() override;

    // Creates or re-shows the screen `uiName` with screen type T. `index`
    // (a build index, -1 none), `delay` (seconds of game time) and
    // `onShowCallback` only count when the screen is a loading screen. Null,
    // with an error line, when the screen cannot be made.
    template <class T>
    UIBase* ShowUI(const std::string& uiName, int index = -1, float delay = 0.0f,
                   Callback onShowCallback = nullptr) {
        return ShowScreen(uiName, index, delay, std::move(onShowCallback), &ScreenOf<T>);
    }
    template <class T>
    void ShowExclusiveUI(const std::string& uiName) {
        HideExclusiveUIs();
        ShowUI<T>(uiName, -1, 0.0f, nullptr);
    }
    template <class T>
    T* GetUI(std::string_view uiName) const {
        UIBase* ui = Find(uiName);
        return ui ? ui->Object().GetComponent<T>() : nullptr;
    }

    // The loading hand-over: after `delay` seconds of game time, hide
    // `uiToHide`, then run `onShowCallback`.
    engine::Task DelayHidePreviousUI(float delay, engine::Ref<UIBase> uiToHide,
                                     Callback onShowCallback);
    void HideUI(std::string_view uiName);
    void HideAllUI();
    void CloseAllUI();
    void CloseUI(std::string_view uiName);
    UIBase* Find(std::string_view uiName) const;
    std::vector<UIBase*> GetActiveUIs() const;

private:
    using ScreenGetter = UIBase* (*)(engine::SceneObject&);
    template <class T>
    static UIBase* ScreenOf(engine::SceneObject& object) {
        return object.GetComponent<T>();
    }

    UIBase* ShowScreen(const std::string& uiName, int index, float delay, Callback onShowCallback,
                       ScreenGetter screenOf);
    UIBase* CreateScreen(const std::string& uiName, ScreenGetter screenOf);
    void HideExclusiveUIs();
};

}  // namespace KAV
