#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KAV::Host {

class GlRenderer;

// Writes the frame a renderer drew last to a PNG: the game's area of the
// GL back buffer (the window's resolution, black bars left out), read
// before the buffers are swapped. Headless runs draw nothing and take no
// screenshots.
class ScreenshotWriter {
public:
    // False, with an error line, when there is no picture or it cannot be
    // written.
    bool Write(const GlRenderer& renderer, const std::string& path);

private:
    std::vector<std::uint8_t> pixels_;  // kept: a run taking many shots reuses it
};

}  // namespace KAV::Host
