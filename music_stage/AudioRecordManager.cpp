/*
 * Records what happens to the performers on stage as a list of timed events and plays such a list
 * back. A take runs from a countdown through the recording, which ends by its timer or by a
 * button, to a result panel, from where it can be replayed, kept in the store or recorded anew.
 * The countdown, the recording timer and the replay are tasks that resume over many frames;
 * isRecording, isReplaying and the countdown's task decide which operation may start, so that only
 * one of them works on the event list. A saved take from another version of the stage first
 * reloads the scene and is replayed by the recorder there.
 */
#include "music_stage/AudioRecordManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "music_stage/Character.h"
#include "music_stage/DragHandler.h"
#include "music_stage/MusicGameManager.h"
#include "music_stage/MusicObjectDataSO.h"
#include "music_stage/TakeStore.h"

namespace KAV {

namespace {

// Two identical reports closer than this are one change reported twice.
constexpr float kDuplicateWindow = 0.1f;
// Report times pass through 32-bit floats, whose rounding can make two
// reports exactly 0.1 s apart read as 0.0999999 s; that is still 0.1 s.
constexpr float kClockRounding = 1e-4f;
// The replay gives the cleared stage this long before the first event.
constexpr double kReplayPreparation = 0.5;
// Events whose time lies this close ahead of the replay clock are due.
constexpr double kDueTolerance = 1e-6;
// The conductor's default warm-up, used when no conductor is on the stage.
constexpr float kDefaultWaitTime = 2.0f;
// Room for a long take, so that recording allocates nothing for the list.
constexpr std::size_t kReservedEvents = 512;
// The id of a performer that carries no music box: giving it to UpdateCharacter empties the
// performer, and ClearAllCharacters skips those that have it.
constexpr const char* kEmptyId = "0";

// Game time cut to 32 bits, which is how event times are stored; the replay clock stays in double.
float Now() {
    return static_cast<float>(engine::Time::GameTime());
}

// An unset reference is passed over, so a stage may leave out panels and buttons. SetActive is
// called only on a real change.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

// Shows or hides the whole object that the button sits on, not just the button component.
void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button)
        Show(engine::Ref<engine::SceneObject>(&button->Object()), shown);
}

// Writes a display text in place: the short texts fit the string's own
// buffer, so the per-frame countdown and timer allocate nothing.
template <class... Args>
void SetText(const engine::Ref<engine::Text>& text, fmt::format_string<Args...> format,
             Args&&... args) {
    if (!text)
        return;
    // format_to_n writes at most 64 bytes but reports the length the full text would have had,
    // hence the min below. The display is assigned only when its text differs, which in a
    // countdown is about once a second rather than every frame.
    char buffer[64];
    const auto written =
        fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...);
    const std::size_t size = std::min(written.size, sizeof buffer);
    if (text->text != std::string_view(buffer, size))
        text->text.assign(buffer, size);
}

void ClearText(const engine::Ref<engine::Text>& text) {
    if (text)
        text->text.clear();
}

// The smallest whole number not below `seconds`, as the displays count.
int WholeSecondsUp(float seconds) {
    // 4.2 shows as 5 and 4.0 as 4. The timers run only while time is left, so the last number they
    // show is 1.
    return static_cast<int>(std::ceil(seconds));
}

}  // namespace

AudioRecordManager::AudioRecordManager() = default;
AudioRecordManager::~AudioRecordManager() = default;
// A copy (a template being instantiated) shares the kept takes.
AudioRecordManager::AudioRecordManager(const AudioRecordManager& other) = default;

// A recorder that cannot register does no further set-up, and OnStart leaves early too unless this
// recorder is the registered instance.
void AudioRecordManager::OnCreate() {
    if (!Register(ServiceScope::Scene))
        return;
    audioEvents.reserve(kReservedEvents);
}

// The stage is collected first, and only here, so performers and icons that join later are neither
// cleared nor found by a replay.
void AudioRecordManager::OnStart() {
    if (Instance() != this)
        return;
    CollectStage();
    InitializeUI();
    SetupButtonListeners();
    takes_ = TakeStore::Open(GetEngine().Prefs());
    if (pendingReplay_ != 0)
        // The performers take the version 0.2 s after their start.
        Invoke("StartPendingReplay", 0.3, [this] { StartPendingReplay(); });
}

