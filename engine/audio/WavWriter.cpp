/*
 * Streams float stereo into a 16-bit WAV under a temporary name. Open writes a header for zero
 * frames, Write converts and appends blocks while counting frames, and Finish goes back to write
 * the real header before renaming. A failed write sets failed_, after which Write refuses and
 * Finish removes the temporary file instead of renaming it. A writer destroyed before Finish
 * abandons its file.
 */
#include "engine/audio/WavWriter.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/audio/AudioFormat.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBits = 16;

void PutU16(unsigned char* at, std::uint16_t v) {
    at[0] = static_cast<unsigned char>(v & 0xFF);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// The RIFF size leaves out its own first 8 bytes, hence 36 + data. One second at 48 kHz is 48000 *
// 2 * 2 = 192000 data bytes and a RIFF size of 192036.
std::array<unsigned char, kHeaderBytes> Header(std::uint64_t frames) {
    std::array<unsigned char, kHeaderBytes> h{};
    const auto dataBytes = static_cast<std::uint32_t>(frames * kChannels * (kBits / 8));
    std::memcpy(h.data(), "RIFF", 4);
    PutU32(h.data() + 4, 36 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    PutU32(h.data() + 16, 16);
    PutU16(h.data() + 20, 1);  // PCM
    PutU16(h.data() + 22, kChannels);
    PutU32(h.data() + 24, AudioFormat::kSampleRate);
    PutU32(h.data() + 28, AudioFormat::kSampleRate * kChannels * (kBits / 8));
    PutU16(h.data() + 32, kChannels * (kBits / 8));
    PutU16(h.data() + 34, kBits);
    std::memcpy(h.data() + 36, "data", 4);
    PutU32(h.data() + 40, dataBytes);
    return h;
}

}  // namespace

WavWriter::~WavWriter() {
    Abandon();
}

bool WavWriter::Open(const std::string& file) {
    // A file still open from an earlier Open is dropped along with its temporary.
    Abandon();
    final_ = file;
    temporary_ = file + ".part";
    frames_ = 0;
    failed_ = false;
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (file_ == nullptr) {
        Log::Error("WAV \"" + file + "\": " + temporary_ + " cannot be made (" +
                   std::strerror(errno) + ")");
        return false;
    }
    // Holds the place of the final header, which has the same 44 bytes, so Finish can overwrite it
    // without moving the samples.
    const auto header = Header(0);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        failed_ = true;
    buffer_.reserve(4096);
    return !failed_;
}

bool WavWriter::Write(const float* interleavedStereo, std::size_t frames) {
    if (file_ == nullptr || failed_)
        return false;
    const std::size_t samples = frames * kChannels;
    buffer_.resize(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const float x = interleavedStereo[i];
        // x == x is false only for NaN, which clamp would let through to lround; it becomes
        // silence.
        const float clamped = x == x ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
        buffer_[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    }
    // The file is little-endian, as this machine is.
    if (std::fwrite(buffer_.data(), sizeof(std::int16_t), samples, file_) != samples) {
        Log::Error("WAV \"" + final_ + "\": writing failed (" + std::strerror(errno) + ")");
        failed_ = true;
        return false;
    }
    // Counted only after the whole block was accepted, as the final header is built from this
    // number.
    frames_ += frames;
    return true;
}

bool WavWriter::Finish() {
    if (file_ == nullptr)
        return false;
    const auto header = Header(frames_);
    // The chain stops at the first failure. The fsync comes before the rename so that the final
    // name is not given to data still waiting to reach the disk.
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file_) == header.size() &&
              std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    // fclose stands on the left of && so the file is closed even when an earlier step failed; its
    // own failure counts too.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temporary_, final_, ec);
    if (!ok || ec) {
        Log::Error("WAV \"" + final_ + "\": cannot be completed" +
                   (ec ? " (" + ec.message() + ")" : std::string()));
        std::filesystem::remove(temporary_, ec);
        return false;
    }
    return true;
}

// Does nothing once Finish has cleared file_, so the destructor leaves a completed file alone.
void WavWriter::Abandon() {
    if (file_ == nullptr)
        return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
}

}  // namespace engine
