#pragma once

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace KAV {

// The stage's beat clock. It reads the audio-output clock, the one clock
// that is the sound itself, and at every beat restarts every voice and a
// dance of every performer together.
class BeatManager : public engine::Component {
public:
    float bpm = 30.0f;
    double beatInterval = 0.0;  // seconds between beats, 60 / bpm
    double nextBeatTime = 0.0;  // audio-clock time of the next beat

    void OnStart() override;
    void OnUpdate() override;

    // Restarts everything on the coming beat without moving the clock.
    void PlayAllAudioOnBeat();
    engine::Task PlayAudioAndAnimationAfterDelay(float delay);

    // Seconds of the audio clock since the latest beat of the grid.
    double TimeSinceBeat() const;
    // Puts a voice that is starting now where a start on the latest beat
    // would be by now, so the clip's beginning lines up with the beat to the
    // sample and a voice already in time carries on without a seam.
    void AlignToBeat(engine::AudioSource& voice) const;

private:
    // Seconds of the audio clock left until `beatTime`; zero when it is due.
    float WaitUntilBeat(double beatTime) const;
    void StartBeat(float delay);
    void RestartEverything();
    // The dances of a beat meet its sound as the player hears it: after the
    // audio system's cue delay (none without one).
    void DanceOnCue();
    void DanceEveryone();

    bool danceDue_ = false;
    double danceAt_ = 0.0;  // audio clock
};

}  // namespace KAV
