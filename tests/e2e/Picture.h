#pragma once

// PNG pictures for the end-to-end tests: the game's screenshots and the
// generated sprites they are drawn from.

#include <stb/stb_image.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

namespace KAV::E2E {

struct Rgba {
    int r = -1, g = -1, b = -1, a = -1;  // -1: no picture to read from
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Equal up to the rounding of a scaled, blended draw.
inline bool Near(const Rgba& x, const Rgba& y) {
    constexpr int kTolerance = 3;
    return x.r >= 0 && y.r >= 0 && std::abs(x.r - y.r) <= kTolerance &&
           std::abs(x.g - y.g) <= kTolerance && std::abs(x.b - y.b) <= kTolerance &&
           std::abs(x.a - y.a) <= kTolerance;
}

// The game's screen, which every screenshot and every screen-covering
// sprite stands for.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// A PNG read whole.
class Picture {
public:
    explicit Picture(const std::string& file) {
        int channels = 0;
        pixels_.reset(stbi_load(file.c_str(), &width_, &height_, &channels, 4));
    }
    bool Ok() const { return pixels_ != nullptr; }
    // The pixel at (x, y) from the top-left corner.
    Rgba At(int x, int y) const {
        if (!Ok() || x < 0 || y < 0 || x >= width_ || y >= height_)
            return {};
        const stbi_uc* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel of a picture that covers the screen, at the screen's point
    // (x, y) from the top-left corner.
    Rgba AtScreen(int x, int y) const {
        return At(x * width_ / kScreenWidth, y * height_ / kScreenHeight);
    }

private:
    struct Free {
        void operator()(stbi_uc* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<stbi_uc, Free> pixels_;
    int width_ = 0;
    int height_ = 0;
};

// A sprite image the build generates, by its resource path ("Stage/Sprites/Day/Frame").
inline std::string GeneratedPicture(const std::string& resource) {
    return std::string(KAV_GENERATED_RESOURCES_DIR) + "/" + resource + ".png";
}

}  // namespace KAV::E2E
