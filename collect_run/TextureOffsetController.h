#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshDisplay.h"
#include "engine/render/SpriteDisplay.h"

namespace KAV {

// A scrolling surface (flowing water, a moving belt): the texture of the
// renderer on the same object (a mesh display, else a sprite display) slides
// along its second axis at scrollSpeed * amplitude texture heights per second
// of game time. Without a renderer it does nothing.
//
// The offset it moves is the renderer's own, which adds to its material's:
// other surfaces showing the same material keep still, as they would with a
// material copy of their own.
class TextureOffsetController : public engine::Component {
public:
    void OnStart() override;
    void OnUpdate() override;

    float scrollSpeed = 1.0f;
    float amplitude = 1.0f;

    // The offset being moved, or null without a renderer.
    const glm::vec2* TargetOffset() const { return targetOffset_; }

private:
    glm::vec2* FindSurfaceOffset();

    engine::Ref<engine::MeshDisplay> targetMeshRenderer;
    engine::Ref<engine::SpriteDisplay> targetSprite_;
    glm::vec2* targetOffset_ = nullptr;  // in the renderer above, while it exists
    glm::vec2 originalOffset{0.0f};
    float currentTime = 0.0f;
};

}  // namespace KAV
