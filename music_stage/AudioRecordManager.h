#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
class TakeStore;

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

    // Which stored event a report became: the take it belongs to and its
    // place in the list. Empty when the report was not stored.
    struct EventRef {
        std::uint32_t take = 0;
        std::int32_t index = -1;
        explicit operator bool() const { return index >= 0; }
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
    engine::Ref<engine::Button> keepBtn;  // on the result panel: keeps the take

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
    // Game time at which the replay began. Kept in double like the engine's
    // waits, so that events recorded at one time are due in one frame.
    double replayStartTime = 0.0;

    AudioRecordManager();
    ~AudioRecordManager() override;
    AudioRecordManager(const AudioRecordManager& other);
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Performers report every change of their sound state here. A report
    // dropped as a duplicate refers to the event it repeats.
    EventRef RecordEvent(std::string_view characterId, std::string_view musicBoxId,
                         EventType eventType);
    // A placement is reported before the performer's warm-up draws its loop;
    // the warm-up hands the drawn clip's index back here, so that a replay
    // plays the loop the player heard.
    void SetDrawnClip(EventRef placement, std::string_view characterId, int clipIndex);
    bool IsRecordingOrReplaying() const;

    // The six buttons.
    void StartRecordProcess();
    void StopRecording();
    void ReturnToGame();
    void RestartRecord();
    void StartReplay();
    void StopReplay();

    // Keeps the last take in the player's data, once; its id, or nothing.
    std::optional<std::int64_t> KeepTake();
    void KeepTakeButton() { KeepTake(); }
    // Replays a kept take. One played on another stage version makes that
    // version the stage's and replays once the stage has been loaded anew.
    bool ReplaySavedTake(std::int64_t id);
    // The kept takes, opened with the stage.
    TakeStore* Takes() const { return takes_.get(); }
    // The index of the version the stage plays ("SelectedVersion").
    int VersionIndex() const;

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
    double ReplayClock() const;  // seconds of game time since the replay began
    float ConductorWaitTime() const;
    // The first step of a replayed placement: the performer takes the object.
    void BeginPlacement(Character& character, const AudioEvent& audioEvent);

    void StartPendingReplay();

    std::shared_ptr<TakeStore> takes_;
    // A kept take waiting for its own stage version to be loaded.
    static inline std::int64_t pendingReplay_ = 0;
    engine::TaskHandle countdownTask;  // the running PrepareToRecord
    std::uint32_t take_ = 0;           // counts the takes begun, for EventRef
};

}  // namespace KAV
