#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"

namespace KAV {

// One music object of a stage version: what a performer sings and dances
// while it holds the object, and how the object looks on the stage and on
// its music-box icon. "0" is the empty performer, "20" the dark-mode box.
struct MusicObjectData {
    std::string id;
    std::shared_ptr<engine::Sprite> sprite_normal;               // the performer's look
    std::shared_ptr<engine::Sprite> icon_normal;                 // the icon while free
    std::shared_ptr<engine::Sprite> icon_selected;               // the icon while in use
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;  // the looped clips
    // Treble threshold of a sound-triggered dance; -1 dances once on its own.
    float threshold = 0.0f;
    // Shortest time in seconds between two sound-triggered dances.
    float duration = 0.0f;
    std::vector<std::shared_ptr<engine::AnimationClip>> animationClips;  // the dances
    std::shared_ptr<engine::AnimatorController> animatorController;

    // A uniformly drawn clip or dance; they only choose. An empty array gives
    // none rather than failing, since authored data may leave it empty.
    std::shared_ptr<engine::AudioClip> PlayRandomAudio() const;
    std::shared_ptr<engine::AnimationClip> PlayRandomAnimation() const;

    // The clip or dance at `index`; none outside the array.
    std::shared_ptr<engine::AudioClip> GetAudioClip(int index) const;
    std::shared_ptr<engine::AnimationClip> GetAnimationClip(int index) const;
};

}  // namespace KAV
