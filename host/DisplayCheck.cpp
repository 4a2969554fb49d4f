#include "host/DisplayCheck.h"

#include <SDL.h>

#include <cstdlib>

namespace KAV::Host {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayCheck::Available(std::string& why) {
    if (Set("SDL_VIDEODRIVER"))
        return true;
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    // A display named in the environment may not answer: SDL then falls
    // back to a stand-in, which a short look at its video start shows.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (name == "offscreen" || name == "dummy") {
        why = "no display (SDL only has its \"" + name + "\" stand-in)";
        return false;
    }
    return true;
}

}  // namespace KAV::Host
