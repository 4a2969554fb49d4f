#pragma once

#include <string>

#include "host/TextCache.h"

namespace KAV::Host {

// How the desktop window opens.
struct WindowOptions {
    std::string title = "kav-game";
    // The window's size in screen points; the game's 1920 x 1080 screen is
    // scaled into it whatever its shape.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // borderless, at the desktop's resolution
    bool vsync = true;
    bool hidden = false;  // for checks that need a window but no one to see it
    std::string fontPath = TextCache::kDefaultFontPath;
};

}  // namespace KAV::Host
