#pragma once

#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace KAV {

// One named interface sprite of a stage version: the sprite that re-skins
// every interface image asking for `spriteName`.
struct UISprites {
    std::string spriteName;
    std::shared_ptr<engine::Sprite> sprite;
};

}  // namespace KAV
