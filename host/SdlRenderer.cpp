#include "host/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteDraw.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UISystem.h"

namespace KAV::Host {

namespace {

// Corners further out than this are a broken transform, not a sprite: SDL's
// rasterisers work in fixed point and are not asked to cope with them.
constexpr float kMaxOutputCoordinate = 1 << 20;

Uint8 ToByte(float channel) {
    if (!(channel > 0.0f))
        return 0;  // also NaN
    if (channel >= 1.0f)
        return 255;
    return static_cast<Uint8>(std::lround(channel * 255.0f));
}

SDL_Color ToSdl(const engine::Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

// The part of [0, 1) of a texture's width (or height) that the quad shows
// from one edge to the other: a shifted image wraps around, so the quad
// splits at the seam into two spans.
struct Span {
    float from = 0.0f;  // across the quad, 0..1
    float to = 1.0f;
    float textureFrom = 0.0f;  // across the image rect, 0..1
    float textureTo = 1.0f;
};

int WrapSpans(float shift, std::array<Span, 2>& spans) {
    const float f = shift - std::floor(shift);
    if (!std::isfinite(f) || f <= 0.0f || f >= 1.0f) {
        spans[0] = {};
        return 1;
    }
    spans[0] = {0.0f, 1.0f - f, f, 1.0f};
    spans[1] = {1.0f - f, 1.0f, 0.0f, f};
    return 2;
}

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * t;
}

// A point of the quad at (s, t): s from its left edge to its right, t from
// its bottom edge to its top.
glm::vec2 QuadPoint(const std::array<glm::vec2, 4>& c, float s, float t) {
    return Lerp(Lerp(c[0], c[1], s), Lerp(c[3], c[2], s), t);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Options options)
    : renderer_(renderer),
      textures_(renderer),
      texts_(renderer, TextCache::Options{std::move(options.fontPath), options.maxTexts, 16}) {}

void SdlRenderer::DrawFrame(const engine::Engine& engine) {
    std::span<const engine::SpriteDraw> sprites;
    engine::Color background = engine::Color::Black();
    if (const engine::RenderSystem* render = engine::RenderSystem::Of(engine)) {
        sprites = render->SpriteDraws();
        if (const engine::Camera* camera = render->DrawCamera())
            background = camera->background;
    }
    std::span<const engine::UIDrawItem> ui;
    if (const engine::UISystem* system = engine::UISystem::Of(engine))
        ui = system->DrawList();
    Draw(sprites, background, ui);
}

void SdlRenderer::Draw(std::span<const engine::SpriteDraw> sprites, engine::Color background,
                       std::span<const engine::UIDrawItem> ui) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        return;
    letterbox_ = Letterbox(width, height, engine::Screen::Width(), engine::Screen::Height());
    texts_.BeginFrame();

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // The game's area, in whole pixels, holds everything drawn: a sprite
    // half off the screen must not spill onto the bars.
    const glm::vec2 origin = letterbox_.Origin();
    const glm::vec2 end = origin + letterbox_.Size();
    SDL_Rect area;
    area.x = static_cast<int>(origin.x);
    area.y = static_cast<int>(origin.y);
    area.w = std::min(static_cast<int>(std::ceil(end.x)), width) - area.x;
    area.h = std::min(static_cast<int>(std::ceil(end.y)), height) - area.y;
    SDL_Color fill = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, 255);
    SDL_RenderFillRect(renderer_, &area);
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (const engine::SpriteDraw& draw : sprites)
        DrawSprite(draw);
    for (const engine::UIDrawItem& item : ui) {
        if (item.kind == engine::UIDrawItem::Kind::Text)
            DrawUIText(item);
        else
            DrawUIImage(item);
    }
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlRenderer::ToOutput(const Corners& screen, Corners& output) const {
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

void SdlRenderer::DrawSprite(const engine::SpriteDraw& draw) {
    const SDL_Color color = ToSdl(draw.color);
    if (color.a == 0)
        return;
    Corners output;
    if (!ToOutput(draw.corners, output))
        return;
    const engine::Sprite* sprite = draw.sprite.get();
    if (sprite != nullptr && !sprite->image.empty()) {
        const TextureCache::Texture& texture = textures_.Get(sprite->image);
        if (texture.texture != nullptr) {
            AddImageQuads(texture, sprite->rect, output, color, draw.textureOffset);
            return;
        }
    }
    AddQuad(nullptr, output, color, {});
}

void SdlRenderer::DrawUIImage(const engine::UIDrawItem& item) {
    const SDL_Color color = ToSdl(item.color);
    if (color.a == 0)
        return;
    const engine::ScreenRect& r = item.rect;
    const Corners screen{glm::vec2(r.min.x, r.min.y), glm::vec2(r.max.x, r.min.y),
                         glm::vec2(r.max.x, r.max.y), glm::vec2(r.min.x, r.max.y)};
    Corners output;
    if (!ToOutput(screen, output))
        return;
    if (item.sprite != nullptr && !item.sprite->image.empty()) {
        const TextureCache::Texture& texture = textures_.Get(item.sprite->image);
        if (texture.texture != nullptr) {
            AddImageQuads(texture, item.sprite->rect, output, color, glm::vec2(0.0f));
            return;
        }
    }
    AddQuad(nullptr, output, color, {});
}

void SdlRenderer::DrawUIText(const engine::UIDrawItem& item) {
    const SDL_Color color = ToSdl(item.color);
    if (color.a == 0 || item.text.empty())
        return;
    // Rendering at the target's pixel size (not the game's) keeps glyphs
    // sharp in a window smaller or larger than the game's screen.
    const float pixels = static_cast<float>(item.fontSize) * item.scale.y * letterbox_.Scale();
    if (!std::isfinite(pixels) || pixels < 1.0f)
        return;
    const engine::ScreenRect& r = item.rect;
    const glm::vec2 topLeft = letterbox_.ToOutput(glm::vec2(r.min.x, r.max.y));
    const glm::vec2 bottomRight = letterbox_.ToOutput(glm::vec2(r.max.x, r.min.y));
    if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y) || !std::isfinite(bottomRight.x) ||
        !std::isfinite(bottomRight.y))
        return;
    const float boxWidth = bottomRight.x - topLeft.x;
    const float boxHeight = bottomRight.y - topLeft.y;
    const int wrap = boxWidth >= 1.0f && boxWidth < kMaxOutputCoordinate
                         ? static_cast<int>(std::lround(boxWidth))
                         : 0;

