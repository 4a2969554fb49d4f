#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps every line in memory; tests read it.
class CaptureLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // True when some line's text equals `text` exactly.
    bool Has(std::string_view text) const;
    // True when some line's text contains `part`.
    bool Contains(std::string_view part) const;
    // Number of lines whose text equals `text` exactly.
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

}  // namespace engine
