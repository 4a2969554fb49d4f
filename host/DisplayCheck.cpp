#include "host/DisplayCheck.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

namespace KAV::Host {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A local X display (":N" or ":N.S") listens on /tmp/.X11-unix/XN; any other
// form (a host name, a socket path) is left for SDL to try.
bool LocalDisplayListens(const char* display) {
    const std::string_view text(display);
    if (text.size() < 2 || text.front() != ':')
        return true;
    const std::string_view number = text.substr(1, text.find('.') - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return true;
    struct stat info {};
    return ::stat(("/tmp/.X11-unix/X" + std::string(number)).c_str(), &info) == 0;
}

}  // namespace

bool DisplayCheck::Available(std::string& why) {
    if (Set("SDL_VIDEODRIVER"))
        return true;
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    if (!Set("WAYLAND_DISPLAY") && !LocalDisplayListens(std::getenv("DISPLAY"))) {
        why = std::string("no display (nothing listens on DISPLAY=") + std::getenv("DISPLAY") + ")";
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
