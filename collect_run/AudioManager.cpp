#include "collect_run/AudioManager.h"

#include <cmath>

#include "engine/audio/AudioFormat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace KAV {

using engine::AudioClip;
using engine::AudioSource;
using engine::Log;
using engine::SceneObject;

namespace {
// Seconds before a step sounds, in whole output frames as the mixer starts
// it, so that delay plus clip length is exactly when the sound ends (a float
// 0.1 is a little more than 0.1 s). Authored delays are finite, but one set
// from code may not be, and a NaN lifetime would keep the step's object
// forever.
double StartDelay(const FootstepAudio& set) {
    if (!std::isfinite(set.Delay) || set.Delay <= 0.0f)
        return 0.0;
    constexpr double kRate = engine::AudioFormat::kSampleRate;
    return std::round(static_cast<double>(set.Delay) * kRate) / kRate;
}
}  // namespace

AudioManager::AudioManager(const AudioManager& other)
    : Component(other), footstepAudioData(other.footstepAudioData) {}

void AudioManager::OnCreate() {
    Register(ServiceScope::Application);
}

void AudioManager::OnDestroy() {
    Unregister();
}

void AudioManager::Init() {
    SceneObject* musicHolder = &Object();
    if (!HasInstance()) {
        // Its creation hook registers the new component as the service.
        musicHolder = GetEngine().CreateObject(kObjectName);
        musicHolder->AddComponent<AudioManager>();
    }
    // A second Init would leave a second music source behind, still playing.
    if (!bgmSource)
        bgmSource = musicHolder->AddComponent<AudioSource>();
    // The music source must outlive the scene too, wherever it went.
    musicHolder->KeepAcrossScenes();
    Object().KeepAcrossScenes();
}

void AudioManager::PlayEffect(const std::string& name) {
    AudioSource* source = MakeThrowAwaySource("Effect " + name, kEffectLifetime);
    std::shared_ptr<AudioClip> clip = LoadClip(name);
    source->SetClip(clip);
    if (clip)
        source->Play();
}

void AudioManager::PlayBGM(const std::string& name, bool isLoop) {
    if (!HasMusicSource("PlayBGM"))
        return;
    std::shared_ptr<AudioClip> clip = LoadClip(name);
    bgmSource->SetClip(clip);
    bgmSource->SetLoop(isLoop);
    if (clip)
        bgmSource->Play();
}

void AudioManager::PlayClick(const std::string& name) {
    std::shared_ptr<AudioClip> clip = LoadClip(name);
    AudioSource* source = ClickSource(name);
    if (!source)
        return;
    source->SetClip(clip);
    if (clip)
        source->Play();
}

void AudioManager::PlayFootstepAudio() {
    const FootstepAudio* set = FirstFootstepSet();
    if (!set)
        return;
    tmp_AudioCount = static_cast<int>(set->Clips.size());
    tmp_AudioIndex = GetEngine().Rng().RangeInt(0, tmp_AudioCount);
    tmp_FootstepClip = set->Clips[static_cast<std::size_t>(tmp_AudioIndex)];
    if (!tmp_FootstepClip) {
        Log::Warning("AudioManager: footstep clip " + std::to_string(tmp_AudioIndex) +
                     " of set \"" + set->Tag + "\" is none; no footstep plays");
        return;
    }
    const double delay = StartDelay(*set);
    AudioSource* source = MakeThrowAwaySource("Footstep " + tmp_FootstepClip->Name(),
                                              delay + tmp_FootstepClip->Length());
    source->SetClip(tmp_FootstepClip);
    source->PlayDelayed(delay);
}

void AudioManager::StartBGM() {
    if (!HasMusicSource("StartBGM"))
        return;
    bgmSource->SetClip(nullptr);
    bgmSource->SetEnabled(true);
}

void AudioManager::StopBGM() {
    if (!HasMusicSource("StopBGM"))
        return;
    bgmSource->SetEnabled(false);
}

std::shared_ptr<AudioClip> AudioManager::LoadClip(const std::string& name) const {
    const std::string path = kAudioFolder + name;
    std::shared_ptr<AudioClip> clip = engine::Resources::Load<AudioClip>(path);
    if (!clip)
        Log::Warning("AudioManager: no clip \"" + path + "\"; it plays silence");
    return clip;
}

// A source on an object of its own in the active scene, removed after
// `lifetime` seconds of game time, so any number can sound at once.
AudioSource* AudioManager::MakeThrowAwaySource(const std::string& objectName, double lifetime) {
    SceneObject* holder = GetEngine().CreateObject(objectName);
    auto* source = holder->AddComponent<AudioSource>();
    GetEngine().Destroy(holder, lifetime);
    return source;
}

// The first source on the object named "AudioManager" that is not the music
// source; one is added when there is none, so a click never takes the
// music's place.
AudioSource* AudioManager::ClickSource(const std::string& name) const {
    SceneObject* holder = GetEngine().Find(kObjectName);
    if (!holder) {
        Log::Warning(std::string("AudioManager: no active object named \"") + kObjectName +
                     "\" to play the click \"" + name + "\" on");
        return nullptr;
    }
    for (AudioSource* source : holder->GetComponents<AudioSource>())
        if (!IsMusicSource(source))
            return source;
    return holder->AddComponent<AudioSource>();
}

bool AudioManager::IsMusicSource(const AudioSource* source) const {
    if (bgmSource.Get() == source)
        return true;
    const AudioManager* service = Instance();
    return service && service->bgmSource.Get() == source;
}

const FootstepAudio* AudioManager::FirstFootstepSet() const {
    if (!footstepAudioData) {
        Log::Warning("AudioManager: no footstep catalogue (footstepAudioData); no footstep plays");
        return nullptr;
    }
    if (footstepAudioData->FootstepAudios.empty()) {
        Log::Warning("AudioManager: the footstep catalogue \"" + footstepAudioData->ResourcePath() +
                     "\" has no set; no footstep plays");
        return nullptr;
    }
    const FootstepAudio& set = footstepAudioData->FootstepAudios.front();
    if (set.Clips.empty()) {
        Log::Warning("AudioManager: the first footstep set (\"" + set.Tag + "\") of \"" +
                     footstepAudioData->ResourcePath() + "\" has no clip; no footstep plays");
        return nullptr;
    }
    return &set;
}

bool AudioManager::HasMusicSource(const char* operation) const {
    if (bgmSource)
        return true;
    Log::Warning(std::string("AudioManager: ") + operation +
                 " before Init gave the service its music source; nothing happens");
    return false;
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(AudioManager, "AudioManager",
    .Field("footstepAudioData", &AudioManager::footstepAudioData)
    .Operation("Init", &AudioManager::Init)
    .Operation("PlayEffect", &AudioManager::PlayEffect)
    .Operation("PlayClick", &AudioManager::PlayClick)
    .Operation("PlayFootstepAudio", &AudioManager::PlayFootstepAudio)
    .Operation("StartBGM", &AudioManager::StartBGM)
    .Operation("StopBGM", &AudioManager::StopBGM));
// clang-format on

}  // namespace KAV
