/*
 * Watch registers texts, Write marks those found in a line and Seen reads the marks, which are
 * never cleared; lines written before a text was watched don't count.
 */
#include "host/LogWatch.h"

#include <algorithm>

namespace KAV::Host {

void LogWatch::Watch(std::string text) {
    const bool known = std::any_of(watched_.begin(), watched_.end(),
                                   [&](const Watched& w) { return w.text == text; });
    // Watching a text again keeps its mark.
    if (!known)
        watched_.push_back({std::move(text), false});
}

void LogWatch::Write(engine::LogLevel, std::string_view line) {
    for (Watched& w : watched_)
        if (!w.seen && line.find(w.text) != std::string_view::npos)
            w.seen = true;
}

bool LogWatch::Seen(std::string_view text) const {
    return std::any_of(watched_.begin(), watched_.end(),
                       [&](const Watched& w) { return w.seen && w.text == text; });
}

}  // namespace KAV::Host
