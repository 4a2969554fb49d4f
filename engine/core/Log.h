#pragma once

#include <cstdint>

#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Where log lines go. Sinks are owned by whoever adds them and must be
// removed before they die.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The debug log. Every line carries exactly the text the caller passes: no
// prefix, no timestamp, so tests and players read the game's own words.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Error lines written so far by the process: lets a caller tell
    // whether a step it called has already reported its fault.
    static std::uint64_t ErrorCount();
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);

private:
    static std::vector<LogSink*>& Sinks();
};

}  // namespace engine
