/*
 * Copies the renderer's game area into a reused pixel buffer and encodes it as a PNG, logging
 * either outcome.
 */
#include "host/ScreenshotWriter.h"

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "host/GlRenderer.h"

namespace KAV::Host {

using engine::Log;

bool ScreenshotWriter::Write(const GlRenderer& renderer, const std::string& path) {
    int width = 0;
    int height = 0;
    if (!renderer.ReadGameArea(pixels_, width, height)) {
        Log::Error("screenshot: the picture cannot be read back from the window");
        return false;
    }
    // Four bytes per pixel with no row padding: a 1920-pixel row spans 7680 bytes. stb returns
    // zero on failure.
    if (stbi_write_png(path.c_str(), width, height, 4, pixels_.data(), width * 4) == 0) {
        Log::Error("screenshot: \"" + path + "\" cannot be written");
        return false;
    }
    Log::Info("screenshot: " + path);
    return true;
}

}  // namespace KAV::Host
