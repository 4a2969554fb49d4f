#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldLight.h"
#include "host/Letterbox.h"
#include "host/QuadBatch.h"
#include "host/TextCache.h"
#include "host/TextureCache.h"
#include "host/WorldPass.h"

namespace engine {
class Engine;
struct SpriteDraw;
struct UIDrawItem;
}  // namespace engine

namespace KAV::Host {

// Draws a whole frame with OpenGL 3.3 into the bound framebuffer (the
// window's back buffer, or a test's target): the camera's background on the
// game's area (black bars around it when the output's shape differs from
// the game's), the world's meshes with the depth buffer, then the world's
// sprites, the UI and the host's overlays on top, in that order. Texts are
// SDL_ttf's, rendered at the output's pixel size; sprites whose image is
// missing, and UI images without a sprite, draw as rectangles of their
// colour. Needs its GL context current whenever it is used or destroyed.
class GlRenderer {
public:
    struct Options {
        std::string fontPath = TextCache::kDefaultFontPath;
        std::size_t maxTexts = 512;
    };

    // Everything one frame shows.
    struct Frame {
        engine::Color background = engine::Color::Black();
        std::span<const engine::MeshDraw> meshes;
        WorldPass::View world;
        std::span<const engine::SpriteDraw> sprites;
        std::span<const engine::UIDrawItem> ui;
        // Drawn last, over everything: the host's own overlays (the
        // rewarded video, the ad frame's banner and cards).
        std::span<const engine::UIDrawItem> overlay;
    };

    // Null, with an error line, when its shaders cannot be built.
    static std::unique_ptr<GlRenderer> Create(Options options);
    ~GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The engine's frame: the lists its last render phase built (nothing of
    // a list whose system is missing) with `overlay` over them, onto an
    // output of `width` x `height` pixels. Does not present.
    void DrawFrame(const engine::Engine& engine, std::span<const engine::UIDrawItem> overlay,
                   int width, int height);
    // The given frame. Does not present.
    void Draw(const Frame& frame, int width, int height);

    // The game's area of what was drawn last, read back from the bound
    // framebuffer: RGBA rows from the top. False when nothing was drawn.
    bool ReadGameArea(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    // The mapping of the last frame drawn, in the output's pixels.
    const Letterbox& GetLetterbox() const { return letterbox_; }
    TextureCache& Textures() { return textures_; }
    TextCache& Texts() { return texts_; }
    std::size_t MeshesDrawn() const { return world_.MeshesDrawn(); }

private:
    using Corners = QuadBatch::Corners;  // bottom-left, bottom-right, top-right, top-left

    explicit GlRenderer(Options options);

    // The game's area in whole pixels of a GL framebuffer (origin bottom-left).
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    void DrawSprite(const engine::SpriteDraw& draw);
    void DrawUIItem(const engine::UIDrawItem& item);
    void DrawUIImage(const engine::UIDrawItem& item);
    void DrawUIText(const engine::UIDrawItem& item);
    void DrawImage(const engine::Sprite* sprite, const Corners& output, const engine::Color& color,
                   glm::vec2 textureOffset);
    // Corners in screen pixels to output pixels; false when the quad cannot
    // show (off the output, or not a usable shape).
    bool ToOutput(const std::array<glm::vec2, 4>& screen, Corners& output) const;

    TextureCache textures_;
    TextCache texts_;
    WorldPass world_;
    QuadBatch quads_;
    Letterbox letterbox_;
    Area area_;
    bool drawn_ = false;
};

}  // namespace KAV::Host
