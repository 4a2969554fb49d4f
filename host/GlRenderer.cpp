/*
 * Turns one frame's draw lists into GL calls and can read the finished picture back. DrawFrame
 * gathers the lists from the engine's modules into a Frame for Draw, which first fixes the
 * letterbox mapping and the pixel area that the later steps share. Meshes go through the world
 * pass; sprites, UI and overlay items are then mapped to output pixels and added to one quad batch
 * in list order. ReadGameArea uses the area and the drawn flag left by the last Draw, so it has to
 * follow it with the same framebuffer bound.
 */
#include "host/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteDraw.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UISystem.h"

namespace KAV::Host {

namespace {

// Corners further out than this are a broken transform, not a sprite.
constexpr float kMaxOutputCoordinate = 1 << 20;

// Brings each channel into 0 to 1: 1.7 becomes 1 and -0.2 becomes 0. The test is written as v > 0
// because a comparison with NaN is false, which sends NaN to 0 as well.
engine::Color Clamped(const engine::Color& c) {
    const auto unit = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };  // NaN: 0
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(Options options) {
    // The constructor is private, so std::make_unique cannot reach it. The shaders are built with
    // the members, which is why validity can be asked right after.
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(std::move(options)));
    if (!renderer->world_.Valid() || !renderer->quads_.Valid()) {
        engine::Log::Error(
            "render: the GL shaders cannot be built (" +
            (renderer->world_.Valid() ? renderer->quads_.Fault() : renderer->world_.Fault()) + ")");
        return nullptr;
    }
    return renderer;
}

GlRenderer::GlRenderer(Options options)
    : texts_(TextCache::Options{std::move(options.fontPath), options.maxTexts, 16}) {}

void GlRenderer::DrawFrame(const engine::Engine& engine,
                           std::span<const engine::UIDrawItem> overlay, int width, int height) {
    Frame frame;
    // A missing module leaves its spans empty and the background black, so the rest of the frame
    // still draws.
    if (const engine::RenderSystem* render = engine.Module<engine::RenderSystem>()) {
        frame.background = render->Background();
        frame.meshes = render->MeshDraws();
        frame.world.view = render->ViewMatrix();
        frame.world.projection = render->ProjectionMatrix();
        frame.world.light = render->Lighting();
        frame.sprites = render->SpriteDraws();
    }
    if (const engine::UISystem* system = engine.Module<engine::UISystem>())
        frame.ui = system->DrawList();
    frame.overlay = overlay;
    Draw(frame, width, height);
}

void GlRenderer::Draw(const Frame& frame, int width, int height) {
    // Cleared before the size check, so an output without pixels also makes ReadGameArea refuse
    // instead of reading an older frame's area.
    drawn_ = false;
    if (width <= 0 || height <= 0)
        return;
    letterbox_ = Letterbox(width, height, engine::Screen::Width(), engine::Screen::Height());
    texts_.BeginFrame();

    // The game's area, in whole pixels, holds everything drawn: a sprite
    // half off the screen must not spill onto the bars.
    const glm::vec2 origin = letterbox_.Origin();
    const glm::vec2 end = origin + letterbox_.Size();
    const int left = static_cast<int>(origin.x);
    const int top = static_cast<int>(origin.y);
    // The start is rounded down and the end up, so a partly covered pixel belongs to the area.
    // With an origin y of 68.75 and a height of 562.5 in a 700-row output, top is 68, the end
    // 631.25 becomes 632, the height is 564 and area_.y is 700 - 68 - 564 = 68.
    area_.width = std::min(static_cast<int>(std::ceil(end.x)), width) - left;
    area_.height = std::min(static_cast<int>(std::ceil(end.y)), height) - top;
    area_.x = left;
    area_.y = height - top - area_.height;  // GL counts rows from the bottom

    glViewport(0, 0, width, height);
    // glClear obeys both the scissor box and the depth mask. With the scissor left on, the bars
    // would keep old pixels; with depth writes off, the old depth values would stay and hide new
    // meshes.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // From here on the scissor limits drawing to the game's area, so the second clear paints the
    // background there and leaves the black bars alone.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area_.x, area_.y, area_.width, area_.height);
    const engine::Color fill = Clamped(frame.background);
    glClearColor(fill.r, fill.g, fill.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // The world in the game's area, its aspect the game's (the cameras
    // project onto the game's screen).
    glViewport(area_.x, area_.y, area_.width, area_.height);
    world_.Draw(frame.meshes, frame.world, textures_);
    world_.EndFrame();

    // Sprites, UI and overlays in output pixels over the whole output,
    // still cut to the game's area.
    glViewport(0, 0, width, height);
    quads_.Begin(letterbox_.OutputSize());
    for (const engine::SpriteDraw& draw : frame.sprites)
        DrawSprite(draw);
    for (const engine::UIDrawItem& item : frame.ui)
        DrawUIItem(item);
    for (const engine::UIDrawItem& item : frame.overlay)
        DrawUIItem(item);
    // The batch has to be flushed while the scissor test is still on, or quads it still holds
    // could reach the bars.
    quads_.Flush();
    glDisable(GL_SCISSOR_TEST);
    drawn_ = true;
}

// Reads the area's pixels bottom-up into a scratch buffer, then copies the rows in reverse. If the
// read itself fails, width and height are already set while rgba is still as the caller passed it.
bool GlRenderer::ReadGameArea(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!drawn_ || area_.width <= 0 || area_.height <= 0)
        return false;
    width = area_.width;
    height = area_.height;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    // A row is width * 4 bytes, so an alignment of 4 adds no padding and rowBytes matches what GL
    // writes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(area_.x, area_.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    // GL gives the bottom row first; pictures start at the top.
    rgba.resize(bottomUp.size());
    // With three rows, output row 0 comes from GL's row 2, row 1 from row 1 and row 2 from row 0.
    for (int row = 0; row < height; ++row)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes,
                    rowBytes, rgba.data() + static_cast<std::size_t>(row) * rowBytes);
    // A window's buffer may keep no alpha; a picture of the screen is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

// Maps the corners while growing their bounding box, then tests that box against the output. A box
// that merely touches an edge counts as outside. On false, output may be partly filled and must
// not be used.
bool GlRenderer::ToOutput(const std::array<glm::vec2, 4>& screen, Corners& output) const {
    // The box starts inside out, lo at the largest coordinate and hi at the smallest, so the first
    // corner sets both.
    glm::vec2 lo(kMaxOutputCoordinate);
    glm::vec2 hi(-kMaxOutputCoordinate);
    for (std::size_t i = 0; i < 4; ++i) {
        output[i] = letterbox_.ToOutput(screen[i]);
        if (!std::isfinite(output[i].x) || !std::isfinite(output[i].y) ||
            std::abs(output[i].x) > kMaxOutputCoordinate ||
            std::abs(output[i].y) > kMaxOutputCoordinate)
            return false;
        lo = glm::min(lo, output[i]);
        hi = glm::max(hi, output[i]);
    }
    const glm::vec2 size = letterbox_.OutputSize();
    return hi.x > 0.0f && hi.y > 0.0f && lo.x < size.x && lo.y < size.y;
}

void GlRenderer::DrawSprite(const engine::SpriteDraw& draw) {
    const engine::Color color = Clamped(draw.color);
    // A fully transparent item adds nothing to the picture, so it is dropped before any mapping or
    // texture lookup.
    if (color.a <= 0.0f)
        return;
    Corners output;
    if (!ToOutput(draw.corners, output))
        return;
    DrawImage(draw.sprite.get(), output, color, draw.textureOffset);
}

void GlRenderer::DrawUIItem(const engine::UIDrawItem& item) {
    if (item.kind == engine::UIDrawItem::Kind::Text)
        DrawUIText(item);
    else
        DrawUIImage(item);
}

void GlRenderer::DrawUIImage(const engine::UIDrawItem& item) {
    const engine::Color color = Clamped(item.color);
    if (color.a <= 0.0f)
        return;
    const engine::ScreenRect& r = item.rect;
    // Screen rects have y pointing up, so min.y is the bottom edge. The order follows Corners:
    // bottom-left, bottom-right, top-right, top-left.
    const std::array<glm::vec2, 4> screen{glm::vec2(r.min.x, r.min.y), glm::vec2(r.max.x, r.min.y),
                                          glm::vec2(r.max.x, r.max.y), glm::vec2(r.min.x, r.max.y)};
    Corners output;
    if (!ToOutput(screen, output))
        return;
    DrawImage(item.sprite.get(), output, color, glm::vec2(0.0f));
}

// Queues a textured quad when the sprite has a usable image. A null sprite, an empty image name or
// a texture id of 0 all fall through to the plain rectangle at the end.
void GlRenderer::DrawImage(const engine::Sprite* sprite, const Corners& output,
                           const engine::Color& color, glm::vec2 textureOffset) {
    if (sprite != nullptr && !sprite->image.empty()) {
        const TextureCache::Texture& texture = textures_.Get(sprite->image);
        if (texture.texture != 0) {
            const auto w = static_cast<float>(texture.width);
            const auto h = static_cast<float>(texture.height);
            // A sprite made in code may leave its rect empty: it means the whole image.
            engine::Sprite::Rect r = sprite->rect;
            // The negated tests also catch a NaN size, which w <= 0 would let through.
            if (!(r.w > 0.0f) || !(r.h > 0.0f))
                r = {0.0f, 0.0f, w, h};
            // The rect as shares of the image. A 32x32 rect at (64, 0) in a 256x128 image gives
            // (0.25, 0, 0.125, 0.25); a texture offset of 0.0625 in x then shifts by 0.0625 /
            // 0.125 = 0.5, half the rect.
            const glm::vec4 rect(r.x / w, r.y / h, r.w / w, r.h / h);
            // The offset is in whole images; inside the rect it wraps by the
            // rect's share of the image.
            glm::vec2 shift(textureOffset.x / rect.z, textureOffset.y / rect.w);
            // A broken offset costs the scroll, not the sprite: it is drawn unshifted.
            if (!std::isfinite(shift.x) || !std::isfinite(shift.y))
                shift = glm::vec2(0.0f);
            quads_.Add(texture.texture, output, color, rect, shift);
            return;
        }
    }
    quads_.AddPlain(output, color);
}

// Finds the text's pixel size and box in the output, has the text cache render it with that size
// and wrap width, then places the resulting texture in the box by the item's alignment. The text
// is not scaled to fit, so one larger than its box reaches past it.
void GlRenderer::DrawUIText(const engine::UIDrawItem& item) {
    const engine::Color color = Clamped(item.color);
    if (color.a <= 0.0f || item.text.empty())
        return;
    // Rendering at the output's pixel size (not the game's) keeps glyphs
    // sharp in a window smaller or larger than the game's screen.
    const float pixels = static_cast<float>(item.fontSize) * item.scale.y * letterbox_.Scale();
    if (!std::isfinite(pixels) || pixels < 1.0f)
        return;
    const engine::ScreenRect& r = item.rect;
    // Output y points down, so the top-left corner takes the rect's max.y and the bottom-right its
    // min.y.
    const glm::vec2 topLeft = letterbox_.ToOutput(glm::vec2(r.min.x, r.max.y));
    const glm::vec2 bottomRight = letterbox_.ToOutput(glm::vec2(r.max.x, r.min.y));
    if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y) || !std::isfinite(bottomRight.x) ||
        !std::isfinite(bottomRight.y))
        return;
    const float boxWidth = bottomRight.x - topLeft.x;
    const float boxHeight = bottomRight.y - topLeft.y;
    // The bounds are tested before lround, so the cast to int cannot overflow. Outside them wrap
    // is 0.
    const int wrap = boxWidth >= 1.0f && boxWidth < kMaxOutputCoordinate
                         ? static_cast<int>(std::lround(boxWidth))
                         : 0;

    // The alignment counts row by row, three to a row: 5 gives row 1 and column 2, the middle
    // right. The clamps keep an odd value from indexing past kLineAligns.
    const int place = static_cast<int>(item.alignment);
    const int row = std::clamp(place / 3, 0, 2);     // upper, middle, lower
    const int column = std::clamp(place % 3, 0, 2);  // left, centre, right
    static constexpr TextCache::LineAlign kLineAligns[] = {
        TextCache::LineAlign::Left, TextCache::LineAlign::Center, TextCache::LineAlign::Right};
    const int pixelSize = std::min(static_cast<int>(std::lround(pixels)), TextCache::kMaxPixelSize);
    const TextCache::Text* text = texts_.Get(item.text, pixelSize, wrap, kLineAligns[column]);
    if (text == nullptr)
        return;

    const auto w = static_cast<float>(text->width);
    const auto h = static_cast<float>(text->height);
    // For a box from 100 to 300 and a text 80 wide, x is 100 when left-aligned, 100 + (200 - 80) /
    // 2 = 160 when centred and 220 when right-aligned. The rows work the same way with y.
    float x = topLeft.x;
    if (column == 1)
        x += (boxWidth - w) * 0.5f;
    else if (column == 2)
        x = bottomRight.x - w;
    float y = topLeft.y;
    if (row == 1)
        y += (boxHeight - h) * 0.5f;
    else if (row == 2)
        y = bottomRight.y - h;
    // Whole pixels: a glyph sampled between texels comes out blurred.
    x = std::round(x);
    y = std::round(y);
    if (std::abs(x) > kMaxOutputCoordinate || std::abs(y) > kMaxOutputCoordinate)
        return;
    // Here y is the top edge and y + h the bottom one, so the bottom corners come first as Corners
    // wants.
    const Corners output{glm::vec2(x, y + h), glm::vec2(x + w, y + h), glm::vec2(x + w, y),
                         glm::vec2(x, y)};
    quads_.Add(text->texture, output, color);
}

}  // namespace KAV::Host
