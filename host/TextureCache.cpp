#include "host/TextureCache.h"

#include <SDL.h>
#include <stb/stb_image.h>

#include <limits>

#include "engine/core/Log.h"

namespace KAV::Host {

using engine::Log;

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Clear() {
    for (auto& [path, entry] : textures_) {
        if (entry.texture != nullptr)
            SDL_DestroyTexture(entry.texture);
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

TextureCache::Texture TextureCache::Load(const std::string& path) const {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        Log::Warning("render: image \"" + path + "\" cannot be read (" +
                     (reason != nullptr ? reason : "unknown reason") +
                     "); its sprites draw as plain rectangles");
        return {};
    }
    if (width > std::numeric_limits<int>::max() / 4) {
        Log::Warning("render: image \"" + path + "\" is too wide to draw");
        stbi_image_free(pixels);
        return {};
    }
    Texture loaded;
    // RGBA32 is the byte order stb_image gives, whatever the machine's
    // endianness.
    loaded.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       width, height);
    if (loaded.texture == nullptr ||
        SDL_UpdateTexture(loaded.texture, nullptr, pixels, width * 4) != 0) {
        Log::Warning("render: image \"" + path + "\" cannot become a texture (" + SDL_GetError() +
                     "); its sprites draw as plain rectangles");
        if (loaded.texture != nullptr)
            SDL_DestroyTexture(loaded.texture);
        stbi_image_free(pixels);
        return {};
    }
    stbi_image_free(pixels);
    SDL_SetTextureBlendMode(loaded.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(loaded.texture, SDL_ScaleModeLinear);
    loaded.width = width;
    loaded.height = height;
    return loaded;
}

}  // namespace KAV::Host
