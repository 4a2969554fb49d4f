#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace KAV {

class Character;
class DragHandler;

// The stage's recorder: records what performers report during a timed take
// and replays the take by calling the performers' own operations. One per
// stage, registered as Instance(); the take lives in memory only.
class AudioRecordManager : public engine::Component, public Service<AudioRecordManager> {
public:
    // The kinds of change a performer reports.
    enum class EventType : std::int32_t {
        PlaceMusicBox = 0,
        RemoveMusicBox = 1,
        Mute = 2,
        UnMute = 3,
        MuteOthers = 4,
    };

    // One recorded change.
    struct AudioEvent {
        float playTime = 0.0f;  // seconds of game time since the take began
        std::string characterId;
        std::string musicBoxId;
        EventType eventType = EventType::PlaceMusicBox;
        std::int32_t clipIndex = -1;  // the voice's clip in its music object's clips, -1 none
    };

    // Authored.
    engine::Ref<engine::SceneObject> recordPanel;
    engine::Ref<engine::SceneObject> countdownPanel;
    engine::Ref<engine::SceneObject> resultPanel;
    engine::Ref<engine::SceneObject> replayPanel;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::SceneObject> timerObject;  // may be absent
    engine::Ref<engine::Button> startRecordBtn;
    engine::Ref<engine::Button> stopRecordBtn;
    engine::Ref<engine::Button> stopReplayBtn;
    engine::Ref<engine::Button> returnBtn;
    engine::Ref<engine::Button> restartBtn;
    engine::Ref<engine::Button> replayBtn;
    float prepareTime = 3.0f;
    float recordTime = 30.0f;

    // Run-time state.
    std::vector<AudioEvent> audioEvents;
    float recordStartTime = 0.0f;
    bool isRecording = false;
    bool isReplaying = false;
    std::vector<engine::Ref<Character>> characters;
    std::vector<engine::Ref<DragHandler>> dragHandlers;
    engine::TaskHandle recordingTask;
    engine::TaskHandle replayTask;
    float totalRecordTime = 0.0f;
    float replayStartTime = 0.0f;  // game time at which the replay began

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Performers report every change of their sound state here.
    void RecordEvent(std::string_view characterId, std::string_view musicBoxId,
                     EventType eventType);
    bool IsRecordingOrReplaying() const;

    // The six buttons.
    void StartRecordProcess();
    void StopRecording();
    void ReturnToGame();
    void RestartRecord();
    void StartReplay();
    void StopReplay();

    void ClearAllCharacters();
    Character* FindCharacterById(std::string_view characterId);
    void ExecuteAudioEvent(const AudioEvent& audioEvent);
    void UpdateDragHandlerSelection(std::string_view musicBoxId, bool isSelected);
    void InitializeUI();
    void SetupButtonListeners();
    void ShowResultPanel();

    // Stepped tasks.
    engine::Task PrepareToRecord();
    void StartRecording();
    engine::Task RecordingTimer();
    engine::Task PlaceMusicBoxWithDelay(engine::Ref<Character> character, AudioEvent audioEvent);
    engine::Task ReplayEvents();

    // "PlaceMusicBox", "Mute", ...: the kind's name as the log lines write it.
    static std::string_view EventTypeName(EventType eventType);

private:
    void CollectStage();
    void Listen(const engine::Ref<engine::Button>& button, void (AudioRecordManager::*operation)());
    bool IsDuplicateOfLast(std::string_view characterId, std::string_view musicBoxId,
                           EventType eventType, float playTime) const;
    int ClipIndexOf(std::string_view characterId);
    float ReplayClock() const;  // seconds of game time since the replay began
    float ConductorWaitTime() const;
    // The first step of a replayed placement: the performer takes the object.
    void BeginPlacement(Character& character, const AudioEvent& audioEvent);

    engine::TaskHandle countdownTask;  // the running PrepareToRecord
};

}  // namespace KAV
