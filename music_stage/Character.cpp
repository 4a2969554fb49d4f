#include "music_stage/Character.h"

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/render/Camera.h"
#include "music_stage/AudioRecordManager.h"
#include "music_stage/BeatManager.h"
#include "music_stage/DragHandler.h"
#include "music_stage/MusicGameManager.h"

namespace KAV {

namespace {

constexpr const char* kEmptyId = "0";
constexpr float kSinkTime = 0.3f;
constexpr float kRiseTime = 0.2f;
constexpr float kSinkDepth = 5.0f;
constexpr float kRestHeightJitter = 0.5f;
constexpr float kLowestRest = 0.0f;
constexpr float kHighestRest = 1.5f;
constexpr float kShortestIdle = 0.5f;
constexpr float kLongestIdle = 3.0f;
constexpr float kAutoDanceThreshold = -1.0f;
// How far the outermost performers lean to their side of the mix: enough to
// place them, not so much that a headphone ear falls silent.
constexpr float kStageWidthInMix = 0.6f;

const MusicObjectDataSO* SelectedVersion() {
    MusicGameManager* conductor = MusicGameManager::Instance();
    return conductor ? conductor->MusicObjectData.get() : nullptr;
}

float WarmUpTime() {
    MusicGameManager* conductor = MusicGameManager::Instance();
    return conductor ? conductor->waitTime : 0.0f;
}

}  // namespace

// ---- creation and initialisation ------------------------------------------

void Character::OnCreate() {
    animator = GetComponent<engine::Animator>();
    spriteRenderer = GetComponent<engine::SpriteDisplay>();
    audioSource = GetComponent<engine::AudioSource>();
    tipMenu = Object().Child(0);
    if (characterId.empty())
        characterId = Object().Name();
}

void Character::OnStart() {
    // By then the conductor has picked the version, before its own first frame.
    Invoke("Init", 0.2, [this] { Init(); });
}

void Character::Init() {
    const MusicObjectDataSO* version = SelectedVersion();
    if (!version) {
        engine::Log::Error("Character " + characterId + ": 舞台没有选定的版本");
        return;
    }
    selectedSprite = version->sprite_selected;
    if (const MusicObjectData* entry = version->GetMusicObjectData(id))
        ShowLook(entry->sprite_normal);
    TakePlaceInTheMix();
    UpdateCharacter(id);
}

void Character::TakePlaceInTheMix() {
    // The voice comes from where the performer stands on the screen: the
    // left end of the row from the left, the right end from the right.
    const engine::Camera* camera = engine::Camera::Main();
    if (!audioSource || !camera || engine::Screen::Width() <= 0)
        return;
    const float x = camera->WorldToScreen(Object().Position()).x;
    const float across = 2.0f * x / static_cast<float>(engine::Screen::Width()) - 1.0f;
    audioSource->SetPan(std::clamp(across, -1.0f, 1.0f) * kStageWidthInMix);
}

// ---- assignment -----------------------------------------------------------

void Character::UpdateCharacter(std::string newId) {
    AudioRecordManager::EventRef placement;
    if (newId != kEmptyId)
        placement = ReportToRecorder(newId, AudioRecordManager::EventType::PlaceMusicBox);
    else
        ReportToRecorder(id, AudioRecordManager::EventType::RemoveMusicBox);
    isSelecting = false;
    isStart = false;
    id = std::move(newId);
    musicObjectData = EntryFor(id);
    if (!musicObjectData)
        engine::Log::Warning("Character " + characterId + ": 版本中没有音乐对象 " + id);
    MuteCancel();
    // Earlier swaps keep running: each one wakes on the id held by then.
    StartTask(SwapController(placement));
    ResetAudioSetting();
}

engine::Task Character::SwapController(AudioRecordManager::EventRef placement) {
    if (id == kEmptyId) {
        threshold = 0.0f;
        if (animator)
            animator->SetController(nullptr);
        if (const MusicObjectData* empty = EntryFor(kEmptyId)) {
            ShowLook(empty->sprite_normal);
            // An empty performer dances the idle dances of "0", never those of
            // the object it held: the idle controller has no states for them.
            animationClips = empty->animationClips;
        }
        co_return;
    }
    if (musicObjectData)
        threshold = musicObjectData->threshold;
    if (animator)
        animator->SetController(nullptr);
    if (musicObjectData)
        ShowLook(musicObjectData->sprite_normal);
    co_await engine::WaitGameSeconds(WarmUpTime());

    // From here on the performer's id at this moment counts, not the one
    // this swap was started for.
    const MusicObjectData* current = EntryFor(id);
    if (animator)
        animator->SetController(current ? current->animatorController : nullptr);
    if (current)
        animationClips = current->animationClips;
    else
        animationClips.clear();
    if (id == kEmptyId || !musicObjectData || musicObjectData->audioClips.empty())
        co_return;
    const int count = static_cast<int>(musicObjectData->audioClips.size());
    const int drawn = engine::Random::Range(0, count);
    std::shared_ptr<engine::AudioClip> clip = musicObjectData->GetAudioClip(drawn);
    if (!clip || !audioSource)
        co_return;
    // The placement was reported before this draw; the take learns the loop
    // now, so that its replay plays what the player heard.
    if (AudioRecordManager* recorder = AudioRecordManager::Instance())
        recorder->SetDrawnClip(placement, characterId, drawn);
    audioSource->SetClip(std::move(clip));
    audioSource->SetLoop(true);
    StartVoice();
}

// ---- every frame ----------------------------------------------------------

void Character::OnUpdate() {
    ShowTipMenu();
    ShowControlStates();
    const bool idleDanceDue = Now() - lastPlayTime >= duration && !isSelecting && animator &&
                              animator->controller && id == kEmptyId;
    if (idleDanceDue) {
        IdleRule();
        return;
    }
    SoundRule();
}

void Character::ShowTipMenu() {
    const bool holdsObject = id != kEmptyId;
    if (tipMenu && tipMenu->ActiveSelf() != holdsObject)
        tipMenu->SetActive(holdsObject);
}

void Character::ShowControlStates() {
    if (muteButton)
        muteButton->SetShownOn(audioSource && !audioSource->Enabled());
    if (soloButton)
        soloButton->SetShownOn(IsSoloed());
}

bool Character::IsSoloed() const {
    if (id == kEmptyId || !audioSource || !audioSource->Enabled())
        return false;
    const MusicGameManager* conductor = MusicGameManager::Instance();
    if (!conductor)
        return false;
    bool othersThere = false;
    for (const engine::Ref<Character>& other : conductor->characters) {
        if (!other || other.Get() == this || other->id == kEmptyId || other->id == id)
            continue;
        if (other->audioSource && other->audioSource->Enabled())
            return false;
        othersThere = true;
    }
    return othersThere;
}

void Character::IdleRule() {
    PlayRandomAnimation();
    lastPlayTime = Now();
    duration = engine::Random::Range(kShortestIdle, kLongestIdle);
}

void Character::SoundRule() {
    if (isSelecting || !animator || !animator->controller || id == kEmptyId)
        return;
    // musicObjectData is the version's entry for id: both change together.
    const float interval = musicObjectData ? musicObjectData->duration : 0.0f;
    const bool autoDanceDue = threshold == kAutoDanceThreshold && !isStart;
    const bool soundDanceAllowed = Now() - lastPlayTime >= interval && !isStart;
    // The spectrum read is the costly part of a performer's frame; when no
    // dance can start this frame, whatever the level, it is left out.
    if (!autoDanceDue && !soundDanceAllowed)
        return;
    ReadSpectrum();
    const float level = CalculateHighFrequencyAverage();
    if (autoDanceDue) {
        isStart = true;
        PlayRandomAnimation();
        return;
    }
    if (level * sensitivity > threshold && soundDanceAllowed) {
        PlayRandomAnimation();
        lastPlayTime = Now();
    }
}

void Character::ReadSpectrum() {
    if (audioSource)
        audioSource->GetSpectrumData(spectrumData.data(), kSpectrumSize, 0,
                                     engine::FftWindow::BlackmanHarris);
    else
        spectrumData.fill(0.0f);
}

float Character::CalculateHighFrequencyAverage() const {
    const int start = std::clamp(highFrequencyRangeStart, 0, kSpectrumSize);
    const int count = kSpectrumSize - start;
    // An empty band has no level: not a number, so no threshold is ever passed.
    if (count == 0)
        return std::numeric_limits<float>::quiet_NaN();
    float sum = 0.0f;
    for (int i = start; i < kSpectrumSize; ++i)
        sum += spectrumData[static_cast<std::size_t>(i)];
    return sum / static_cast<float>(count);
}

// ---- dances ---------------------------------------------------------------

void Character::PlayRandomAnimation() {
    if (animationClips.empty())
        return;
    const int index = engine::Random::Range(0, static_cast<int>(animationClips.size()));
    PlayAnimation(animationClips[static_cast<std::size_t>(index)]);
}

void Character::PlayAnimation(const std::shared_ptr<engine::AnimationClip>& clip) {
    // Without a controller (warming up, hovered, just emptied) there is no
    // state to play: the performer stands still rather than filling the log.
    if (clip && animator && animator->controller)
        animator->Play(clip->name);
}

// ---- hover look -----------------------------------------------------------

void Character::UpdateSprite(bool selecting) {
    engine::Log::Info(std::string("UpdateSprite: ") + (selecting ? "True" : "False"));
    isSelecting = selecting;
    const MusicObjectData* empty = EntryFor(kEmptyId);
    if (animator)
        animator->SetController(selecting || !empty ? nullptr : empty->animatorController);
    if (selecting) {
        ShowLook(selectedSprite);
    } else if (const MusicObjectData* entry = EntryFor(id)) {
        ShowLook(entry->sprite_normal);
    }
}

// ---- mute and solo --------------------------------------------------------

void Character::Mute() {
    const bool audible = audioSource && audioSource->Enabled();
    if (audible)
        ReportToRecorder(id, AudioRecordManager::EventType::Mute);
    if (audioSource)
        audioSource->SetEnabled(false);
    if (animator)
        animator->SetEnabled(false);
}

void Character::MuteCancel() {
    const bool silent = audioSource && !audioSource->Enabled();
    if (silent)
        ReportToRecorder(id, AudioRecordManager::EventType::UnMute);
    if (audioSource)
        audioSource->SetEnabled(true);
    if (animator)
        animator->SetEnabled(true);
    if (silent)
        RejoinBeat();
}

void Character::MuteToggle() {
    if (audioSource && audioSource->Enabled())
        Mute();
    else
        MuteCancel();
}

void Character::MuteOtherToggle() {
    ReportToRecorder(id, AudioRecordManager::EventType::MuteOthers);
    const std::vector<Character*> performers = GetEngine().FindComponents<Character>();
    const auto skipped = [this](const Character* other) {
        return other->id == kEmptyId || other->id == id || !other->audioSource;
    };
    for (Character* p : performers) {
        if (skipped(p))
            continue;
        if (p->audioSource->Enabled()) {
            p->MuteToggle();
            continue;
        }
        // P is muted: un-mute the others, unless one of them is still audible.
        for (Character* q : performers) {
            if (skipped(q))
                continue;
            if (q->audioSource->Enabled())
                return;
            q->MuteToggle();
        }
    }
}

// ---- removal --------------------------------------------------------------

void Character::OnPointerDown(const engine::PointerEvent&) {
    PushThis();
}

void Character::PushThis() {
    if (id == kEmptyId)
        return;
    for (DragHandler* icon : GetEngine().FindComponents<DragHandler>()) {
        if (icon->id != id)
            continue;
        icon->isSelected = false;
        StartTask(FadeInOut(false));
    }
}

engine::Task Character::FadeInOut(bool) {
    const glm::vec3 start = Object().Position();
    const glm::vec3 low = start - glm::vec3(0.0f, kSinkDepth, 0.0f);

    float elapsed = 0.0f;
    while (elapsed < kSinkTime) {
        Object().SetPosition(glm::mix(start, low, std::clamp(elapsed / kSinkTime, 0.0f, 1.0f)));
        elapsed += engine::Time::Delta();
        co_await engine::NextFrame();
    }

    elapsed = 0.0f;
    UpdateCharacter(kEmptyId);

    while (elapsed < kRiseTime) {
        Object().SetPosition(glm::mix(low, start, std::clamp(elapsed / kRiseTime, 0.0f, 1.0f)));
        elapsed += engine::Time::Delta();
        co_await engine::NextFrame();
    }

    const float jitter = engine::Random::Range(-kRestHeightJitter, kRestHeightJitter);
    const float height = std::clamp(start.y + jitter, kLowestRest, kHighestRest);
    Object().SetPosition(glm::vec3(start.x, height, start.z));
}

// ---- sound operations -----------------------------------------------------

void Character::PlayAudioClip(int clipIndex, bool recordEvent) {
    if (!audioSource || clipIndex < 0 || !musicObjectData)
        return;
    std::shared_ptr<engine::AudioClip> clip = musicObjectData->GetAudioClip(clipIndex);
    if (!clip)
        return;
    if (audioSource->IsPlaying())
        audioSource->Stop();
    audioSource->SetClip(std::move(clip));
    audioSource->SetLoop(true);
    StartVoice();
    if (recordEvent)
        ReportToRecorder(id, AudioRecordManager::EventType::PlaceMusicBox);
}

void Character::PlayAudio(std::shared_ptr<engine::AudioClip> clip) {
    if (!audioSource || audioSource->Clip())
        return;
    engine::Log::Info("播放");
    audioSource->SetClip(std::move(clip));
    StartVoice();
    audioSource->SetLoop(true);
}

void Character::PlayAudioResource(std::string clipPath) {
    std::shared_ptr<engine::AudioClip> clip = engine::Resources::Load<engine::AudioClip>(clipPath);
    if (!clip) {
        engine::Log::Warning("Character " + characterId + ": 找不到音频 " + clipPath);
        return;
    }
    PlayAudio(std::move(clip));
}

void Character::StopAudio() {
    if (!audioSource || !audioSource->IsPlaying())
        return;
    audioSource->Stop();
    ReportToRecorder(id, AudioRecordManager::EventType::RemoveMusicBox);
}

void Character::ResetAudioSetting() {
    if (!audioSource)
        return;
    audioSource->SetClip(nullptr);
    audioSource->SetLoop(false);
    audioSource->Stop();
}

// ---- helpers --------------------------------------------------------------

void Character::StartVoice() {
    // A voice muted in the meantime keeps its clip and waits for its un-mute
    // or the next beat instead of refusing the start.
    if (!audioSource || !audioSource->IsActiveAndEnabled() || !audioSource->Clip())
        return;
    audioSource->Play();
    // Entering on the stage's beat grid keeps a new voice in time with the
    // ones already singing until the next beat restarts them all.
    if (BeatManager* beat = GetEngine().FindComponent<BeatManager>())
        beat->AlignToBeat(*audioSource);
}

void Character::RejoinBeat() {
    // A disabled voice held its position while the others went on; picking
    // up from there would sing up to a bar out of step. It comes back where
    // the beat grid is now, as a newly started voice does.
    if (!audioSource || !audioSource->IsPlaying())
        return;
    if (BeatManager* beat = GetEngine().FindComponent<BeatManager>())
        beat->AlignToBeat(*audioSource);
}

void Character::ShowLook(const std::shared_ptr<engine::Sprite>& sprite) {
    if (spriteRenderer)
        spriteRenderer->sprite = sprite;
}

AudioRecordManager::EventRef Character::ReportToRecorder(const std::string& musicBoxId,
                                                         AudioRecordManager::EventType eventType) {
    if (AudioRecordManager* recorder = AudioRecordManager::Instance())
        return recorder->RecordEvent(characterId, musicBoxId, eventType);
    return {};
}

const MusicObjectData* Character::EntryFor(const std::string& forId) const {
    const MusicObjectDataSO* version = SelectedVersion();
    return version ? version->GetMusicObjectData(forId) : nullptr;
}

float Character::Now() const {
    return static_cast<float>(engine::Time::GameTime());
}

}  // namespace KAV

KAV_REGISTER(KAV::Character, "Character",
             .Field("characterId", &KAV::Character::characterId)
                 .Field("id", &KAV::Character::id)
                 .Field("duration", &KAV::Character::duration)
                 .Field("sensitivity", &KAV::Character::sensitivity)
                 .Field("threshold", &KAV::Character::threshold)
                 .Field("muteButton", &KAV::Character::muteButton)
                 .Field("soloButton", &KAV::Character::soloButton)
                 .Operation("UpdateCharacter", &KAV::Character::UpdateCharacter)
                 .Operation("PlayAudio", &KAV::Character::PlayAudioResource)
                 .Operation("StopAudio", &KAV::Character::StopAudio)
                 .Operation("Mute", &KAV::Character::Mute)
                 .Operation("MuteCancel", &KAV::Character::MuteCancel)
                 .Operation("MuteToggle", &KAV::Character::MuteToggle)
                 .Operation("MuteOtherToggle", &KAV::Character::MuteOtherToggle)
                 .Operation("PushThis", &KAV::Character::PushThis));
