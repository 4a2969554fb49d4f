#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"

namespace engine {

// Reads sprites for Resources: a JSON sidecar describing a rect of an image,
// or a PNG taken whole. The file format is described in SpriteLoader.cpp.
class SpriteLoader {
public:
    // Registers the sprite loader with Resources. Start-up calls it once;
    // calling it again (after Resources::Clear(true)) registers it anew.
    static void Register();

    // Reads one sprite file (".json" sidecar or ".png"). None, with an error
    // line naming the file and the fault, when it cannot be used.
    static std::shared_ptr<Sprite> Load(const std::string& file, std::string_view resourcePath);
};

}  // namespace engine
