#pragma once

#include <string>

namespace KAV::Host {

// Whether a player's run has a real display to open its window on. Without
// one SDL falls back to stand-in drivers ("offscreen", "dummy") that draw
// nowhere and never wait for a refresh: a window there is no use to anyone
// and would spin the frame loop, so the run goes headless instead. Asking
// for a driver by name (SDL_VIDEODRIVER) is always honoured: the tests open
// windows on the dummy display that way.
struct DisplayCheck {
    // Before opening the window: false, with `why`, when the environment
    // names no display (no DISPLAY, no WAYLAND_DISPLAY, no driver) or SDL
    // finds only a stand-in for the one it names.
    static bool Available(std::string& why);
};

}  // namespace KAV::Host
