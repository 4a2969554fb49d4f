#pragma once

#include "engine/core/Log.h"

namespace engine {

// Information to stdout, warnings and errors to stderr, one line each.
class ConsoleLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

}  // namespace engine
