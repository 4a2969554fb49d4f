#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteDisplay.h"

namespace KAV {

// A scrolling surface (flowing water, a moving belt): the texture of the
// renderer on the same object slides along its second axis at
// scrollSpeed * amplitude texture heights per second of game time. Without
// a renderer it does nothing.
class TextureOffsetController : public engine::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

    float scrollSpeed = 1.0f;
    float amplitude = 1.0f;

    engine::SpriteDisplay* TargetSurface() const { return targetMeshRenderer.Get(); }

private:
    engine::Ref<engine::SpriteDisplay> targetMeshRenderer;
    glm::vec2 originalOffset{0.0f};
    float currentTime = 0.0f;
};

}  // namespace KAV