// The id is taken out before the replay starts. ReplaySavedTake may set pendingReplay_ again for
// another reload, and clearing it afterwards would lose that.
void AudioRecordManager::StartPendingReplay() {
    const std::int64_t id = std::exchange(pendingReplay_, 0);
    ReplaySavedTake(id);
}

// The place of the conductor's current data in its own list, so the third entry gives 2. Without a
// conductor, or when the data is not in the list, the stored menu choice counts, and 0 if nothing
// is stored.
int AudioRecordManager::VersionIndex() const {
    if (const MusicGameManager* conductor = MusicGameManager::Instance())
        for (std::size_t i = 0; i < conductor->MusicObjectDatas.size(); ++i)
            if (conductor->MusicObjectDatas[i] == conductor->MusicObjectData)
                return static_cast<int>(i);
    return GetEngine().Prefs().GetInt(MusicGameManager::kSelectedVersionKey, 0);
}

// Stores the take in memory and returns its number, or nothing when it was refused or could not be
// added. A take without events is still kept if it has a length: ten silent seconds are a take.
// During a countdown the previous take is still in memory and can be kept.
std::optional<std::int64_t> AudioRecordManager::KeepTake() {
    if (IsRecordingOrReplaying() || !takes_ || (audioEvents.empty() && totalRecordTime <= 0.0f)) {
        engine::Log::Warning("[保存录音] 没有可以保存的录音");
        return std::nullopt;
    }
    SavedTake take;
    take.name = takes_->NextDefaultName();
    take.recordedAt = GetEngine().Wall().Now(engine::Time::RealTime()).ToText();
    take.version = VersionIndex();
    take.length = totalRecordTime;
    take.events = audioEvents;
    // When adding fails, the method leaves before the button is switched off, so the player can
    // press it again.
    const std::optional<std::int64_t> id = takes_->Add(take);
    if (!id)
        return std::nullopt;
    engine::Log::Info(fmt::format("[保存录音] 名称: {0}, 时长: {1:.2f}s, 编号: {2}", take.name,
                                  take.length, *id));
    // One take is kept once: the button stays pressed-out until the next take.
    if (keepBtn)
        keepBtn->SetInteractable(false);
    return id;
}

// Returns true both when the replay has begun and when the stage is being reloaded for it; in the
// second case the replay starts only after the new stage is up. It refuses while a take is counted
// down, recorded or replayed, since it would overwrite the list in use.
bool AudioRecordManager::ReplaySavedTake(std::int64_t id) {
    if (isRecording || isReplaying || IsTaskRunning(countdownTask) || !takes_)
        return false;
    const std::optional<SavedTake> take = takes_->Find(id);
    if (!take) {
        engine::Log::Warning("[重放录音] 没有编号为 " + std::to_string(id) + " 的录音");
        return false;
    }
    if (take->version != VersionIndex()) {
        // The take's own stage: the version is chosen as the menu chooses it
        // and the stage is loaded anew; its recorder replays the take then.
        engine::Log::Info("[重放录音] 切换到版本 " + std::to_string(take->version));
        // The version and the waiting id are both written before the load is asked for, because
        // the new stage reads them as it starts.
        GetEngine().Prefs().SetInt(MusicGameManager::kSelectedVersionKey, take->version);
        pendingReplay_ = id;
        GetEngine().Scenes().LoadAsync(GetEngine().Scenes().ActiveBuildIndex());
        return true;
    }
    // The saved take replaces the one in memory, so a recording that was not kept is gone from
    // here on.
    audioEvents = take->events;
    totalRecordTime = static_cast<float>(take->length);
    Show(recordPanel, false);
    StartReplay();
    // StartReplay reports nothing itself. The flag is set at the top of ReplayEvents, so this
    // answer counts on StartTask running the task up to its first wait.
    return isReplaying;
}

void AudioRecordManager::OnDestroy() {
    Unregister();
}

