/*
 * Decodes a WAV file held in memory into interleaved floats. Decode runs a chain of steps: check
 * the RIFF header, locate the fmt and data chunks, read the format, check that it is playable,
 * then convert the samples. Each step relies on the bounds and values the earlier ones
 * established, so their order matters. The steps share one error string, and an empty string means
 * success to some of them.
 */
#include "engine/audio/WavDecoder.h"

#include <bit>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFmtSize = 16;
constexpr std::size_t kFmtExtensibleSize = 40;
constexpr std::size_t kSubFormatOffset = 24;
// Below this no game sound makes sense, and a tiny rate would make the
// conversion to the mixer's rate blow a short file up enormously.
constexpr std::uint32_t kMinSampleRate = 4000;
// The upper limit also keeps the rate well inside the int that Sound stores.
constexpr std::uint32_t kMaxSampleRate = 384000;

using Bytes = std::span<const std::uint8_t>;

// Neither this nor ReadU32 checks bounds; callers must first make sure the bytes are there. The
// bytes are put together by hand, so neither alignment nor the machine's byte order matters.
std::uint16_t ReadU16(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t ReadU32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The array length of 5 is four letters plus the terminator, so a tag of another length does not
// compile.
bool HasTag(Bytes b, std::size_t at, const char (&tag)[5]) {
    for (std::size_t i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<std::uint8_t>(tag[i]))
            return false;
    return true;
}

// A chunk id as it can be shown in a log line.
std::string PrintableId(Bytes b, std::size_t at) {
    std::string id;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto c = static_cast<char>(b[at + i]);
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second. Both give '?'.
        id += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return id;
}

struct ChunkSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
    bool found = false;
};

struct Chunks {
    ChunkSpan fmt;
    ChunkSpan data;
};

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

