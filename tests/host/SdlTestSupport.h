#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CaptureLogSink.h"
#include "engine/core/Log.h"

namespace KAV::Host::testing {

// Sets an environment variable for the life of the object (SDL reads its
// driver choice from there) and puts the old value back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Catches the log lines written while it lives.
class ScopedLog {
public:
    ScopedLog() { engine::Log::AddSink(&sink_); }
    ~ScopedLog() { engine::Log::RemoveSink(&sink_); }
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;
    engine::CaptureLogSink& Sink() { return sink_; }
    int CountContaining(const std::string& part) const {
        int count = 0;
        for (const engine::LogLine& line : sink_.Lines())
            count += line.text.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    engine::CaptureLogSink sink_;
};

// A fresh folder under the system's temporary one, removed when it goes.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-sdl-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a)
               << ")";
}

// An image of `width` x `height` whose pixels `colourAt(x, y)` gives, x from
// the left and y from the top, written as a PNG.
template <class ColourAt>
bool WritePng(const std::string& file, int width, int height, ColourAt colourAt) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = colourAt(x, y);
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

// A software renderer drawing into an RGBA surface of its own, so drawing
// can be checked pixel by pixel without a display.
class SurfaceTarget {
public:
    SurfaceTarget(int width, int height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_ != nullptr)
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~SurfaceTarget() {
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr)
            SDL_FreeSurface(surface_);
    }
    SurfaceTarget(const SurfaceTarget&) = delete;
    SurfaceTarget& operator=(const SurfaceTarget&) = delete;

    bool Ok() const { return renderer_ != nullptr; }
    SDL_Renderer* Renderer() const { return renderer_; }
    // The pixel at (x, y) from the top-left, once the queued drawing has run.
    Rgba At(int x, int y) const {
        SDL_RenderFlush(renderer_);
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace KAV::Host::testing