// Adds one event to the running take and returns a reference made of the take's number and the
// event's index. With that reference SetDrawnClip can fill in the clip later. Outside a recording
// nothing is stored and the reference is empty, so callers may report at any time.
AudioRecordManager::EventRef AudioRecordManager::RecordEvent(std::string_view characterId,
                                                             std::string_view musicBoxId,
                                                             EventType eventType) {
    if (!isRecording)
        return {};
    const float playTime = Now() - recordStartTime;
    // A repeated report gets the reference of the event already stored, so its caller can still
    // set the clip. After an event at 3.00 s, the same report at 3.05 s is dropped and one at 3.10
    // s is stored.
    if (IsDuplicateOfLast(characterId, musicBoxId, eventType, playTime))
        return EventRef{take_, static_cast<std::int32_t>(audioEvents.size()) - 1};
    // This is the clip the performer has at this moment, or -1 if none can be matched; for a
    // placement, the clip drawn after the warm-up arrives through SetDrawnClip.
    const int clipIndex = ClipIndexOf(characterId);
    AudioEvent& event = audioEvents.emplace_back();
    event.playTime = playTime;
    event.characterId = characterId;
    event.musicBoxId = musicBoxId;
    event.eventType = eventType;
    event.clipIndex = clipIndex;
    engine::Log::Info(
        fmt::format("[录制事件] 时间: {0:.2f}s, Character ID: {1}, ", event.playTime,
                    event.characterId) +
        fmt::format("音乐盒ID: {0}, 事件类型: {1}, ", event.musicBoxId, EventTypeName(eventType)) +
        fmt::format("音频索引: {0}", event.clipIndex));
    return EventRef{take_, static_cast<std::int32_t>(audioEvents.size()) - 1};
}

// Writes the clip a performer drew into the placement event that led to it. It does not ask
// whether recording still runs, so a clip drawn just after the end still reaches the take until
// the next recording starts.
void AudioRecordManager::SetDrawnClip(EventRef placement, std::string_view characterId,
                                      int clipIndex) {
    // A later take has emptied the list the reference pointed into.
    if (!placement || placement.take != take_ ||
        static_cast<std::size_t>(placement.index) >= audioEvents.size())
        return;
    AudioEvent& event = audioEvents[static_cast<std::size_t>(placement.index)];
    // Only the placement of this same performer may be changed; a reference to another kind of
    // event, as after a repeated mute, is ignored.
    if (event.eventType != EventType::PlaceMusicBox || event.characterId != characterId)
        return;
    event.clipIndex = clipIndex;
    engine::Log::Info(fmt::format("[录制音频] 时间: {0:.2f}s, Character ID: {1}, 音频索引: {2}",
                                  event.playTime, event.characterId, clipIndex));
}

bool AudioRecordManager::IsRecordingOrReplaying() const {
    return isRecording || isReplaying;
}

void AudioRecordManager::StartRecordProcess() {
    // A second start while a take is being prepared, running or replayed
    // would run two timers over one list of events.
    if (IsRecordingOrReplaying() || IsTaskRunning(countdownTask)) {
        engine::Log::Warning("[录制] 正在录制或重放, 忽略开始录制");
        return;
    }
    // Emptied before isRecording is set, so these removals do not become events of the new take.
    ClearAllCharacters();
    Show(recordPanel, false);
    countdownTask = StartTask(PrepareToRecord());
}

// Counts down in frame steps and then starts the recording. With prepareTime 3 the text reads 3,
// 2, 1.
engine::Task AudioRecordManager::PrepareToRecord() {
    Show(countdownPanel, true);
    float countdown = prepareTime;
    while (countdown > 0.0f) {
        SetText(countdownText, "准备中: {0}s", WholeSecondsUp(countdown));
        countdown -= engine::Time::Delta();
        co_await engine::NextFrame();
    }
    Show(countdownPanel, false);
    // Dropped before the recording starts, so the checks on countdownTask no longer see a
    // countdown and isRecording takes over as the guard.
    countdownTask = {};
    StartRecording();
}

// Begins a new take at time 0. The previous events stay available through the whole countdown and
// are lost only here.
void AudioRecordManager::StartRecording() {
    if (keepBtn)
        keepBtn->SetInteractable(true);
    audioEvents.clear();
    // Goes together with clearing the list: references from the earlier take carry the old number,
    // so SetDrawnClip turns them away even if their index exists again.
    ++take_;
    recordStartTime = Now();
    isRecording = true;
    Show(stopRecordBtn, true);
    recordingTask = StartTask(RecordingTimer());
}

engine::Task AudioRecordManager::RecordingTimer() {
    float remaining = recordTime;
    Show(timerObject, true);
    while (remaining > 0.0f) {
        SetText(timerText, " {0}s", WholeSecondsUp(remaining));
        remaining -= engine::Time::Delta();
        co_await engine::NextFrame();
    }
    // StopRecording stops the task that is running this very line, so the call stays the last
    // step.
    StopRecording();
}

