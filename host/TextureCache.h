#pragma once

#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace KAV::Host {

// The images the renderer draws (sprites, UI images, material textures),
// loaded from their PNG files into GL textures the first time something
// names them and kept for the renderer's life: the game has a fixed set of
// images, so nothing is evicted. A file that cannot be read is reported
// once and remembered as missing, so a broken image costs one log line
// rather than a disk read every frame. Needs the renderer's GL context
// current whenever it is used or destroyed.
class TextureCache {
public:
    struct Texture {
        GLuint texture = 0;  // 0: the file could not be used
        int width = 0;
        int height = 0;
    };

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image file; its `texture` is 0 when the file is
    // missing or unreadable (and for an empty path).
    const Texture& Get(const std::string& path);

    std::size_t Size() const { return textures_.size(); }
    void Clear();

    // A GL texture of `width` x `height` RGBA pixels, rows from the top;
    // linear filtering. 0 when the driver refuses it.
    static GLuint Upload(const void* rgba, int width, int height, int rowBytes);

private:
    static Texture Load(const std::string& path);

    std::unordered_map<std::string, Texture> textures_;
    Texture none_;
};

}  // namespace KAV::Host
