#pragma once

#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/character/CharacterController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KAV {

// The character's footsteps, by surface: each step the controller takes
// plays a random clip of the sound service's footstep set whose Tag is the
// surface's tag (the first set when none is), after that set's delay.
//
// The steps play on a few sources of the character's own, taken in turn, so
// that walking makes no objects: the sound service's own footstep makes one
// for every step.
class SurfaceFootsteps : public engine::Component {
public:
    static constexpr std::size_t kVoices = 4;

    void OnStart() override;
    void OnLateUpdate() override;

    float volume = 0.6f;

    int StepsPlayed() const { return stepsPlayed_; }

private:
    void PlayStep(const std::string& surface);

    engine::Ref<engine::CharacterController> controller_;
    std::array<engine::Ref<engine::AudioSource>, kVoices> voices_{};
    std::size_t nextVoice_ = 0;
    int stepsSeen_ = 0;
    int stepsPlayed_ = 0;
};

}  // namespace KAV