// Reached from the stop button and from the timer alike; the flag lets only the first of them end
// the take.
void AudioRecordManager::StopRecording() {
    if (!isRecording)
        return;
    StopTask(recordingTask);
    recordingTask = {};
    // The measured time, not recordTime: a take stopped by hand after 12.4 s is 12.4 s long, and
    // its replay lasts that long.
    totalRecordTime = Now() - recordStartTime;
    engine::Log::Info(fmt::format("[录制结束] 总时长: {0:.2f}s", totalRecordTime));
    // From here on the clearing's removals are not part of the take.
    isRecording = false;
    Show(stopRecordBtn, false);
    Show(timerObject, false);
    ClearText(timerText);
    ClearAllCharacters();
    ShowResultPanel();
}

void AudioRecordManager::ShowResultPanel() {
    Show(resultPanel, true);
}

// Only the panels change. The events stay in memory, so the take can still be replayed or kept.
void AudioRecordManager::ReturnToGame() {
    Show(resultPanel, false);
    Show(recordPanel, true);
    Show(timerObject, false);
    ClearText(timerText);
}

// Goes through the full countdown again, with the same refusals as the start button.
void AudioRecordManager::RestartRecord() {
    Show(resultPanel, false);
    StartRecordProcess();
}

void AudioRecordManager::StartReplay() {
    // A countdown already belongs to the next take, which will empty the list.
    if (isRecording || isReplaying || IsTaskRunning(countdownTask) || audioEvents.empty())
        return;
    Show(resultPanel, false);
    Show(replayPanel, true);
    Show(stopReplayBtn, true);
    ClearAllCharacters();
    replayTask = StartTask(ReplayEvents());
}

// Plays the events at their recorded times. Each wait is worked out anew against the replay clock,
// so a late frame does not push back the events after it. As the clock starts before the
// preparation, an event at 0.3 s plays at about 0.5 s, while one at 2 s plays at 2 s.
engine::Task AudioRecordManager::ReplayEvents() {
    isReplaying = true;
    replayStartTime = engine::Time::GameTime();
    engine::Log::Info(fmt::format("[开始重放] 总事件数: {0}, 总时长: {1:.2f}s", audioEvents.size(),
                                  totalRecordTime));
    ClearAllCharacters();
    // The performers are empty now, so no icon may still show its music box as in use.
    for (const engine::Ref<DragHandler>& icon : dragHandlers)
        if (icon)
            icon->isSelected = false;
    // The replay clock already runs: the preparation eats the take's first 0.5 s.
    co_await engine::WaitGameSeconds(kReplayPreparation);

    // Reports of one action share a time (a solo toggle and the mutes it
    // causes); a stable sort keeps them in the order they happened.
    std::stable_sort(
        audioEvents.begin(), audioEvents.end(),
        [](const AudioEvent& a, const AudioEvent& b) { return a.playTime < b.playTime; });
    for (std::size_t i = 0; i < audioEvents.size(); ++i) {
        // With an event at 2.0 s and the clock at 0.5 s, this waits 1.5 s. Events that share a
        // time give no wait and run in the same frame.
        const double delay = static_cast<double>(audioEvents[i].playTime) - ReplayClock();
        // A wait ends on the first frame at or past its end, give or take the
        // last bits of a double: what is due within that is due now.
        if (delay > kDueTolerance) {
            engine::Log::Info(fmt::format("[等待] {0:.2f}s 后执行下一个事件", delay));
            co_await engine::WaitGameSeconds(delay);
        }
        // Taken after the wait and used before the next one, so no reference into the list is held
        // while the task sleeps.
        const AudioEvent& event = audioEvents[i];
        engine::Log::Info(fmt::format("[执行事件] 时间: {0:.2f}s, ", ReplayClock()) +
                          "Character ID: " + event.characterId + ", 音乐盒ID: " + event.musicBoxId +
                          ", " + fmt::format("事件类型: {0}", EventTypeName(event.eventType)));
        ExecuteAudioEvent(event);
    }

    // The quiet end belongs to the take: with the last event at 8 s and a length of 10 s, the
    // stage plays on for 2 s before it is cleared.
    const double remaining = static_cast<double>(totalRecordTime) - ReplayClock();
    if (remaining > kDueTolerance) {
        engine::Log::Info(fmt::format("[等待结束] 剩余时间: {0:.2f}s", remaining));
        co_await engine::WaitGameSeconds(remaining);
    }
    engine::Log::Info("[重放结束]");
    isReplaying = false;
    // A replay that runs out takes the same way back to the record panel as one stopped by the
    // button.
    StopReplay();
}

