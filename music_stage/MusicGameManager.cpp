/*
 * Sets up and runs the stage around one registered instance. Creation gathers the performers and
 * icons; start picks the version, then hands it to the interface and initialises the icons. Each
 * frame the instance shows the pause and mute states on their buttons and turns the decoration
 * according to what the performers' audio sources are doing. The public controls loop over the
 * same performer list and skip references that have gone empty.
 */
#include "music_stage/MusicGameManager.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "music_stage/Character.h"
#include "music_stage/DragHandler.h"
#include "music_stage/UITrigger.h"

namespace KAV {

namespace {

constexpr std::size_t kSpecialComboSize = 3;

// Wraps the raw pointers in Refs, so users of the list can test whether a component is still there
// before touching it.
template <class T>
std::vector<engine::Ref<T>> ActiveOfType(const engine::Engine& engine) {
    std::vector<engine::Ref<T>> found;
    for (T* component : engine.FindComponents<T>())
        found.emplace_back(component);
    return found;
}

}  // namespace

// The lists are filled here, ahead of OnStart, which walks dragHandlers to initialise the icons.
void MusicGameManager::OnCreate() {
    Register(ServiceScope::Scene);
    characters = ActiveOfType<Character>(GetEngine());
    dragHandlers = ActiveOfType<DragHandler>(GetEngine());
}

void MusicGameManager::OnDestroy() {
    Unregister();
}

void MusicGameManager::OnStart() {
    // A duplicate that is on its way out must not set up the stage a second time.
    if (Instance() != this)
        return;
    // The version has to be chosen first: the trigger is handed MusicObjectData, which is still
    // null before this call and stays null when no usable version exists.
    SelectVersion();
    if (UITrigger* trigger = UITrigger::Instance())
        trigger->UpdateUISprites(MusicObjectData.get());
    for (engine::Ref<DragHandler>& icon : dragHandlers)
        if (icon)
            icon->Init();
}

// With three versions, a stored 5 or -1 falls back to 0 with a warning, and a missing key reads as
// 0 without one. With no versions at all, index 0 is out of range too, so the lookup gives null
// and the error is logged. The stored number itself is not corrected.
void MusicGameManager::SelectVersion() {
    const int stored = GetEngine().Prefs().GetInt(kSelectedVersionKey, 0);
    int index = stored;
    if (index < 0 || static_cast<std::size_t>(index) >= MusicObjectDatas.size()) {
        index = 0;
        engine::Log::Warning("[MusicGameManager] 版本 " + std::to_string(stored) +
                             " 不存在，使用版本 0");
    }
    MusicObjectData = GetMusicObjectData(index);
    if (!MusicObjectData)
        engine::Log::Error("[MusicGameManager] 舞台没有可用的版本");
}

void MusicGameManager::OnUpdate() {
    if (Instance() != this)
        return;
    // Done before the early return below, so the buttons stay current on a stage without a
    // decoration.
    ShowControlStates();
    if (!rotateTf || !RecordTurnsNow())
        return;
    // Game time, so the decoration stands still while the stage is paused.
    rotateTf->RotateLocal(glm::vec3(0.0f, 0.0f, -(rotationSpeed * engine::Time::Delta())));
}

void MusicGameManager::ShowControlStates() {
    if (pauseButton)
        pauseButton->SetShownOn(isPaused);
    if (muteAllButton)
        muteAllButton->SetShownOn(isMute);
}

// Delays each change of the sounding state by the cue delay. With a delay of 0.2 s and sound
// starting at clock 10.0, turning_ stays false until the clock reaches 10.2. A change back within
// that time restarts the wait, so a shorter burst never moves the record. Call it regularly, since
// a change is timed from the call that notices it.
bool MusicGameManager::RecordTurnsNow() {
    const bool sounding = !isMute && AnyPerformerSounding();
    // Without an audio system both clock and delay are 0, so the test below passes at once and the
    // record follows the state directly.
    const engine::AudioSystem* audio = GetEngine().Module<engine::AudioSystem>();
    const double clock = audio ? audio->OutputTime() : 0.0;
    if (sounding != soundingNow_) {
        soundingNow_ = sounding;
        soundChangedAt_ = clock;
    }
    const double delay = audio ? audio->CueDelay() : 0.0;
    // The record follows the sound as it is heard, not as it is mixed.
    if (clock - soundChangedAt_ >= delay)
        turning_ = soundingNow_;
    return turning_;
}

// Performers with id "0" hold no music object and are passed over. The test is whether the audio
// source is enabled, not whether it is playing.
bool MusicGameManager::AnyPerformerSounding() const {
    for (const engine::Ref<Character>& performer : characters) {
        if (!performer || performer->id == "0")
            continue;
        // Still warming up counts: the object is placed, its sound is coming.
        if (performer->audioSource && performer->audioSource->Enabled())
            return true;
    }
    return false;
}

void MusicGameManager::DarkMode() {
    if (background)
        background->sprite = darkBg;
}

// Switches the time scale, the flag and the performers' audio sources together; the sources are
// paused explicitly as well as the game clock.
void MusicGameManager::TogglePause() {
    if (isPaused) {
        engine::Time::SetScale(1.0);
        isPaused = false;
        for (engine::Ref<Character>& performer : characters)
            if (performer && performer->audioSource)
                performer->audioSource->UnPause();
    } else {
        engine::Time::SetScale(0.0);
        isPaused = true;
        for (engine::Ref<Character>& performer : characters)
            if (performer && performer->audioSource)
                performer->audioSource->Pause();
    }
}

// Stops game time and sets the flag but, unlike TogglePause, does not touch the audio sources.
void MusicGameManager::PauseGame() {
    engine::Time::SetScale(0.0);
    isPaused = true;
}

void MusicGameManager::ResumeGame() {
    engine::Time::SetScale(1.0);
    isPaused = false;
}

// Performers may have been muted one by one, so each is first put through MuteCancel and the
// stage-wide state is applied from there.
void MusicGameManager::MuteAll() {
    for (engine::Ref<Character>& performer : characters) {
        if (!performer)
            continue;
        performer->MuteCancel();
        if (isMute)
            performer->MuteCancel();
        else
            performer->Mute();
    }
    // Flipped after the loop, because every performer must be handled according to the same old
    // value.
    isMute = !isMute;
}

void MusicGameManager::PushAll() {
    for (engine::Ref<Character>& performer : characters)
        if (performer)
            performer->PushThis();
}

// An index outside the list gives null, which SelectVersion relies on to detect a stage with no
// versions.
std::shared_ptr<MusicObjectDataSO> MusicGameManager::GetMusicObjectData(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= MusicObjectDatas.size())
        return nullptr;
    return MusicObjectDatas[static_cast<std::size_t>(index)];
}

