#pragma once

#include <string>

#include "engine/core/Resources.h"

namespace engine {

// A whole image a material lays over its mesh, by resource path ("Textures/
// Road" reads Textures/Road.png). The host loads the pixels when it first
// draws with it; here only the file and its size are known.
class Texture : public Asset {
public:
    std::string image;  // the image file on disk
    int width = 0;
    int height = 0;
};

}  // namespace engine
