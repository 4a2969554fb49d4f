/*
 * Loads image files into GL textures on first request and answers later requests for the same path
 * from a map. Failed loads are stored as well, with texture 0 and size 0. The upload step stands
 * apart as a static function, so texts and generated pixels become textures with the same
 * filtering and clamping.
 */
#include "host/TextureCache.h"

#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "host/ImageFile.h"

namespace KAV::Host {

using engine::Log;

namespace {

// Larger than any texture a GL 3.3 driver must take (and than any of the
// game's images): refused before asking the driver.
constexpr int kMaxSide = 8192;

}  // namespace

TextureCache::~TextureCache() {
    Clear();
}

// References handed out by Get end here; a path asked for afterwards is read from disk again.
void TextureCache::Clear() {
    for (auto& [path, entry] : textures_) {
        if (entry.texture != 0)
            glDeleteTextures(1, &entry.texture);
    }
    textures_.clear();
}

const TextureCache::Texture& TextureCache::Get(const std::string& path) {
    if (path.empty())
        return none_;
    if (auto found = textures_.find(path); found != textures_.end())
        return found->second;
    return textures_.emplace(path, Load(path)).first->second;
}

// GL counts row length in pixels, hence the demand for a multiple of 4 bytes: a 100-pixel image
// with rows of 448 bytes gives a row length of 112. The new texture is left bound on the active
// unit.
GLuint TextureCache::Upload(const void* rgba, int width, int height, int rowBytes) {
    if (width <= 0 || height <= 0 || rowBytes % 4 != 0)
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes / 4);
    // The first row given is the image's top: texture coordinate t = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The row length is state of the whole context; left set, it would skew later uploads that
    // expect tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // GL's default minifying filter wants mipmaps, and none are made here, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

TextureCache::Texture TextureCache::Load(const std::string& path) {
    std::string reason;
    const std::optional<ImageFile> image = ImageFile::Read(path, kMaxSide, reason);
    if (!image) {
        Log::Warning("render: image \"" + path + "\" cannot be used (" + reason +
                     "); what shows it draws as a plain rectangle");
        return {};
    }
    Texture loaded;
    loaded.texture = Upload(image->Pixels(), image->Width(), image->Height(), image->Width() * 4);
    if (loaded.texture == 0) {
        Log::Warning("render: image \"" + path +
                     "\" cannot become a texture; what shows it draws as a plain rectangle");
        return {};
    }
    loaded.width = image->Width();
    loaded.height = image->Height();
    return loaded;
}

}  // namespace KAV::Host
