/*
 * Turns strings into white GL textures with SDL_ttf and hands out the same texture while a text
 * stays in use. A request is looked up by a hash of everything that shapes it; a miss is rendered
 * with a font of the wanted size, uploaded through TextureCache::Upload and stored, even when
 * rendering failed. One frame counter stamps both texts and fonts on use, and the lowest stamp is
 * the one dropped when either store is full. The constructor settles whether the font can be
 * opened at all, and without it lookups end at once with null.
 */
#include "host/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "host/TextureCache.h"

namespace KAV::Host {

using engine::Log;

TextCache::TextCache(Options options) : options_(std::move(options)) {
    // At least one of each: with a font limit of 0, FontFor would look for the oldest font in an
    // empty list and read past its end.
    options_.maxTexts = std::max<std::size_t>(options_.maxTexts, 1);
    options_.maxFonts = std::max<std::size_t>(options_.maxFonts, 1);
    if (TTF_Init() != 0) {
        Log::Warning(std::string("text: SDL_ttf cannot start (") + TTF_GetError() +
                     "); texts are not drawn");
        return;
    }
    // Set as soon as the library runs, so the destructor calls TTF_Quit even when the font below
    // cannot be opened.
    ttfStarted_ = true;
    // Opening the font once up front turns a missing font into one clear
    // line at start-up instead of silence later.
    TTF_Font* probe = TTF_OpenFontIndex(options_.fontPath.c_str(), 16, 0);
    if (probe == nullptr) {
        Log::Warning("text: the font \"" + options_.fontPath + "\" cannot be opened (" +
                     TTF_GetError() + "); texts are not drawn");
        return;
    }
    fontReadable_ = true;
    // The probe is kept as the 16-pixel font, so the first text of that size does not open the
    // file again.
    fonts_.push_back({16, probe, 0});
}

// Fonts have to be closed while SDL_ttf still runs, so TTF_Quit comes last.
TextCache::~TextCache() {
    for (auto& [key, entry] : texts_)
        Destroy(entry);
    texts_.clear();
    for (Font& font : fonts_)
        TTF_CloseFont(font.font);
    fonts_.clear();
    if (ttfStarted_)
        TTF_Quit();
}

// Resetting the entry after the delete makes a second call on it harmless, since texture 0 is
// skipped.
void TextCache::Destroy(Entry& entry) {
    if (entry.rendered.texture != 0)
        glDeleteTextures(1, &entry.rendered.texture);
    entry.rendered = {};
}

// Folds the size, the wrap width and the alignment into the text's hash one after the other. Each
// step also stirs in the key so far, so swapping two values (size 20 with wrap 40, size 40 with
// wrap 20) normally gives another key. Keys can still collide, which is why Get compares the real
// fields.
std::uint64_t TextCache::KeyOf(std::string_view text, int pixelSize, int wrapWidth,
                               LineAlign align) {
    std::uint64_t key = std::hash<std::string_view>{}(text);
    const auto mix = [&key](std::uint64_t value) {
        key ^= value + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
    };
    mix(static_cast<std::uint32_t>(pixelSize));
    mix(static_cast<std::uint32_t>(wrapWidth));
    mix(static_cast<std::uint64_t>(align));
    return key;
}

// The pointer returned leads into the map's own entry. Adding other texts does not move it, but a
// later call that evicts or replaces the entry ends it, so it is not to be stored across frames.
const TextCache::Text* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth,
                                      LineAlign align) {
    if (!fontReadable_ || text.empty() || pixelSize <= 0)
        return nullptr;
    if (text.size() > kMaxTextBytes) {
        if (!warnedTooLong_) {
            Log::Warning("text: a text of " + std::to_string(text.size()) +
                         " bytes is longer than can be drawn; such texts are left out");
            warnedTooLong_ = true;
        }
        return nullptr;
    }
    // Limited before the key is made: requests for 600 and 512 pixels share one entry, and so do
    // negative wrap widths and 0.
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    const std::uint64_t key = KeyOf(text, pixelSize, wrapWidth, align);
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        Entry& entry = found->second;
        if (entry.text == text && entry.pixelSize == pixelSize && entry.wrapWidth == wrapWidth &&
            entry.align == align) {
            entry.lastUsed = frame_;
            return entry.rendered.texture != 0 ? &entry.rendered : nullptr;
        }
        // Two texts with one hash: the newer takes the slot.
        Destroy(entry);
        texts_.erase(found);
    }
    // Room is made before the insert, so the map does not grow past maxTexts.
    if (texts_.size() >= options_.maxTexts)
        EvictOldestText();
    Entry entry;
    entry.text.assign(text);
    entry.pixelSize = pixelSize;
    entry.wrapWidth = wrapWidth;
    entry.align = align;
    entry.lastUsed = frame_;
    // Render reads the text, size, wrap width and alignment from the entry, so those are filled in
    // first.
    entry.rendered = Render(entry);
    // A text that cannot be rendered stays as an empty entry, so it is not
    // tried again every frame.
    Entry& stored = texts_.emplace(key, std::move(entry)).first->second;
    return stored.rendered.texture != 0 ? &stored.rendered : nullptr;
}