// Starts only voices that are silent but able to play; those already playing keep their position.
void MusicGameManager::SyncAudioPlayback() {
    for (engine::Ref<engine::SceneObject>& performer : activeCharacters) {
        if (!performer)
            continue;
        engine::AudioSource* voice = performer->GetComponent<engine::AudioSource>();
        // A muted or clip-less voice has nothing to start.
        if (voice && !voice->IsPlaying() && voice->IsActiveAndEnabled() && voice->Clip())
            voice->Play();
    }
}

bool MusicGameManager::HasSpecialCombo() const {
    return activeCharacters.size() > kSpecialComboSize;
}

void MusicGameManager::CheckSpecialCombo() {
    if (HasSpecialCombo())
        PlaySpecialVideo();
}

void MusicGameManager::PlaySpecialVideo() {
    engine::Log::Info("Playing special video for special combo!");
}

}  // namespace KAV

// The quoted names are separate from the C++ ones, so renaming a member leaves them as they are.
// State the class sets itself, such as isMute, characters and MusicObjectData, is not listed.
KAV_REGISTER(KAV::MusicGameManager, "MusicGameManager",
             .Field("MusicObjectDatas", &KAV::MusicGameManager::MusicObjectDatas)
                 .Field("rotateTf", &KAV::MusicGameManager::rotateTf)
                 .Field("background", &KAV::MusicGameManager::background)
                 .Field("darkBg", &KAV::MusicGameManager::darkBg)
                 .Field("waitTime", &KAV::MusicGameManager::waitTime)
                 .Field("activeCharacters", &KAV::MusicGameManager::activeCharacters)
                 .Field("rotationSpeed", &KAV::MusicGameManager::rotationSpeed)
                 .Field("pauseButton", &KAV::MusicGameManager::pauseButton)
                 .Field("muteAllButton", &KAV::MusicGameManager::muteAllButton)
                 .Operation("DarkMode", &KAV::MusicGameManager::DarkMode)
                 .Operation("TogglePause", &KAV::MusicGameManager::TogglePause)
                 .Operation("PauseGame", &KAV::MusicGameManager::PauseGame)
                 .Operation("ResumeGame", &KAV::MusicGameManager::ResumeGame)
                 .Operation("MuteAll", &KAV::MusicGameManager::MuteAll)
                 .Operation("PushAll", &KAV::MusicGameManager::PushAll)
                 .Operation("SyncAudioPlayback", &KAV::MusicGameManager::SyncAudioPlayback)
                 .Operation("CheckSpecialCombo", &KAV::MusicGameManager::CheckSpecialCombo));