// The flag is lowered here as well, because a replay stopped by the button never reaches the end
// of ReplayEvents, where it is lowered otherwise.
void AudioRecordManager::StopReplay() {
    StopTask(replayTask);
    replayTask = {};
    isReplaying = false;
    Show(replayPanel, false);
    Show(stopReplayBtn, false);
    ClearAllCharacters();
    Show(recordPanel, true);
}

// Empties only performers that carry something. While a take is recorded, removals count as
// events, so StopRecording lowers isRecording before it calls this.
void AudioRecordManager::ClearAllCharacters() {
    for (const engine::Ref<Character>& character : characters)
        if (character && character->id != kEmptyId)
            character->PushThis();
}

// Searches by characterId, which names the performer; its id is the music box it carries at the
// moment and changes during play. The first match wins, and null comes back with a warning when
// there is none.
Character* AudioRecordManager::FindCharacterById(std::string_view characterId) {
    for (const engine::Ref<Character>& character : characters)
        if (character && character->characterId == characterId)
            return character.Get();
    engine::Log::Warning(fmt::format("[警告] 未找到Character: {}", characterId));
    return nullptr;
}

// Applies one recorded event to the stage. An event for a performer that this stage lacks is
// logged and skipped, and the replay goes on with the next.
void AudioRecordManager::ExecuteAudioEvent(const AudioEvent& audioEvent) {
    Character* character = FindCharacterById(audioEvent.characterId);
    if (!character) {
        engine::Log::Error("[错误] 未找到Character: " + audioEvent.characterId);
        return;
    }
    const std::string& name = character->Object().Name();
    engine::Log::Info("[执行] Character=" + name + ", 当前ID=" + character->id + ", " +
                      fmt::format("目标事件类型={0}", EventTypeName(audioEvent.eventType)));
    switch (audioEvent.eventType) {
        case EventType::PlaceMusicBox:
            engine::Log::Info("[放置音乐盒] Character=" + name +
                              ", MusicBoxID=" + audioEvent.musicBoxId);
            BeginPlacement(*character, audioEvent);
            // The performer's own warm-up, begun just now, draws a clip when
            // it wakes; tasks that wake in the same frame resume in the order
            // they were started, so a placement started after it plays the
            // recorded clip last, and the recorded clip is what sounds.
            StartTask(PlaceMusicBoxWithDelay(character, audioEvent));
            break;
        case EventType::RemoveMusicBox:
            engine::Log::Info("[移除音乐盒] Character=" + name);
            // The replay empties at once, without the sink of a live tap.
            character->UpdateCharacter(kEmptyId);
            // The icon is released together with the performer, since the replay changes both
            // itself.
            UpdateDragHandlerSelection(audioEvent.musicBoxId, false);
            break;
        case EventType::Mute:
            engine::Log::Info("[静音] Character=" + name);
            character->Mute();
            break;
        case EventType::UnMute:
            engine::Log::Info("[取消静音] Character=" + name);
            character->MuteCancel();
            break;
        case EventType::MuteOthers:
            engine::Log::Info("[静音其他] 触发Character=" + name);
            // The event tells only that the toggle was used, not which way it went, so the result
            // depends on the earlier events having run in their order.
            character->MuteOtherToggle();
            break;
    }
}

// Gives the performer its music box and marks the icon as used. This part happens at the recorded
// time; the recorded clip follows after the warm-up.
void AudioRecordManager::BeginPlacement(Character& character, const AudioEvent& audioEvent) {
    const std::string& name = character.Object().Name();
    engine::Log::Info("[开始放置] Character=" + name + ", MusicBoxID=" + audioEvent.musicBoxId);
    character.UpdateCharacter(audioEvent.musicBoxId);
    UpdateDragHandlerSelection(audioEvent.musicBoxId, true);
    engine::Log::Info(
        fmt::format("[等待初始化] Character={0}, 等待时间={1}s", name, ConductorWaitTime()));
}

