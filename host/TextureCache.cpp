#include "host/TextureCache.h"

#include <stb/stb_image.h>

#include <limits>

#include "engine/core/Log.h"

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
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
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
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        Log::Warning("render: image \"" + path + "\" cannot be read (" +
                     (reason != nullptr ? reason : "unknown reason") +
                     "); what shows it draws as a plain rectangle");
        return {};
    }
    if (width > kMaxSide || height > kMaxSide) {
        Log::Warning("render: image \"" + path + "\" is larger than " + std::to_string(kMaxSide) +
                     " pixels a side; what shows it draws as a plain rectangle");
        stbi_image_free(pixels);
        return {};
    }
    Texture loaded;
    loaded.texture = Upload(pixels, width, height, width * 4);
    stbi_image_free(pixels);
    if (loaded.texture == 0) {
        Log::Warning("render: image \"" + path +
                     "\" cannot become a texture; what shows it draws as a plain rectangle");
        return {};
    }
    loaded.width = width;
    loaded.height = height;
    return loaded;
}

}  // namespace KAV::Host
