#include "host/ScreenshotWriter.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "host/SdlRenderer.h"

namespace KAV::Host {

using engine::Log;

ScreenshotWriter::ScreenshotWriter(std::string fontPath) : fontPath_(std::move(fontPath)) {}

ScreenshotWriter::~ScreenshotWriter() {
    Release();
}

void ScreenshotWriter::Release() {
    drawer_.reset();  // its textures belong to the renderer
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_ != nullptr)
        SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

bool ScreenshotWriter::Prepare() {
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    if (surface_ != nullptr && surface_->w == width && surface_->h == height)
        return true;
    Release();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_ == nullptr) {
        Log::Error(std::string("screenshot: no surface to draw on (") + SDL_GetError() + ")");
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
        Log::Error(std::string("screenshot: no renderer to draw with (") + SDL_GetError() + ")");
        Release();
        return false;
    }
    SdlRenderer::Options options;
    options.fontPath = fontPath_;
    drawer_ = std::make_unique<SdlRenderer>(renderer_, std::move(options));
    return true;
}

bool ScreenshotWriter::Write(const engine::Engine& engine, const std::string& path,
                             std::span<const engine::UIDrawItem> overlay) {
    if (!Prepare())
        return false;
    drawer_->DrawFrame(engine);
    drawer_->DrawOver(overlay);
    return Save(path);
}

bool ScreenshotWriter::Write(std::span<const engine::SpriteDraw> sprites, engine::Color background,
                             std::span<const engine::UIDrawItem> ui, const std::string& path) {
    if (!Prepare())
        return false;
    drawer_->Draw(sprites, background, ui);
    return Save(path);
}

bool ScreenshotWriter::Save(const std::string& path) {
    // The renderer queues its drawing; the surface holds the picture only
    // once the queue has run.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        Log::Error(std::string("screenshot: the picture cannot be read (") + SDL_GetError() + ")");
        return false;
    }
    const int ok = stbi_write_png(path.c_str(), surface_->w, surface_->h, 4, surface_->pixels,
                                  surface_->pitch);
    if (SDL_MUSTLOCK(surface_))
        SDL_UnlockSurface(surface_);
    if (ok == 0) {
        Log::Error("screenshot: \"" + path + "\" cannot be written");
        return false;
    }
    Log::Info("screenshot: " + path);
    return true;
}

}  // namespace KAV::Host
