/*
 * Plays a sound for the character's steps by watching the controller's step counter. OnLateUpdate
 * notices a change in the count and passes the surface tag to PlayStep, which picks a clip from
 * AudioManager's footstep sets and plays it on the next voice in turn.
 */
#include "collect_run/SurfaceFootsteps.h"

#include "collect_run/AudioManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void SurfaceFootsteps::OnStart() {
    controller_ = GetComponent<engine::CharacterController>();
    for (auto& voice : voices_) {
        voice = Object().AddComponent<engine::AudioSource>();
        voice->SetVolume(volume);
    }
    // Starting from the current count keeps steps taken earlier from sounding now.
    if (controller_)
        stepsSeen_ = controller_->FootstepCount();
}

// After the controller's update, which takes the steps.
void SurfaceFootsteps::OnLateUpdate() {
    if (!controller_)
        return;
    const int steps = controller_->FootstepCount();
    // Only a change matters, so several steps within one frame give a single sound.
    if (steps == stepsSeen_)
        return;
    stepsSeen_ = steps;
    PlayStep(controller_->LastFootstepTag());
}

void SurfaceFootsteps::PlayStep(const std::string& surface) {
    const AudioManager* sound = AudioManager::Instance();
    if (!sound || !sound->footstepAudioData || sound->footstepAudioData->FootstepAudios.empty())
        return;
    const std::vector<FootstepAudio>& sets = sound->footstepAudioData->FootstepAudios;
    // The first set stands in when no tag matches the surface; among equal tags the first match
    // wins.
    const FootstepAudio* set = &sets.front();
    for (const FootstepAudio& candidate : sets)
        if (candidate.Tag == surface) {
            set = &candidate;
            break;
        }
    if (set->Clips.empty())
        return;
    const int pick = GetEngine().Rng().RangeInt(0, static_cast<int>(set->Clips.size()));
    const std::shared_ptr<engine::AudioClip>& clip = set->Clips[static_cast<std::size_t>(pick)];
    engine::Ref<engine::AudioSource>& voice = voices_[nextVoice_];
    // Taking the voices in rotation lets a step ring out while the following ones start on other
    // voices.
    nextVoice_ = (nextVoice_ + 1) % voices_.size();
    if (!clip || !voice)
        return;
    voice->SetClip(clip);
    voice->PlayDelayed(set->Delay > 0.0f ? set->Delay : 0.0);
    // Counts only steps that reached a voice, not those dropped by the returns above.
    ++stepsPlayed_;
}

KAV_REGISTER(SurfaceFootsteps, "SurfaceFootsteps", .Field("volume", &SurfaceFootsteps::volume));

}  // namespace KAV