// Both parameters are taken by value: the task outlives the call that started it, so a reference
// to the list's event could dangle by the time it wakes.
engine::Task AudioRecordManager::PlaceMusicBoxWithDelay(engine::Ref<Character> character,
                                                        AudioEvent audioEvent) {
    // The same length as the warm-up, read anew for each placement. The performer may be gone
    // afterwards, so it is checked after the wait and not before.
    co_await engine::WaitGameSeconds(ConductorWaitTime());
    // With -1 the clip that the performer's own warm-up drew keeps playing.
    if (audioEvent.clipIndex < 0 || !character)
        co_return;
    engine::Log::Info(fmt::format("[播放音频] Character={0}, 音频索引={1}",
                                  character->Object().Name(), audioEvent.clipIndex));
    character->PlayAudioClip(audioEvent.clipIndex, false);
}

// Changes the first icon with this id and stops there; an id that no icon has changes nothing.
void AudioRecordManager::UpdateDragHandlerSelection(std::string_view musicBoxId, bool isSelected) {
    for (const engine::Ref<DragHandler>& icon : dragHandlers) {
        if (icon && icon->id == musicBoxId) {
            icon->isSelected = isSelected;
            return;
        }
    }
}

// Brings the stage to its idle look, whatever the scene had left visible: the record panel alone
// is shown.
void AudioRecordManager::InitializeUI() {
    Show(recordPanel, true);
    Show(countdownPanel, false);
    Show(resultPanel, false);
    Show(replayPanel, false);
    Show(stopRecordBtn, false);
    Show(stopReplayBtn, false);
    Show(timerObject, false);
    ClearText(timerText);
}

// Called once from OnStart; a second call would add every listener again, and one click would then
// run its operation twice.
void AudioRecordManager::SetupButtonListeners() {
    Listen(startRecordBtn, &AudioRecordManager::StartRecordProcess);
    Listen(stopRecordBtn, &AudioRecordManager::StopRecording);
    Listen(returnBtn, &AudioRecordManager::ReturnToGame);
    Listen(restartBtn, &AudioRecordManager::RestartRecord);
    Listen(replayBtn, &AudioRecordManager::StartReplay);
    Listen(stopReplayBtn, &AudioRecordManager::StopReplay);
    Listen(keepBtn, &AudioRecordManager::KeepTakeButton);
}

// Names for the log lines, spelled as in the enum's registration at the end. A value outside the
// enum gives "Unknown".
std::string_view AudioRecordManager::EventTypeName(EventType eventType) {
    switch (eventType) {
        case EventType::PlaceMusicBox:
            return "PlaceMusicBox";
        case EventType::RemoveMusicBox:
            return "RemoveMusicBox";
        case EventType::Mute:
            return "Mute";
        case EventType::UnMute:
            return "UnMute";
        case EventType::MuteOthers:
            return "MuteOthers";
    }
    return "Unknown";
}

// Both lists are emptied first, so collecting again replaces the references instead of doubling
// them.
void AudioRecordManager::CollectStage() {
    characters.clear();
    for (Character* character : GetEngine().FindComponents<Character>())
        characters.emplace_back(character);
    dragHandlers.clear();
    for (DragHandler* icon : GetEngine().FindComponents<DragHandler>())
        dragHandlers.emplace_back(icon);
}

// Ties a button to one of the recorder's operations; an unset button is skipped, so a stage need
// not have them all.
void AudioRecordManager::Listen(const engine::Ref<engine::Button>& button,
                                void (AudioRecordManager::*operation)()) {
    if (!button)
        return;
    // The buttons may outlive the recorder; a click after that does nothing.
    engine::Ref<AudioRecordManager> self(this);
    button->onClick.AddListener([self, operation] {
        if (AudioRecordManager* recorder = self.Get())
            (recorder->*operation)();
    });
}

// Looks only at the newest event: A, B, A within a tenth of a second are three events. The limit
// works out at 0.0999 s, so a gap that reads as 0.0999999 s counts as a full 0.1 s and is no
// duplicate.
bool AudioRecordManager::IsDuplicateOfLast(std::string_view characterId,
                                           std::string_view musicBoxId, EventType eventType,
                                           float playTime) const {
    if (audioEvents.empty())
        return false;
    const AudioEvent& last = audioEvents.back();
    return last.characterId == characterId && last.musicBoxId == musicBoxId &&
           last.eventType == eventType &&
           playTime - last.playTime < kDuplicateWindow - kClockRounding;
}

