#include "music_stage/BeatManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WaitOutputSeconds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "music_stage/Character.h"

namespace KAV {

namespace {

constexpr float kDefaultBpm = 30.0f;

bool GameTimeRuns() {
    return engine::Time::Scale() > 0.0;
}

// The audio-output clock the beat keeps to; it stands still without sound.
double OutputTime(const engine::Engine& e) {
    const engine::AudioSystem* audio = e.Module<engine::AudioSystem>();
    return audio ? audio->OutputTime() : 0.0;
}

}  // namespace

void BeatManager::OnStart() {
    float tempo = bpm;
    if (!(tempo > 0.0f) || !std::isfinite(tempo)) {
        engine::Log::Warning("[BeatManager] bpm " + std::to_string(bpm) + " 无效，使用 30");
        tempo = kDefaultBpm;
    }
    beatInterval = 60.0 / static_cast<double>(tempo);
    nextBeatTime = OutputTime(GetEngine()) + beatInterval;
}

void BeatManager::OnUpdate() {
    if (danceDue_ && OutputTime(GetEngine()) >= danceAt_) {
        danceDue_ = false;
        DanceEveryone();
    }
    // One beat per frame at most: beats missed in a long frame follow one by one.
    if (OutputTime(GetEngine()) < nextBeatTime)
        return;
    StartBeat(WaitUntilBeat(nextBeatTime));
    nextBeatTime += beatInterval;
}

void BeatManager::PlayAllAudioOnBeat() {
    StartBeat(WaitUntilBeat(nextBeatTime));
}

float BeatManager::WaitUntilBeat(double beatTime) const {
    return static_cast<float>(std::max(0.0, beatTime - OutputTime(GetEngine())));
}

void BeatManager::StartBeat(float delay) {
    // A beat that is due while the game runs needs no task: restarting at
    // once keeps the beat on time and the frame free of allocations.
    if (delay <= 0.0f && GameTimeRuns()) {
        RestartEverything();
        return;
    }
    StartTask(PlayAudioAndAnimationAfterDelay(delay));
}

engine::Task BeatManager::PlayAudioAndAnimationAfterDelay(float delay) {
    if (delay > 0.0f)
        co_await engine::WaitOutputSeconds(delay);
    // The audio clock runs on through a pause, game time does not: a beat
    // that falls into a pause waits for the stage to resume, so it never
    // wakes a paused voice.
    if (!GameTimeRuns())
        co_await engine::WaitUntil([] { return GameTimeRuns(); });
    RestartEverything();
}

void BeatManager::RestartEverything() {
    // Walks the live objects in place: the restart adds and removes none.
    for (const auto& object : GetEngine().Objects()) {
        if (object->IsDestroyed() || object->Hidden() || !object->ActiveInHierarchy())
            continue;
        if (engine::AudioSource* voice = object->GetComponent<engine::AudioSource>()) {
            // A muted voice or one without a clip has nothing to restart.
            if (voice->IsActiveAndEnabled() && voice->Clip()) {
                voice->Play();
                AlignToBeat(*voice);
            }
        }
    }
    DanceOnCue();
}

void BeatManager::DanceOnCue() {
    const engine::AudioSystem* audio = GetEngine().Module<engine::AudioSystem>();
    const double delay = audio ? audio->CueDelay() : 0.0;
    if (!(delay > 0.0)) {
        DanceEveryone();
        return;
    }
    // A beat still waiting for its dances (a cue delay longer than a beat)
    // dances now rather than never.
    if (danceDue_)
        DanceEveryone();
    danceDue_ = true;
    danceAt_ = OutputTime(GetEngine()) + delay;
}

void BeatManager::DanceEveryone() {
    for (const auto& object : GetEngine().Objects()) {
        if (object->IsDestroyed() || object->Hidden() || !object->ActiveInHierarchy())
            continue;
        if (!object->GetComponent<engine::AudioSource>())
            continue;
        if (Character* performer = object->GetComponent<Character>())
            performer->PlayRandomAnimation();
    }
}

double BeatManager::TimeSinceBeat() const {
    if (!(beatInterval > 0.0))
        return 0.0;
    const double sinceNext = OutputTime(GetEngine()) - nextBeatTime;
    const double phase = std::fmod(sinceNext, beatInterval);
    return phase < 0.0 ? phase + beatInterval : phase;
}

void BeatManager::AlignToBeat(engine::AudioSource& voice) const {
    const std::shared_ptr<engine::AudioClip>& clip = voice.Clip();
    if (!clip || clip->Frames() == 0)
        return;
    double position = TimeSinceBeat();
    if (voice.Loop())
        position = std::fmod(position, clip->Length());
    else if (position >= clip->Length())
        return;
    voice.SetPlaybackTime(position);
}

}  // namespace KAV

KAV_REGISTER(KAV::BeatManager, "BeatManager",
             .Field("bpm", &KAV::BeatManager::bpm)
                 .Operation("PlayAllAudioOnBeat", &KAV::BeatManager::PlayAllAudioOnBeat));
