#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

typedef struct _TTF_Font TTF_Font;

namespace KAV::Host {

// Rendered texts of one renderer. SDL_ttf draws a string into an image
// once, which becomes a GL texture; the UI asks for the same labels every frame, so textures are
// kept by what shaped them (text, pixel size, wrap width, line alignment) and the least recently
// used go when the cache is full. Texts are rendered white and tinted when drawn: a label fading in
// or changing colour reuses its one texture instead of filling the cache with a texture per shade.
class TextCache {
public:
    enum class LineAlign { Left, Center, Right };

    // WenQuanYi Micro Hei (Debian's fonts-wqy-microhei) carries Latin and CJK
    // glyphs in one file, so Chinese labels need no fallback font.
    static constexpr const char* kDefaultFontPath =
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    struct Options {
        std::string fontPath = kDefaultFontPath;
        std::size_t maxTexts = 512;
        std::size_t maxFonts = 16;  // one open font per pixel size in use
    };

    struct Text {
        GLuint texture = 0;  // 0: it cannot be drawn
        int width = 0;
        int height = 0;
    };

    // The largest font and the longest text drawn; beyond them a label is
    // refused rather than allocating a texture the size of a poster.
    static constexpr int kMaxPixelSize = 512;
    static constexpr std::size_t kMaxTextBytes = 16384;

    // Needs the renderer's GL context current whenever it is used or destroyed.
    explicit TextCache(Options options);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False when the font could not be opened: texts are then not drawn.
    bool HasFont() const { return fontReadable_; }

    // Starts a frame: what is used from now on counts as recent.
    void BeginFrame() { ++frame_; }

    // `text` in white at `pixelSize` pixels per em, broken into lines at
    // `wrapWidth` pixels (0: only at line breaks) with the lines aligned
    // to one side. Null for empty text or when it cannot be drawn.
    const Text* Get(std::string_view text, int pixelSize, int wrapWidth, LineAlign align);

    std::size_t Size() const { return texts_.size(); }
    std::size_t FontCount() const { return fonts_.size(); }

private:
    struct Entry {
        std::string text;
        int pixelSize = 0;
        int wrapWidth = 0;
        LineAlign align = LineAlign::Left;
        Text rendered;
        std::uint64_t lastUsed = 0;
    };
    struct Font {
        int pixelSize = 0;
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };

    static std::uint64_t KeyOf(std::string_view text, int pixelSize, int wrapWidth,
                               LineAlign align);
    Text Render(const Entry& entry);
    TTF_Font* FontFor(int pixelSize);
    void EvictOldestText();
    static void Destroy(Entry& entry);

    Options options_;
    bool ttfStarted_ = false;
    bool fontReadable_ = false;
    bool warnedTooLong_ = false;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::uint64_t, Entry> texts_;
    std::vector<Font> fonts_;
};

}  // namespace KAV::Host