// Finds the performer's current clip in the clip list of the music box it carries and returns its
// position. Any missing link, from the performer to the clip itself, gives -1, which the replay
// takes as leave the drawn clip alone. The position is meaningful only with the same version's
// data, which is why a kept take stores its version.
int AudioRecordManager::ClipIndexOf(std::string_view characterId) {
    const Character* character = FindCharacterById(characterId);
    if (!character || !character->audioSource || !character->audioSource->Clip())
        return -1;
    const MusicGameManager* conductor = MusicGameManager::Instance();
    if (!conductor || !conductor->MusicObjectData)
        return -1;
    const MusicObjectData* entry = conductor->MusicObjectData->GetMusicObjectData(character->id);
    if (!entry)
        return -1;
    const auto& clips = entry->audioClips;
    const auto found = std::find(clips.begin(), clips.end(), character->audioSource->Clip());
    return found == clips.end() ? -1 : static_cast<int>(std::distance(clips.begin(), found));
}

// Seconds since the replay began, counted in game time like the waits in ReplayEvents.
double AudioRecordManager::ReplayClock() const {
    return engine::Time::GameTime() - replayStartTime;
}

// The conductor's own value is used so that the delayed clip falls on the frame where the
// performer's warm-up ends; another length would let the two drift apart.
float AudioRecordManager::ConductorWaitTime() const {
    if (const MusicGameManager* conductor = MusicGameManager::Instance())
        return conductor->waitTime;
    engine::Log::Warning("[重放] 没有舞台管理器, 使用默认等待时间");
    return kDefaultWaitTime;
}

}  // namespace KAV

// A new event type needs an entry here, a name in EventTypeName and a case in ExecuteAudioEvent;
// without the last, its events would replay as nothing.
KAV_REGISTER_ENUM(
    KAV::AudioRecordManager::EventType, "AudioRecordManager.EventType",
    {{"PlaceMusicBox", 0}, {"RemoveMusicBox", 1}, {"Mute", 2}, {"UnMute", 3}, {"MuteOthers", 4}});

// Makes the recorder's references, its two durations and its operations reachable by name. The
// strings are what others look up, so renaming a member leaves them as they are. KeepTake stands
// for the button's version of the operation, the same one that keepBtn calls.
KAV_REGISTER(KAV::AudioRecordManager, "AudioRecordManager",
             .Field("recordPanel", &KAV::AudioRecordManager::recordPanel)
                 .Field("countdownPanel", &KAV::AudioRecordManager::countdownPanel)
                 .Field("resultPanel", &KAV::AudioRecordManager::resultPanel)
                 .Field("replayPanel", &KAV::AudioRecordManager::replayPanel)
                 .Field("countdownText", &KAV::AudioRecordManager::countdownText)
                 .Field("timerText", &KAV::AudioRecordManager::timerText)
                 .Field("timerObject", &KAV::AudioRecordManager::timerObject)
                 .Field("startRecordBtn", &KAV::AudioRecordManager::startRecordBtn)
                 .Field("stopRecordBtn", &KAV::AudioRecordManager::stopRecordBtn)
                 .Field("stopReplayBtn", &KAV::AudioRecordManager::stopReplayBtn)
                 .Field("returnBtn", &KAV::AudioRecordManager::returnBtn)
                 .Field("restartBtn", &KAV::AudioRecordManager::restartBtn)
                 .Field("replayBtn", &KAV::AudioRecordManager::replayBtn)
                 .Field("prepareTime", &KAV::AudioRecordManager::prepareTime)
                 .Field("recordTime", &KAV::AudioRecordManager::recordTime)
                 .Field("keepBtn", &KAV::AudioRecordManager::keepBtn)
                 .Operation("StartRecordProcess", &KAV::AudioRecordManager::StartRecordProcess)
                 .Operation("StopRecording", &KAV::AudioRecordManager::StopRecording)
                 .Operation("ReturnToGame", &KAV::AudioRecordManager::ReturnToGame)
                 .Operation("RestartRecord", &KAV::AudioRecordManager::RestartRecord)
                 .Operation("StartReplay", &KAV::AudioRecordManager::StartReplay)
                 .Operation("StopReplay", &KAV::AudioRecordManager::StopReplay)
                 .Operation("KeepTake", &KAV::AudioRecordManager::KeepTakeButton)
                 .Operation("ClearAllCharacters", &KAV::AudioRecordManager::ClearAllCharacters));
