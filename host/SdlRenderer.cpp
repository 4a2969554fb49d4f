#include "host/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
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

// SDL's software rasteriser (the one screenshots and tests draw with, and a
// window's when nothing faster is there) works out a textured triangle's
// texel coordinates from the texel coordinate of its third corner times the
// triangle's doubled area in half pixels, in a 32-bit int. A 960 x 540 image
// stretched over a 1920 x 1080 screen is past that: the product wraps, and
// part of the image comes from outside it (a missing edge, seams along the
// quad's diagonal, memory before the image read). A quad whose product could
// come near the range goes to it in pieces; half the range is the bound, so
// rounding never matters.
constexpr double kSoftwareRasterBound = 1 << 30;
// Pieces a side at most. Past this the quad is hundreds of screens across,
// and a piece that still does not fit is left out rather than drawn from
// outside its image.
constexpr int kMaxPiecesPerSide = 64;
// The rasteriser truncates texel coordinates: one meant to be a whole texel
// but computed a hair under it would shift a piece by a texel.
constexpr float kTexelNudge = 1.0f / 256.0f;

// SDL refuses a whole batch of geometry if one texture coordinate lies
// outside 0..1, and sums of rect fractions can land a hair outside.
float ToUnit(float t) {
    if (!(t > 0.0f))
        return 0.0f;  // also NaN
    return t < 1.0f ? t : 1.0f;
}

bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

double Manhattan(glm::dvec2 v) {
    return std::abs(v.x) + std::abs(v.y);
}

// The most the rasteriser multiplies for the triangle a, b, c: its cross
// product in half pixels (positions doubled, so four times the pixels'),
// with room for each corner being truncated to a whole pixel first, times
// the largest texel coordinate it meets.
double RasterProduct(glm::vec2 a, glm::vec2 b, glm::vec2 c, double largestTexel) {
    const glm::dvec2 e1 = glm::dvec2(b) - glm::dvec2(a);
    const glm::dvec2 e2 = glm::dvec2(c) - glm::dvec2(a);
    const double cross = std::abs(e1.x * e2.y - e1.y * e2.x);
    return 4.0 * (cross + Manhattan(e1) + Manhattan(e2) + 2.0) * (largestTexel + 1.0);
}

double LargestTexel(glm::vec2 texel) {
    return std::max(std::abs(static_cast<double>(texel.x)), std::abs(static_cast<double>(texel.y)));
}

// The rasteriser takes a triangle's largest texel coordinate on each axis
// one texel in, so a piece would show one texel column and row fewer than
// it covers: squeezed, and together the pieces of an image would lose a
// texel at every cut. Moving the far edges out by one first undoes that;
// at the image's own edge the coordinate stays clamped to it, as a quad in
// one piece always was.
void MoveFarEdgesOut(std::array<glm::vec2, 4>& texels) {
    glm::vec2 lo = texels[0];
    glm::vec2 hi = texels[0];
    for (const glm::vec2& texel : texels) {
        lo = glm::min(lo, texel);
        hi = glm::max(hi, texel);
    }
    const glm::vec2 middle = (lo + hi) * 0.5f;
    for (glm::vec2& texel : texels) {
        if (hi.x - lo.x >= 0.5f && texel.x > middle.x)
            texel.x += 1.0f;
        if (hi.y - lo.y >= 0.5f && texel.y > middle.y)
            texel.y += 1.0f;
    }
}

SDL_Vertex MakeVertex(glm::vec2 position, SDL_Color color, glm::vec2 uv) {
    SDL_Vertex vertex;
    vertex.position = {position.x, position.y};
    vertex.color = color;
    vertex.tex_coord = {ToUnit(uv.x), ToUnit(uv.y)};
    return vertex;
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
      softwareRaster_(IsSoftware(renderer)),
      textures_(renderer),
      texts_(renderer, TextCache::Options{std::move(options.fontPath), options.maxTexts, 16}) {}

void SdlRenderer::DrawFrame(const engine::Engine& engine) {
    std::span<const engine::SpriteDraw> sprites;
    engine::Color background = engine::Color::Black();
    if (const engine::RenderSystem* render = engine.Module<engine::RenderSystem>()) {
        sprites = render->SpriteDraws();
        if (const engine::Camera* camera = render->DrawCamera())
            background = camera->background;
    }
    std::span<const engine::UIDrawItem> ui;
    if (const engine::UISystem* system = engine.Module<engine::UISystem>())
        ui = system->DrawList();
    Draw(sprites, background, ui);
}

void SdlRenderer::DrawOver(std::span<const engine::UIDrawItem> ui) {
    if (ui.empty())
        return;
    const glm::vec2 origin = letterbox_.Origin();
    const glm::vec2 size = letterbox_.Size();
    SDL_Rect area{static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(size.x),
                  static_cast<int>(size.y)};
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const engine::UIDrawItem& item : ui) {
        if (item.kind == engine::UIDrawItem::Kind::Text)
            DrawUIText(item);
        else
            DrawUIImage(item);
    }
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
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
    AddTexturedQuad(text->texture, glm::vec2(w, h), output, color,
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
            AddTexturedQuad(texture.texture, glm::vec2(texW, texH), part, color,
                            {glm::vec2(left, bottom), glm::vec2(right, bottom),
                             glm::vec2(right, top), glm::vec2(left, top)});
        }
    }
}

