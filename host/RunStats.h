#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace KAV::Host {

// What a long scripted run watches to tell a healthy game from one that
// slowly fills up or stalls: objects alive (scene objects and components),
// tasks and delayed calls waiting, listeners held by all events, the
// process's resident memory, and the
// longest frame the game took to step since the last look. Read by the
// script command `stats`.
class RunStats {
public:
    // The real time one frame's step took (the host's own pacing waits are
    // not part of it).
    void NoteFrame(double seconds) {
        if (seconds > longest_)
            longest_ = seconds;
    }

    // The one "stats: ..." line; the longest frame starts again from zero.
    std::string Line(engine::Engine& engine);

    // The resident memory of this process in KiB, or -1 when unknown.
    static long ResidentKiB();

private:
    double longest_ = 0.0;
};

}  // namespace KAV::Host
