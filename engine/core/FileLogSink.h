#pragma once

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Appends "I|W|E <text>" lines to a file; flushed per line so a crash
// never swallows the last words.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view text) override;

private:
    std::FILE* file_ = nullptr;
};

}  // namespace engine