// Scans the whole map, which happens only on a miss with a full cache. Among texts last used in
// the same frame, the first one met in the map's order goes.
void TextCache::EvictOldestText() {
    auto oldest = texts_.begin();
    for (auto it = texts_.begin(); it != texts_.end(); ++it) {
        if (it->second.lastUsed < oldest->second.lastUsed)
            oldest = it;
    }
    if (oldest == texts_.end())
        return;
    Destroy(oldest->second);
    texts_.erase(oldest);
}

// The font returned still belongs to fonts_, and a later call for another size may close it;
// Render uses it at once and does not keep it.
TTF_Font* TextCache::FontFor(int pixelSize) {
    for (Font& font : fonts_) {
        if (font.pixelSize == pixelSize) {
            font.lastUsed = frame_;
            return font.font;
        }
    }
    TTF_Font* opened = TTF_OpenFontIndex(options_.fontPath.c_str(), pixelSize, 0);
    if (opened == nullptr) {
        Log::Warning("text: the font cannot be opened at " + std::to_string(pixelSize) +
                     " pixels (" + TTF_GetError() + ")");
        return nullptr;
    }
    // The new font is already open here, so a size that fails to open costs no font that works.
    // Textures made with the closed font stay valid.
    if (fonts_.size() >= options_.maxFonts) {
        auto oldest =
            std::min_element(fonts_.begin(), fonts_.end(),
                             [](const Font& a, const Font& b) { return a.lastUsed < b.lastUsed; });
        TTF_CloseFont(oldest->font);
        fonts_.erase(oldest);
    }
    fonts_.push_back({pixelSize, opened, frame_});
    return opened;
}

TextCache::Text TextCache::Render(const Entry& entry) {
    TTF_Font* font = FontFor(entry.pixelSize);
    if (font == nullptr)
        return {};
    int align = TTF_WRAPPED_ALIGN_LEFT;
    if (entry.align == LineAlign::Center)
        align = TTF_WRAPPED_ALIGN_CENTER;
    else if (entry.align == LineAlign::Right)
        align = TTF_WRAPPED_ALIGN_RIGHT;
    // The alignment is a setting of the font, which texts of the same size share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(font, align);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, entry.text.c_str(), white,
                                                          static_cast<Uint32>(entry.wrapWidth));
    if (surface == nullptr) {
        Log::Warning("text: \"" + entry.text.substr(0, 40) + "\" cannot be rendered (" +
                     TTF_GetError() + ")");
        return {};
    }
    // Blended text comes as 32-bit ARGB; the texture wants RGBA bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (rgba == nullptr) {
        Log::Warning(std::string("text: a rendered text cannot be converted (") + SDL_GetError() +
                     ")");
        return {};
    }
    Text rendered;
    if (SDL_MUSTLOCK(rgba))
        SDL_LockSurface(rgba);
    // The pitch is passed along because a surface's rows may be longer than width times 4 bytes.
    rendered.texture = TextureCache::Upload(rgba->pixels, rgba->w, rgba->h, rgba->pitch);
    if (SDL_MUSTLOCK(rgba))
        SDL_UnlockSurface(rgba);
    rendered.width = rgba->w;
    rendered.height = rgba->h;
    SDL_FreeSurface(rgba);
    if (rendered.texture == 0) {
        Log::Warning("text: a rendered text cannot become a texture");
        return {};
    }
    return rendered;
}

}  // namespace KAV::Host