bool ReadRiffHeader(Bytes b, std::string& error) {
    if (b.size() < kRiffHeaderSize) {
        error = "file is too short for a WAV header (" + std::to_string(b.size()) + " bytes)";
        return false;
    }
    if (!HasTag(b, 0, "RIFF") || !HasTag(b, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    return true;
}

// Walks the chunk list. The RIFF size field is not trusted (many writers get
// it wrong); the file's own length bounds every chunk.
bool FindChunks(Bytes b, Chunks& chunks, std::string& error) {
    std::size_t at = kRiffHeaderSize;
    // `at` never exceeds b.size() here: the header check guarantees the first 12 bytes and the
    // break below covers later rounds. Otherwise the unsigned subtraction would wrap to a huge
    // number.
    while (b.size() - at >= kChunkHeaderSize) {
        const std::size_t body = at + kChunkHeaderSize;
        const std::size_t size = ReadU32(b, at + 4);
        // Compared with the bytes left rather than by adding size to body, a sum that could
        // overflow where size_t has 32 bits.
        if (size > b.size() - body) {
            error = HasTag(b, at, "data")
                        ? "data chunk is longer than the file"
                        : "chunk \"" + PrintableId(b, at) + "\" runs past the end of the file";
            return false;
        }
        ChunkSpan* slot = HasTag(b, at, "fmt ")   ? &chunks.fmt
                          : HasTag(b, at, "data") ? &chunks.data
                                                  : nullptr;
        // The first fmt and the first data chunk count; later duplicates are skipped like unknown
        // chunks.
        if (slot && !slot->found)
            *slot = ChunkSpan{body, size, true};
        at = body + size + (size & 1);  // chunks are padded to even lengths
        // The padding byte may be absent at the end of the file: an odd chunk ending at byte 45 of
        // 45 puts `at` at 46.
        if (at >= b.size())
            break;
    }
    if (!chunks.fmt.found)
        error = "no fmt chunk";
    else if (!chunks.data.found)
        error = "no data chunk";
    return error.empty();
}

bool ReadFormat(Bytes b, const ChunkSpan& fmt, Format& f, std::string& error) {
    if (fmt.size < kFmtSize) {
        error = "fmt chunk is too short (" + std::to_string(fmt.size) + " bytes)";
        return false;
    }
    f.tag = ReadU16(b, fmt.offset);
    f.channels = ReadU16(b, fmt.offset + 2);
    f.sampleRate = ReadU32(b, fmt.offset + 4);
    f.blockAlign = ReadU16(b, fmt.offset + 12);
    f.bits = ReadU16(b, fmt.offset + 14);
    // Replacing the tag here lets everything after this treat plain and extensible files alike.
    if (f.tag == kFormatExtensible) {
        if (fmt.size < kFmtExtensibleSize) {
            error = "extensible fmt chunk is too short (" + std::to_string(fmt.size) + " bytes)";
            return false;
        }
        // The sub-format GUID starts with the plain format tag.
        f.tag = ReadU16(b, fmt.offset + kSubFormatOffset);
    }
    return true;
}

// Reports the first problem it meets. The block align test wants, for example, 2 * 16 / 8 = 4 for
// 16-bit stereo; with the channel and bit checks before it, it also rules out a zero that
// DecodeSamples would divide by.
bool CheckFormat(const Format& f, std::string& error) {
    const bool pcm16 = f.tag == kFormatPcm && f.bits == 16;
    const bool float32 = f.tag == kFormatFloat && f.bits == 32;
    if (f.channels == 0) {
        error = "has zero channels";
    } else if (f.channels > 2) {
        error = "has " + std::to_string(f.channels) + " channels; only mono and stereo play";
    } else if (!pcm16 && !float32) {
        error = "unsupported sample format (format tag " + std::to_string(f.tag) + ", " +
                std::to_string(f.bits) + " bits); only 16-bit PCM and 32-bit float play";
    } else if (f.sampleRate < kMinSampleRate || f.sampleRate > kMaxSampleRate) {
        error = "unsupported sample rate " + std::to_string(f.sampleRate) + " Hz";
    } else if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block align " + std::to_string(f.blockAlign) + " does not match " +
                std::to_string(f.channels) + " channel(s) of " + std::to_string(f.bits) + " bits";
    }
    return error.empty();
}

void DecodeSamples(Bytes b, const ChunkSpan& data, const Format& f, WavDecoder::Sound& sound) {
    const std::size_t bytesPerSample = f.bits / 8;
    // A partial frame at the end (a cut-off write) is left out.
    const std::size_t count = data.size / f.blockAlign * f.channels;
    // Dividing before multiplying drops the partial frame: 10 data bytes of 16-bit stereo give 10
    // / 4 = 2 frames, so 4 samples.
    sound.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = data.offset + i * bytesPerSample;
        if (f.tag == kFormatPcm) {
            // The cast to int16_t brings back the sign: 0x8000 becomes -32768 and so -1.0, while
            // 0x7FFF ends just under 1.0.
            sound.samples[i] =
                static_cast<float>(static_cast<std::int16_t>(ReadU16(b, at))) / 32768.0f;
            continue;
        }
        const float value = std::bit_cast<float>(ReadU32(b, at));
        // One NaN would poison the whole mix and every spectrum read.
        if (std::isfinite(value)) {
            // Finite values beyond full scale are kept as they are, not clamped.
            sound.samples[i] = value;
        } else {
            sound.samples[i] = 0.0f;
            ++sound.silencedSamples;
        }
    }
}

}  // namespace

std::optional<WavDecoder::Sound> WavDecoder::Decode(Bytes bytes, std::string& error) {
    // FindChunks and CheckFormat return error.empty(), so text left over from an earlier call
    // would make a good file fail.
    error.clear();
    Chunks chunks;
    Format format;
    if (!ReadRiffHeader(bytes, error) || !FindChunks(bytes, chunks, error) ||
        !ReadFormat(bytes, chunks.fmt, format, error) || !CheckFormat(format, error))
        return std::nullopt;
    // Also catches an empty data chunk, so a returned Sound has at least one frame.
    if (chunks.data.size < format.blockAlign) {
        error = "data chunk holds no sample frames";
        return std::nullopt;
    }
    Sound sound;
    sound.channels = format.channels;
    sound.sampleRate = static_cast<int>(format.sampleRate);
    DecodeSamples(bytes, chunks.data, format, sound);
    return sound;
}

}  // namespace engine
