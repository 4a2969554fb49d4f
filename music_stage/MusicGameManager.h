#pragma once

#include <memory>
#include <vector>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "music_stage/MusicObjectDataSO.h"

namespace KAV {

class Character;
class DragHandler;

// The music stage's conductor, one per stage: picks the version the player
// chose, re-skins the interface for it, prepares the music-box icons, turns
// the decoration while music plays, and offers the stage-wide controls.
class MusicGameManager : public engine::Component, public Service<MusicGameManager> {
public:
    // Store key the menu's scene switch writes the chosen version under.
    static constexpr const char* kSelectedVersionKey = "SelectedVersion";

    std::vector<std::shared_ptr<MusicObjectDataSO>> MusicObjectDatas;  // the versions
    std::shared_ptr<MusicObjectDataSO>
        MusicObjectData;                        // the selected one, set before the first frame
    engine::Ref<engine::SceneObject> rotateTf;  // turns while music plays
    engine::Ref<engine::Image> background;
    std::shared_ptr<engine::Sprite> darkBg;
    float waitTime = 2.0f;  // warm-up between placing an object and its clip starting
    std::vector<engine::Ref<engine::SceneObject>> activeCharacters;
    bool isMute = false;
    std::vector<engine::Ref<Character>> characters;
    std::vector<engine::Ref<DragHandler>> dragHandlers;
    float rotationSpeed = 50.0f;  // degrees per second
    bool isPaused = false;
    // The stage-wide switches, which show whether they are on.
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> muteAllButton;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void DarkMode();
    void TogglePause();
    void PauseGame();
    void ResumeGame();
    void MuteAll();
    void PushAll();
    std::shared_ptr<MusicObjectDataSO> GetMusicObjectData(int index) const;
    void SyncAudioPlayback();
    bool HasSpecialCombo() const;
    void CheckSpecialCombo();
    void PlaySpecialVideo();

private:
    bool AnyPerformerSounding() const;
    // Whether the record turns, as the player hears it: the sound reaches
    // the ears the audio system's cue delay after it is mixed.
    bool RecordTurnsNow();
    void ShowControlStates();

    bool soundingNow_ = false;
    bool turning_ = false;
    double soundChangedAt_ = 0.0;
    void SelectVersion();
};

}  // namespace KAV
