#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music_stage/AudioRecordManager.h"

namespace KAV {

// A take the player kept: what the recorder recorded, with a name, the date
// it was kept, the stage version it was played on and its length.
struct SavedTake {
    std::int64_t id = 0;     // given by the store
    std::string name;        // "录音 1", ... until the player renames it
    std::string recordedAt;  // local "yyyy-MM-dd HH:mm:ss"
    int version = 0;         // the stage version ("SelectedVersion") it was played on
    double length = 0.0;     // seconds
    std::vector<AudioRecordManager::AudioEvent> events;
};

}  // namespace KAV
