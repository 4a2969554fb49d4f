#pragma once

namespace engine {

// The size of the game's screen in pixels. Screen space has its origin at the
// bottom-left corner with y pointing up; the host converts window
// coordinates into it. The default is a landscape phone's 1920 x 1080.
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
};

}  // namespace engine
