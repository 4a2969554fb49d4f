#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace KAV {

// One set of step sounds in the footstep catalogue: the clips one step picks
// from at random, and how long after the step's event the sound starts.
struct FootstepAudio {
    // The surface tag the set is meant for. Steps take the catalogue's first
    // set whatever the surface, so this only documents the set.
    std::string Tag;
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    // Seconds from the step's event to its sound.
    float Delay = 0.0f;
};

}  // namespace KAV
