/*
 * Replays a saved take and records the mixed sound to a WAV file, driven from two sides. Begin
 * hooks the object into the headless device as its tap; AfterFrame then moves the stages on from
 * waiting, through capturing and the tail, to done. Take receives the mixed blocks and looks at
 * stage_ to decide whether they are written. Fail drops the file and goes straight to the done
 * stage.
 */
#include "host/TakeExport.h"

#include <cstdio>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "music_stage/AudioRecordManager.h"
#include "music_stage/TakeStore.h"

namespace KAV::Host {

namespace {
// The performers take their version 0.2 s after the stage starts.
constexpr double kStageReady = 0.35;
// A replay that has not begun by then never will (a reload takes frames).
constexpr double kLongestWait = 10.0;
// After the replay the stage is cleared: its voices fade out.
constexpr double kTail = 0.3;
}  // namespace

bool TakeExport::Begin(engine::Engine& engine) {
    auto* audio = engine.Module<engine::AudioSystem>();
    auto* device = audio ? dynamic_cast<engine::HeadlessAudioDevice*>(&audio->Device()) : nullptr;
    if (!device) {
        Fail("the run mixes no headless sound");
        return false;
    }
    device->SetTap(this);
    return true;
}

void TakeExport::Take(const float* interleavedStereo, std::size_t frames) {
    // The tap is set from Begin on, so blocks mixed before the file is open are dropped here.
    if (stage_ != Stage::Capturing && stage_ != Stage::Tail)
        return;
    wav_.Write(interleavedStereo, frames);
    captured_ += static_cast<double>(frames) / engine::AudioFormat::kSampleRate;
}

bool TakeExport::AfterFrame(engine::Engine& engine) {
    AudioRecordManager* recorder = AudioRecordManager::Instance();
    const double frame = engine.Clock().realDelta;
    switch (stage_) {
        case Stage::WaitingForStage:
            waited_ += frame;
            if (waited_ < kStageReady)
                return false;
            if (!recorder || !recorder->Takes()) {
                Fail("the stage has no recorder");
                return true;
            }
            // A take that is not found leaves length_ at 0, and progress then counts as 0 while
            // capturing.
            if (const auto take = recorder->Takes()->Find(id_))
                length_ = take->length;
            if (!recorder->ReplaySavedTake(id_)) {
                Fail("take " + std::to_string(id_) + " cannot be replayed");
                return true;
            }
            stage_ = Stage::WaitingForReplay;
            // The wait restarts, so kLongestWait counts from the replay request. Falling through
            // lets a replay that began at once open the file in this same frame.
            waited_ = 0.0;
            [[fallthrough]];
        case Stage::WaitingForReplay:
            waited_ += frame;
            if (recorder && recorder->isReplaying) {
                // The file opens before the stage changes, since Take writes as soon as it sees
                // Capturing.
                if (!wav_.Open(file_)) {
                    Fail("the file cannot be written");
                    return true;
                }
                stage_ = Stage::Capturing;
            } else if (waited_ > kLongestWait) {
                Fail("the replay did not begin");
                return true;
            }
            return false;
        case Stage::Capturing:
            Progress(length_ > 0.0 ? captured_ / length_ : 0.0);
            if (!recorder || !recorder->isReplaying) {
                stage_ = Stage::Tail;
                waited_ = 0.0;
            }
            return false;
        case Stage::Tail:
            waited_ += frame;
            if (waited_ < kTail)
                return false;
            succeeded_ = wav_.Finish();
            if (succeeded_) {
                Progress(1.0);
                engine::Log::Info("export: take " + std::to_string(id_) + " written to " + file_ +
                                  " (" + std::to_string(wav_.FramesWritten()) + " frames)");
            }
            stage_ = Stage::Done;
            return true;
        case Stage::Done:
            return true;
    }
    return true;
}

void TakeExport::Progress(double fraction) {
    const int percent = static_cast<int>(std::min(1.0, fraction) * 100.0);
    // Prints when the tens digit changes: after 38 was shown, 41 prints, but 47 after 41 does not.
    // The start value -1 divides to 0, so nothing shows below 10%.
    if (percent / 10 == shownPercent_ / 10 && percent != 100)
        return;
    shownPercent_ = percent;
    std::printf("export: %d%%\n", percent);
    std::fflush(stdout);
}

void TakeExport::Fail(const std::string& why) {
    engine::Log::Error("export of take " + std::to_string(id_) + " to " + file_ + ": " + why);
    wav_.Abandon();
    // Done makes the next AfterFrame return true, also when it was Begin that failed.
    stage_ = Stage::Done;
}

}  // namespace KAV::Host
