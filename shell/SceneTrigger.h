#pragma once

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/scene/SceneLoadOperation.h"

namespace KAV {

// Switches between the game's scenes, bound to buttons in the scenes. It
// sits in a scene with a full-screen fade overlay: the overlay fades out of
// view when the scene starts and covers the screen again while a direct
// switch loads the next scene. Some switches also store which version of
// the music stage the player picked.
class SceneTrigger : public engine::Component {
public:
    static constexpr const char* kSelectedVersionKey = "SelectedVersion";
    static constexpr int kMainScene = 1;
    static constexpr int kMusicStageScene = 3;
    static constexpr float kFadeInHold = 0.5f;
    static constexpr float kActivationProgress = 0.9f;
    static constexpr float kActivationWait = 1.0f;
    static constexpr float kLoadingHandOver = 2.0f;

    engine::Ref<engine::Animator> animator;       // plays "FadeIn" / "FadeOut"; may be empty
    engine::Ref<engine::SceneObject> gameObject;  // the fade overlay
    int currentVersionIndex = 0;

    void OnStart() override;
    void OnDisable() override;

    void GotoTargetScene(int targetSceneIndex);
    void GotoTargetSceneTwoWithVersion(int versionIndex);
    // Through the loading screen; its hand-over shows the main menu.
    void GotoTargetSceneWithUIMgr(int targetSceneIndex);
    // The music stage through the loading screen, with the chosen version.
    void GotoSceneSonabox(int versionIndex);
    // The direct switch under the overlay.
    engine::Task LoadScene(int targetSceneIndex);

private:
    engine::Task FadeIn();
    // The direct switch: the task under the overlay, or, from a trigger
    // that is switched off, the load alone.
    void StartSwitch(int targetSceneIndex);
    void StoreVersion(int versionIndex);
    void ShowOverlay(bool shown, const char* state);

    std::shared_ptr<engine::SceneLoadOperation> load_;  // the direct switch in flight
};

}  // namespace KAV
