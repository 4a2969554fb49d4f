#pragma once

#include <memory>
#include <vector>

#include "collect_run/FootstepAudio.h"
#include "engine/core/Resources.h"
#include "engine/data/Template.h"

namespace KAV {

// The footstep catalogue, a data asset designers author: the step sound sets
// that AudioManager::PlayFootstepAudio draws from.
struct FootstepAudioDataSO : engine::Asset {
    // A template for a source that plays steps. Nothing reads it: steps play
    // on sources the sound service makes itself. Kept so catalogues may name
    // one.
    std::shared_ptr<engine::Template> audioSource;
    std::vector<FootstepAudio> FootstepAudios;
};

}  // namespace KAV
