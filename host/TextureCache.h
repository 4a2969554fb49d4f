#pragma once

#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace KAV::Host {

// The sprite images of one renderer, loaded from their PNG files the first
// time a sprite names them and kept for the renderer's life: the game has a
// fixed set of images, so nothing is evicted. A file that cannot be read is
// reported once and remembered as missing, so a broken image costs one log
// line rather than a disk read every frame.
class TextureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;  // null: the file could not be used
        int width = 0;
        int height = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image file; its `texture` is null when the file is
    // missing or unreadable (and for an empty path).
    const Texture& Get(const std::string& path);

    std::size_t Size() const { return textures_.size(); }
    void Clear();

private:
    Texture Load(const std::string& path) const;

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Texture> textures_;
    Texture none_;
};

}  // namespace KAV::Host
