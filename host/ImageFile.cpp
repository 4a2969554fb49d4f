#include "host/ImageFile.h"

#include <stb/stb_image.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace KAV::Host {
namespace {

// Far above any image of the game; a file this long is not one of them.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

std::uint32_t ReadBigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 |
           static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 3]);
}

// A PNG whose every chunk, up to IEND, lies inside the file. stb_image
// takes a chunk's stated length on trust and reserves that much before
// reading it, so a few damaged bytes would make it ask for gigabytes.
bool ChunksFit(const std::vector<unsigned char>& bytes, std::string& reason) {
    if (bytes.size() < kSignature.size() ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), kSignature.size()) !=
            kSignature) {
        reason = "not a PNG file";
        return false;
    }
    std::size_t at = kSignature.size();
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian(bytes, at);
        if (length > bytes.size() - at - 12) {
            reason = "damaged PNG: a chunk runs past the end of the file";
            return false;
        }
        const bool end =
            std::string_view(reinterpret_cast<const char*>(&bytes[at + 4]), 4) == "IEND";
        at += 12 + length;
        if (end)
            return true;
    }
    reason = "damaged PNG: the file ends before its last chunk";
    return false;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes,
                   std::string& reason) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        reason = "cannot be opened";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes) {
        reason = "longer than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        reason = "cannot be read";
        return false;
    }
    return true;
}

// stb_image gives no reason (or an empty one) for a few faults.
std::string StbReason() {
    const char* why = stbi_failure_reason();
    return why != nullptr && *why != '\0' ? why : "not a readable image";
}

}  // namespace

void ImageFile::Free::operator()(unsigned char* pixels) const {
    stbi_image_free(pixels);
}

std::optional<ImageFile> ImageFile::Read(const std::string& path, int maxSide,
                                         std::string& reason) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes, reason) || !ChunksFit(bytes, reason))
        return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    ImageFile image;
    int channels = 0;
    // The size from the header first: the pixels of an image the renderer
    // would refuse are never decoded (a tiny file can claim any size).
    if (stbi_info_from_memory(bytes.data(), length, &image.width_, &image.height_, &channels) !=
            1 ||
        image.width_ <= 0 || image.height_ <= 0) {
        // The header is the PNG's (the signature is checked), so stb_image's
        // reason, the last of the formats it tried, would only mislead.
        reason = "not a readable image";
        return std::nullopt;
    }
    if (image.width_ > maxSide || image.height_ > maxSide) {
        reason = "larger than " + std::to_string(maxSide) + " pixels a side";
        return std::nullopt;
    }
    image.pixels_.reset(
        stbi_load_from_memory(bytes.data(), length, &image.width_, &image.height_, &channels, 4));
    if (!image.pixels_) {
        reason = StbReason();
        return std::nullopt;
    }
    return image;
}

}  // namespace KAV::Host