    const int place = static_cast<int>(item.alignment);
    const int row = std::clamp(place / 3, 0, 2);     // upper, middle, lower
    const int column = std::clamp(place % 3, 0, 2);  // left, centre, right
    static constexpr TextCache::LineAlign kLineAligns[] = {
        TextCache::LineAlign::Left, TextCache::LineAlign::Center, TextCache::LineAlign::Right};
    const int pixelSize = std::min(static_cast<int>(std::lround(pixels)), TextCache::kMaxPixelSize);
    const TextCache::Text* text = texts_.Get(item.text, pixelSize, wrap, kLineAligns[column]);
    if (text == nullptr)
        return;

    const float w = static_cast<float>(text->width);
    const float h = static_cast<float>(text->height);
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
    const Corners output{glm::vec2(x, y + h), glm::vec2(x + w, y + h), glm::vec2(x + w, y),
                         glm::vec2(x, y)};
    AddQuad(text->texture, output, color,
            {glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f), glm::vec2(1.0f, 0.0f),
             glm::vec2(0.0f, 0.0f)});
}

void SdlRenderer::AddImageQuads(const TextureCache::Texture& texture,
                                const engine::Sprite::Rect& rect, const Corners& output,
                                SDL_Color color, glm::vec2 textureOffset) {
    const float texW = static_cast<float>(texture.width);
    const float texH = static_cast<float>(texture.height);
    // A sprite made in code may leave its rect empty: it means the whole image.
    engine::Sprite::Rect r = rect;
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) {
        r = {0.0f, 0.0f, texW, texH};
    }
    const float u0 = r.x / texW;
    const float du = r.w / texW;
    const float v0 = r.y / texH;
    const float dv = r.h / texH;
    // The offset is in whole images; inside the rect it wraps by the rect's
    // share of the image.
    std::array<Span, 2> columns;
    std::array<Span, 2> rows;
    const int columnCount = WrapSpans(textureOffset.x / du, columns);
    const int rowCount = WrapSpans(textureOffset.y / dv, rows);
    for (int i = 0; i < columnCount; ++i) {
        const Span& c = columns[static_cast<std::size_t>(i)];
        for (int j = 0; j < rowCount; ++j) {
            const Span& row = rows[static_cast<std::size_t>(j)];
            const Corners part{QuadPoint(output, c.from, row.from),
                               QuadPoint(output, c.to, row.from), QuadPoint(output, c.to, row.to),
                               QuadPoint(output, c.from, row.to)};
            // Texture rows run top to bottom; the quad's t runs bottom to top.
            const float left = u0 + du * c.textureFrom;
            const float right = u0 + du * c.textureTo;
            const float bottom = v0 + dv * (1.0f - row.textureFrom);
            const float top = v0 + dv * (1.0f - row.textureTo);
            AddQuad(texture.texture, part, color,
                    {glm::vec2(left, bottom), glm::vec2(right, bottom), glm::vec2(right, top),
                     glm::vec2(left, top)});
        }
    }
}

void SdlRenderer::AddQuad(SDL_Texture* texture, const Corners& output, SDL_Color color,
                          const std::array<glm::vec2, 4>& uv) {
    if (texture != batchTexture_)
        Flush();
    batchTexture_ = texture;
    const int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < 4; ++i) {
        SDL_Vertex vertex;
        vertex.position = {output[i].x, output[i].y};
        vertex.color = color;
        vertex.tex_coord = {uv[i].x, uv[i].y};
        vertices_.push_back(vertex);
    }
    for (int index : {0, 1, 2, 0, 2, 3})
        indices_.push_back(first + index);
}

void SdlRenderer::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

}  // namespace KAV::Host
