#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

// Writes 48 kHz 16-bit stereo WAV files. The sound goes to "<file>.part"
// first and is renamed to `file` only once it is complete, so whatever stops
// the game midway never leaves a half file under the final name.
class WavWriter {
public:
    ~WavWriter();
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False, with an error line, when the temporary file cannot be made.
    bool Open(const std::string& file);
    // Float stereo, clamped to full scale and rounded to 16 bits.
    bool Write(const float* interleavedStereo, std::size_t frames);
    // Completes the header, flushes to disk and renames into place.
    bool Finish();
    // Removes the temporary file.
    void Abandon();
    std::uint64_t FramesWritten() const { return frames_; }
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::string final_;
    std::string temporary_;
    std::uint64_t frames_ = 0;
    std::vector<std::int16_t> buffer_;
    bool failed_ = false;
};

}  // namespace engine
