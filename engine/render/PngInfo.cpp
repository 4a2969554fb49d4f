/*
 * Checks the file's first eight bytes itself, then has stb_image open it again by name to get the
 * size.
 */
#include "engine/render/PngInfo.h"

#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>

namespace engine {

bool PngInfo::ReadSize(const std::string& file, int& width, int& height, std::string& fault) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        fault = "cannot be opened";
        return false;
    }
    unsigned char start[sizeof kSignature] = {};
    const std::size_t got = std::fread(start, 1, sizeof start, in);
    std::fclose(in);
    // The count catches files under eight bytes, so an empty one is reported as not a PNG.
    if (got != sizeof start || std::memcmp(start, kSignature, sizeof start) != 0) {
        fault = "not a PNG file";
        return false;
    }
    int channels = 0;
    // Width and height may already be overwritten when this fails, so use them only after true.
    if (stbi_info(file.c_str(), &width, &height, &channels) != 1 || width <= 0 || height <= 0) {
        const char* reason = stbi_failure_reason();
        fault = reason != nullptr && *reason != '\0' ? reason : "unknown fault";
        return false;
    }
    return true;
}

}  // namespace engine
