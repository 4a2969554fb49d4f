#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/render/Sprite.h"
#include "host/Letterbox.h"
#include "host/TextCache.h"
#include "host/TextureCache.h"

namespace engine {
class Engine;
struct SpriteDraw;
struct UIDrawItem;
}  // namespace engine

namespace KAV::Host {

// Draws the engine's frame with an SDL renderer: the camera's background on
// the game's area (black bars around it when the target's shape differs from
// the game's), the world's sprites, then the UI on top, all as textured
// quads through SDL_RenderGeometry. Works on a window's renderer and on a
// software renderer drawing into a surface alike (screenshots, tests).
//
// Sprites whose image is missing, and UI images without a sprite, draw as
// rectangles of their colour; texts use SDL_ttf with a CJK-capable font.
// The renderer is the caller's and must outlive this.
class SdlRenderer {
public:
    struct Options {
        std::string fontPath = TextCache::kDefaultFontPath;
        std::size_t maxTexts = 512;
    };

    SdlRenderer(SDL_Renderer* renderer, Options options);
    ~SdlRenderer() = default;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the draw lists the engine's last render phase built (nothing
    // of a list whose system is missing). Does not present.
    void DrawFrame(const engine::Engine& engine);
    // Draws the given lists. Does not present.
    void Draw(std::span<const engine::SpriteDraw> sprites, engine::Color background,
              std::span<const engine::UIDrawItem> ui);

    // Draws UI items over what Draw drew (an overlay of the desktop's own).
    void DrawOver(std::span<const engine::UIDrawItem> ui);

    // The mapping of the last frame drawn, in the target's pixels.
    const Letterbox& GetLetterbox() const { return letterbox_; }
    SDL_Renderer* Get() const { return renderer_; }
    TextureCache& Textures() { return textures_; }
    TextCache& Texts() { return texts_; }

private:
    using Corners = std::array<glm::vec2, 4>;  // bottom-left, bottom-right, top-right, top-left

    void DrawSprite(const engine::SpriteDraw& draw);
    void DrawUIImage(const engine::UIDrawItem& item);
    void DrawUIText(const engine::UIDrawItem& item);
    // Corners in screen pixels to target pixels; false when the quad cannot
    // show (off the target, or not a usable shape).
    bool ToOutput(const Corners& screen, Corners& output) const;
    void AddQuad(SDL_Texture* texture, const Corners& output, SDL_Color color,
                 const std::array<glm::vec2, 4>& uv);
    // A quad of a `textureSize` texture; on a software renderer, one too big
    // for its rasteriser goes in pieces (see the .cpp).
    void AddTexturedQuad(SDL_Texture* texture, glm::vec2 textureSize, const Corners& output,
                         SDL_Color color, const std::array<glm::vec2, 4>& uv);
    void AddImageQuads(const TextureCache::Texture& texture, const engine::Sprite::Rect& rect,
                       const Corners& output, SDL_Color color, glm::vec2 textureOffset);
    void Flush();

    SDL_Renderer* renderer_;
    bool softwareRaster_ = false;  // SDL's own rasteriser draws the triangles
    TextureCache textures_;
    TextCache texts_;
    Letterbox letterbox_;
    // One batch of quads sharing a texture, reused frame after frame.
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace KAV::Host
