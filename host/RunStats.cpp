/*
 * Formats one line of figures from the engine's live counters, the process's resident memory and
 * the longest frame noted since the previous line.
 */
#include "host/RunStats.h"

#include <unistd.h>

#include <fstream>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Trackable.h"

namespace KAV::Host {

long RunStats::ResidentKiB() {
    // The second number of statm is the resident set, in pages.
    std::ifstream statm("/proc/self/statm");
    // Read only to step past the first number.
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident))
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    // With 4096-byte pages, 25600 pages give 25600 * 4 = 102400 KiB.
    return page > 0 ? resident * (page / 1024) : -1;
}

std::string RunStats::Line(engine::Engine& engine) {
    const std::string line = fmt::format(
        "stats: game time {:.0f} s, objects {}, tasks {}, invocations {}, listeners {}, rss {} "
        "KiB, longest frame {:.1f} ms",
        engine.Clock().gameTime, engine::Trackable::LiveCount(), engine.Tasks().Count(),
        engine.Invocations().Count(), engine::ListenerTally::Live(), ResidentKiB(),
        longest_ * 1000.0);
    // Cleared only after formatting, so each line covers its own stretch of frames.
    longest_ = 0.0;
    return line;
}

}  // namespace KAV::Host
