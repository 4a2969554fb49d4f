#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/scene/SceneLoadOperation.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/UIBase.h"

namespace KAV {

// The loading screen ("LoadingUI"): loads a scene by build index behind it,
// shows the progress as a bar and a percentage, and lets the new scene take
// over once it is ready. The screen manager hides it after its hand-over
// delay; a load it started goes on to the new scene even then.
class LoadingUI : public UIBase {
public:
    static constexpr const char* kValuePath = "Background/Value";
    static constexpr const char* kSliderPath = "Background/Slider";
    static constexpr const char* kDoneLabel = "加载完成";
    // Progress from which the new scene may take over.
    static constexpr float kActivationProgress = 0.9f;

    engine::Ref<engine::Text> progress_value_text;
    engine::Ref<engine::Slider> progress_slider;
    int sceneIndex = -1;

    LoadingUI() = default;
    // A copy has no load of its own yet.
    LoadingUI(const LoadingUI& other) : UIBase(other), sceneIndex(other.sceneIndex) {}

    void OnCreate() override;
    void OnDisable() override;

    // Starts loading build index `index`. False, with the reason in
    // `error`, when no load could be started.
    bool SetSceneIndex(int index, std::string* error = nullptr);
    // The loading task: bar and label follow the progress until the scene
    // has taken over.
    engine::Task LoadSceneAsync(std::shared_ptr<engine::SceneLoadOperation> load);

    // The label for a progress: the percentage in its shortest form at
    // float precision, "45%", "67.5%".
    static std::string PercentText(float progress);

private:
    void ShowProgress(float progress);

    std::shared_ptr<engine::SceneLoadOperation> load_;
};

}  // namespace KAV
