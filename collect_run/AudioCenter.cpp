#include "collect_run/AudioCenter.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

void AudioCenter::OnStart() {
    audioSource = Object().AddComponent<engine::AudioSource>();
}

void AudioCenter::PlaySound() {
    if (!triggerSound || !audioSource)
        return;
    audioSource->SetClip(triggerSound);
    audioSource->Play();
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(AudioCenter, "AudioCenter",
    .Field("triggerSound", &AudioCenter::triggerSound)
    .Operation("PlaySound", &AudioCenter::PlaySound));
// clang-format on

}  // namespace KAV
