#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/core/Color.h"
#include "host/TextCache.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class Engine;
struct SpriteDraw;
struct UIDrawItem;
}  // namespace engine

namespace KAV::Host {

class SdlRenderer;

// Writes the current frame to a PNG at the game's own resolution, drawn off
// screen by a software renderer: the picture is the same whatever the
// window's size, and headless runs (no window, no display) can take one too.
// The drawing surface is made at the first shot and kept.
class ScreenshotWriter {
public:
    explicit ScreenshotWriter(std::string fontPath = TextCache::kDefaultFontPath);
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // The draw lists of the engine's last frame, and the host's `overlay`
    // over them (the ads and the video the window shows), to `path`. False,
    // with an error line, when the picture cannot be drawn or written.
    bool Write(const engine::Engine& engine, const std::string& path,
               std::span<const engine::UIDrawItem> overlay = {});
    // The given lists to `path`.
    bool Write(std::span<const engine::SpriteDraw> sprites, engine::Color background,
               std::span<const engine::UIDrawItem> ui, const std::string& path);

private:
    bool Prepare();
    bool Save(const std::string& path);
    void Release();

    std::string fontPath_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace KAV::Host