void SdlRenderer::AddTexturedQuad(SDL_Texture* texture, glm::vec2 textureSize,
                                  const Corners& output, SDL_Color color,
                                  const std::array<glm::vec2, 4>& uv) {
    if (!softwareRaster_ || !(textureSize.x > 0.0f) || !(textureSize.y > 0.0f)) {
        AddQuad(texture, output, color, uv);
        return;
    }
    // Texel coordinates as the rasteriser gets them (nudged, see above).
    std::array<glm::vec2, 4> texels;
    double largestTexel = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        texels[i] = uv[i] * textureSize + glm::vec2(kTexelNudge);
        largestTexel = std::max(largestTexel, LargestTexel(texels[i]));
    }
    // Each of a piece's two triangles covers the piece's parallelogram, the
    // quad's divided by the number of pieces.
    const glm::dvec2 across = glm::dvec2(output[1]) - glm::dvec2(output[0]);
    const glm::dvec2 up = glm::dvec2(output[3]) - glm::dvec2(output[0]);
    const glm::dvec2 diagonal = glm::dvec2(output[2]) - glm::dvec2(output[0]);
    const double cross = std::max(std::abs(across.x * diagonal.y - across.y * diagonal.x),
                                  std::abs(diagonal.x * up.y - diagonal.y * up.x));
    // Cuts fall on whole texels where there are texels enough: the
    // rasteriser truncates a cut's texel coordinate, and one between texels
    // would shift a piece of a magnified image by a whole texel. A rounded
    // cut leaves a piece up to a texel longer than its share, which the
    // estimate allows for.
    const double texelsAcross = Manhattan(glm::dvec2(texels[1]) - glm::dvec2(texels[0]));
    const double texelsUp = Manhattan(glm::dvec2(texels[3]) - glm::dvec2(texels[0]));
    const auto cut = [](int i, int count, double texelCount) {
        if (i <= 0)
            return 0.0f;
        if (i >= count)
            return 1.0f;
        if (texelCount >= count)
            return static_cast<float>(std::round(i * texelCount / count) / texelCount);
        return static_cast<float>(i) / static_cast<float>(count);
    };
    const auto share = [](int count, double texelCount) {
        const double even = 1.0 / count;
        return count > 1 && texelCount >= count ? std::min(1.0, even + 1.0 / texelCount) : even;
    };
    int columns = 1;
    int rows = 1;
    const auto estimate = [&] {
        const double a = share(columns, texelsAcross);
        const double b = share(rows, texelsUp);
        // One texel more: the far edges move out by one (see below).
        return 4.0 * (cross * a * b + 2.0 * (Manhattan(across) * a + Manhattan(up) * b) + 2.0) *
               (largestTexel + 2.0);
    };
    while (estimate() > kSoftwareRasterBound &&
           (columns < kMaxPiecesPerSide || rows < kMaxPiecesPerSide)) {
        // Split the longer side of a piece: pieces stay squat, their count low.
        const bool wide = Manhattan(across) / columns >= Manhattan(up) / rows;
        if ((wide && columns < kMaxPiecesPerSide) || rows >= kMaxPiecesPerSide)
            ++columns;
        else
            ++rows;
    }

    const glm::vec2 size = letterbox_.OutputSize();
    for (int i = 0; i < columns; ++i) {
        // The same fractions for both pieces along a cut: the pieces share
        // their corners exactly, so no pixel between them is missed or drawn
        // twice.
        const float s0 = cut(i, columns, texelsAcross);
        const float s1 = cut(i + 1, columns, texelsAcross);
        for (int j = 0; j < rows; ++j) {
            const float t0 = cut(j, rows, texelsUp);
            const float t1 = cut(j + 1, rows, texelsUp);
            const Corners piece{QuadPoint(output, s0, t0), QuadPoint(output, s1, t0),
                                QuadPoint(output, s1, t1), QuadPoint(output, s0, t1)};
            glm::vec2 lo = piece[0];
            glm::vec2 hi = piece[0];
            for (const glm::vec2& corner : piece) {
                lo = glm::min(lo, corner);
                hi = glm::max(hi, corner);
            }
            if (hi.x <= 0.0f || hi.y <= 0.0f || lo.x >= size.x || lo.y >= size.y)
                continue;  // off the target: nothing of it would show
            std::array<glm::vec2, 4> pieceTexels{
                QuadPoint(texels, s0, t0), QuadPoint(texels, s1, t0), QuadPoint(texels, s1, t1),
                QuadPoint(texels, s0, t1)};
            MoveFarEdgesOut(pieceTexels);
            double pieceTexel = 0.0;
            for (const glm::vec2& texel : pieceTexels)
                pieceTexel = std::max(pieceTexel, LargestTexel(texel));
            if (RasterProduct(piece[0], piece[1], piece[2], pieceTexel) > kSoftwareRasterBound ||
                RasterProduct(piece[0], piece[2], piece[3], pieceTexel) > kSoftwareRasterBound)
                continue;
            std::array<glm::vec2, 4> pieceUv;
            for (std::size_t k = 0; k < 4; ++k)
                pieceUv[k] = pieceTexels[k] / textureSize;
            AddQuad(texture, piece, color, pieceUv);
        }
    }
}

void SdlRenderer::AddQuad(SDL_Texture* texture, const Corners& output, SDL_Color color,
                          const std::array<glm::vec2, 4>& uv) {
    if (texture != batchTexture_)
        Flush();
    batchTexture_ = texture;
    const int first = static_cast<int>(vertices_.size());
    if (softwareRaster_) {
        // Two triangles sharing two vertices are, to SDL's software path, a
        // rectangle to blit when their diagonal happens to run one way and
        // triangles to rasterise when it runs the other; the two sample
        // differently (see MoveFarEdgesOut). Vertices of their own keep every
        // quad on the rasteriser, whichever way it faces.
        for (std::size_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            indices_.push_back(static_cast<int>(vertices_.size()));
            vertices_.push_back(MakeVertex(output[i], color, uv[i]));
        }
        return;
    }
    for (std::size_t i = 0; i < 4; ++i)
        vertices_.push_back(MakeVertex(output[i], color, uv[i]));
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
