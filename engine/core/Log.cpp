/*
 * Passes each line to the registered sinks in the order they were added, and counts errors even
 * when there is no sink.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>

namespace engine {

// Built on first call, so a sink added during static initialisation finds the list ready.
std::vector<LogSink*>& Log::Sinks() {
    static std::vector<LogSink*> sinks;
    return sinks;
}

namespace {
std::atomic<std::uint64_t> gErrors{0};
}  // namespace

std::uint64_t Log::ErrorCount() {
    return gErrors.load(std::memory_order_relaxed);
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error)
        gErrors.fetch_add(1, std::memory_order_relaxed);
    for (LogSink* sink : Sinks())
        sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) {
    auto& sinks = Sinks();
    // A sink listed twice would receive each line twice.
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
        sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace engine
