/*
 * Holds one append-mode file open for the sink's lifetime; if opening failed, every write is a
 * no-op.
 */
#include "engine/core/FileLogSink.h"

namespace engine {

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_)
        std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
    if (!file_)
        return;
    const char mark = level == LogLevel::Info ? 'I' : level == LogLevel::Warning ? 'W' : 'E';
    // The precision bounds the read, since a string_view need not end in NUL.
    std::fprintf(file_, "%c %.*s\n", mark, static_cast<int>(text.size()), text.data());
    std::fflush(file_);
}

}  // namespace engine
