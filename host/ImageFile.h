#pragma once

#include <memory>
#include <optional>
#include <string>

namespace KAV::Host {

// The pixels of a PNG file as the renderer uploads them: RGBA, 8 bits a
// channel, rows from the top. Only PNG content is decoded, whatever other
// formats stb_image knows, and only once the file's chunks all lie inside it
// and its stated size is within the limit, so that what a small damaged file
// makes the game reserve stays in proportion to the file. Reading needs no GL
// context, so the texture cache's decoding can be tested on its own.
class ImageFile {
public:
    // The image at `path`, or none with `reason` set: the file cannot be
    // read, is not a whole PNG, or a side is longer than `maxSide` pixels.
    static std::optional<ImageFile> Read(const std::string& path, int maxSide, std::string& reason);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Width() * Height() * 4 bytes.
    const unsigned char* Pixels() const { return pixels_.get(); }

private:
    struct Free {
        void operator()(unsigned char* pixels) const;
    };

    std::unique_ptr<unsigned char, Free> pixels_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace KAV::Host
