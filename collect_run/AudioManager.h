#pragma once

#include <memory>
#include <string>

#include "collect_run/FootstepAudioDataSO.h"
#include "common/Service.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace KAV {

// The application-wide sound service: background music on its own source,
// short effects on throw-away sources, interface clicks, and footsteps drawn
// from the footstep catalogue. Every clip is "Audio/" + its name.
//
// The first one created is the service (AudioManager::Instance()); a later
// one, such as the copy in the main scene when the player returns to it,
// destroys its own object so the music source and the catalogue in use stay
// where they are. The service's object survives scene switches.
class AudioManager : public engine::Component, public Service<AudioManager> {
public:
    // The name PlayClick looks for, and that Init gives an object it makes.
    static constexpr const char* kObjectName = "AudioManager";
    // The resource folder of every clip the service plays.
    static constexpr const char* kAudioFolder = "Audio/";
    // How long an effect's object lives; a longer clip is cut off there.
    static constexpr double kEffectLifetime = 2.0;

    AudioManager() = default;
    // A copy (a template being instantiated) takes the authored catalogue,
    // not the music source or the last footstep.
    AudioManager(const AudioManager& other);

    void OnCreate() override;
    void OnDestroy() override;

    // Gives the service its music source and keeps its object across scene
    // switches. Calling it again keeps the music source it has.
    void Init();
    // Plays "Audio/" + name once on a fresh source that goes 2 s later.
    void PlayEffect(const std::string& name);
    // Plays "Audio/" + name on the music source, from its start.
    void PlayBGM(const std::string& name, bool isLoop);
    // Plays "Audio/" + name on the click source of the object named
    // "AudioManager".
    void PlayClick(const std::string& name);
    // Plays a random clip of the catalogue's first set after the set's delay.
    void PlayFootstepAudio();
    // Clears the music source's clip and enables it: silent until PlayBGM.
    void StartBGM();
    // Disables the music source.
    void StopBGM();

    // Designer setting: the footstep catalogue.
    std::shared_ptr<FootstepAudioDataSO> footstepAudioData;

    // What the last footstep chose.
    int tmp_AudioCount = 0;
    int tmp_AudioIndex = 0;
    std::shared_ptr<engine::AudioClip> tmp_FootstepClip;

    // The music source, added by Init.
    engine::Ref<engine::AudioSource> bgmSource;

private:
    std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name) const;
    engine::AudioSource* MakeThrowAwaySource(const std::string& objectName, double lifetime);
    engine::AudioSource* ClickSource(const std::string& name) const;
    bool IsMusicSource(const engine::AudioSource* source) const;
    const FootstepAudio* FirstFootstepSet() const;
    bool HasMusicSource(const char* operation) const;
};

}  // namespace KAV
