#pragma once

#include <string>

namespace engine {

// The size of a PNG file from its header, as the sprite and texture loaders
// read it. Only a file that starts with the PNG signature goes to
// stb_image: its header readers of the other formats it knows (JPEG among
// them) read out of bounds on some damaged files, and the game's images
// are PNG whatever a file holds.
class PngInfo {
public:
    // True with the size set for a PNG whose header stb_image reads; false
    // with `fault` set otherwise.
    static bool ReadSize(const std::string& file, int& width, int& height, std::string& fault);
};

}  // namespace engine
