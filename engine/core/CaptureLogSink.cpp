/*
 * Stores log lines in arrival order and answers text queries by scanning them, whatever their
 * level.
 */
#include "engine/core/CaptureLogSink.h"

namespace engine {

void CaptureLogSink::Write(LogLevel level, std::string_view text) {
    // The text is copied because the caller's view need not outlive this call.
    lines_.push_back({level, std::string(text)});
}

bool CaptureLogSink::Has(std::string_view text) const {
    return Count(text) > 0;
}

bool CaptureLogSink::Contains(std::string_view part) const {
    for (const LogLine& line : lines_)
        if (line.text.find(part) != std::string::npos)
            return true;
    return false;
}

int CaptureLogSink::Count(std::string_view text) const {
    int n = 0;
    for (const LogLine& line : lines_)
        if (line.text == text)
            ++n;
    return n;
}

}  // namespace engine
