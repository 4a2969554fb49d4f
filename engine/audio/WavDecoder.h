#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Reads the sound out of the bytes of a WAV file: 16-bit PCM or 32-bit IEEE
// float (plain or in the extensible header), mono or stereo, chunks in any
// order, unknown chunks skipped. Every length and offset is checked against
// the bytes there are, so a damaged file is refused, never read past.
class WavDecoder {
public:
    struct Sound {
        int channels = 0;
        int sampleRate = 0;
        std::vector<float> samples;  // interleaved, full scale at +-1
        int silencedSamples = 0;     // non-finite float samples replaced by 0
    };

    // The sound, or nothing with `error` set to why the file was refused.
    static std::optional<Sound> Decode(std::span<const std::uint8_t> bytes, std::string& error);
};

}  // namespace engine
