#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KAV {

// A sound for a piece of scenery: CollisionHandler plays it when something
// comes into the scenery's volume.
class AudioCenter : public engine::Component {
public:
    void OnStart() override;

    // Plays `triggerSound` once; a new call starts it again.
    void PlaySound();

    std::shared_ptr<engine::AudioClip> triggerSound;

private:
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace KAV
