#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerDownHandler.h"
#include "music_stage/AudioRecordManager.h"
#include "music_stage/MusicObjectData.h"

namespace KAV {

// One singing figure of the music stage. Empty ("0") it idles; holding a
// music object it loops one of the object's clips and dances whenever the
// treble of its own voice lies above the object's threshold. Tapping it
// takes the object away again: it sinks, empties and rises.
//
// The scene object carries the animator, the sprite display and the voice;
// its first child is the tip menu.
class Character : public engine::Component, public engine::PointerDownHandler {
public:
    static constexpr int kSpectrumSize = 256;

    // Authored and running state, in the order designers see it.
    std::string characterId;  // identity in recordings; the object's name when empty
    std::string id = "0";     // the held music object; "0" is empty
    float duration = 1.0f;    // idle interval of an empty performer, 0.5..3
    std::shared_ptr<engine::Sprite> selectedSprite;
    const MusicObjectData* musicObjectData = nullptr;
    float sensitivity = 1.0f;
    float threshold = 0.5f;
    // Filled in place every frame: allocated with the performer, never again.
    std::array<float, kSpectrumSize> spectrumData{};
    int highFrequencyRangeStart = 180;
    std::vector<std::shared_ptr<engine::AnimationClip>> animationClips;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> audioSource;  // enabled means audible
    engine::Ref<engine::SpriteDisplay> spriteRenderer;
    float lastPlayTime = 0.0f;
    bool isSelecting = false;
    bool isStart = false;
    engine::Ref<engine::SceneObject> tipMenu;
    // The tip menu's switches, which show whether they are on.
    engine::Ref<engine::Button> muteButton;
    engine::Ref<engine::Button> soloButton;

    // This performer sings and every other one that holds another object
    // is muted: what its solo switch shows.
    bool IsSoloed() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    // A tap on the performer: the same as PushThis.
    void OnPointerDown(const engine::PointerEvent& event) override;

    void Init();
    void UpdateCharacter(std::string newId);
    void UpdateSprite(bool selecting);
    void ShowTipMenu();
    void PlayRandomAnimation();
    void PlayAnimation(const std::shared_ptr<engine::AnimationClip>& clip);
    float CalculateHighFrequencyAverage() const;
    void PlayAudioClip(int clipIndex, bool recordEvent);
    void PlayAudio(std::shared_ptr<engine::AudioClip> clip);
    // PlayAudio for editor-bound controls, which name the clip by its
    // resource path.
    void PlayAudioResource(std::string clipPath);
    void StopAudio();
    void ResetAudioSetting();
    void Mute();
    void MuteCancel();
    void MuteToggle();
    void MuteOtherToggle();
    void PushThis();
    engine::Task FadeInOut(bool isSelected);

private:
    // The controller swap of an assignment: the look at once, the controller,
    // dances and clip after the conductor's warm-up.
    engine::Task SwapController(AudioRecordManager::EventRef placement);
    void IdleRule();
    void SoundRule();
    void ReadSpectrum();
    void StartVoice();
    void RejoinBeat();
    void TakePlaceInTheMix();
    void ShowControlStates();
    void ShowLook(const std::shared_ptr<engine::Sprite>& sprite);
    AudioRecordManager::EventRef ReportToRecorder(const std::string& musicBoxId,
                                                  AudioRecordManager::EventType eventType);
    const MusicObjectData* EntryFor(const std::string& forId) const;
    float Now() const;
};

}  // namespace KAV
