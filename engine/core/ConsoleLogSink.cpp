/*
 * Writes each log line to the standard stream its level selects and flushes it at once, so it is
 * not left in a buffer if the program aborts.
 */
#include "engine/core/ConsoleLogSink.h"

#include <cstdio>

namespace engine {

void ConsoleLogSink::Write(LogLevel level, std::string_view text) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    const char* mark = level == LogLevel::Info      ? ""
                       : level == LogLevel::Warning ? "warning: "
                                                    : "error: ";
    // A string_view need not end in a null, so the precision gives the length.
    std::fprintf(out, "%s%.*s\n", mark, static_cast<int>(text.size()), text.data());
    std::fflush(out);
}

}  // namespace engine
