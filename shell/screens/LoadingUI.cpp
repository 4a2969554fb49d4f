#include "shell/screens/LoadingUI.h"

#include <charconv>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/scene/SceneManager.h"

namespace KAV {

using engine::Log;

void LoadingUI::OnCreate() {
    engine::SceneObject* value = Object().Find(kValuePath);
    engine::SceneObject* slider = Object().Find(kSliderPath);
    progress_value_text = value ? value->GetComponent<engine::Text>() : nullptr;
    progress_slider = slider ? slider->GetComponent<engine::Slider>() : nullptr;
    if (!progress_value_text)
        Log::Warning(std::string("LoadingUI: no label at \"") + kValuePath + "\"");
    if (!progress_slider)
        Log::Warning(std::string("LoadingUI: no bar at \"") + kSliderPath + "\"");
}

// Hiding ends the loading task. A load still held would then never take
// over and the player would stay where they were for good, so it is let go
// on to activation as soon as it is ready.
void LoadingUI::OnDisable() {
    if (load_ && !load_->IsDone())
        load_->allowSceneActivation = true;
    load_.reset();
}

bool LoadingUI::SetSceneIndex(int index, std::string* error) {
    sceneIndex = index;
    std::shared_ptr<engine::SceneLoadOperation> load = GetEngine().Scenes().LoadAsync(sceneIndex);
    if (!load) {
        if (error)
            *error = "no scene with build index " + std::to_string(sceneIndex);
        return false;
    }
    if (!IsActiveAndEnabled()) {
        // Nothing would follow the load here; let it take over when ready.
        if (error)
            *error = "the loading screen is not shown; the scene loads without it";
        return false;
    }
    load->allowSceneActivation = false;
    load_ = load;
    StartTask(LoadSceneAsync(std::move(load)));
    return true;
}

engine::Task LoadingUI::LoadSceneAsync(std::shared_ptr<engine::SceneLoadOperation> load) {
    while (!load->IsDone()) {
        const float progress = load->Progress();
        ShowProgress(progress);
        if (progress >= kActivationProgress)
            load->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
}

void LoadingUI::ShowProgress(float progress) {
    const bool ready = progress >= kActivationProgress;
    if (progress_slider)
        progress_slider->SetValue(ready ? 1.0f : progress);
    if (progress_value_text)
        progress_value_text->text = ready ? std::string(kDoneLabel) : PercentText(progress);
}

std::string LoadingUI::PercentText(float progress) {
    // Seven significant digits are what a float holds: 0.3f * 100 reads
    // "30", not "30.000002".
    char buffer[32];
    const float percent = progress * 100.0f;
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::general, 7);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    return text + "%";
}

}  // namespace KAV

KAV_REGISTER(KAV::LoadingUI, "LoadingUI", .Extends<KAV::UIBase>());
