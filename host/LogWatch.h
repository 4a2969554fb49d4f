#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace KAV::Host {

// A log sink that remembers only whether each watched text has appeared in
// some line so far: a scripted run's expectations need no more, and a long
// run's log would otherwise pile up in memory.
class LogWatch : public engine::LogSink {
public:
    // Adds a text to look for in every line from now on.
    void Watch(std::string text);
    void Write(engine::LogLevel level, std::string_view line) override;
    // True when a line so far contained `text` (which must be watched).
    bool Seen(std::string_view text) const;

private:
    struct Watched {
        std::string text;
        bool seen = false;
    };
    std::vector<Watched> watched_;
};

}  // namespace KAV::Host
