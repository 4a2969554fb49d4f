/*
 * Slides a renderer's texture by rewriting its offset every frame from the starting value and the
 * total time, rather than adding to the last offset. OnStart looks the offset up once and keeps a
 * raw pointer into the renderer, so OnUpdate checks the renderer references before it writes
 * through it.
 */
#include "collect_run/TextureOffsetController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"

namespace KAV {

void TextureOffsetController::OnStart() {
    targetOffset_ = FindSurfaceOffset();
    if (targetOffset_)
        originalOffset = *targetOffset_;
}

void TextureOffsetController::OnUpdate() {
    // The renderer may go before this component does.
    if (!targetMeshRenderer && !targetSprite_)
        targetOffset_ = nullptr;
    if (!targetOffset_)
        return;
    // With both factors at 1, a total of 2.5 s puts y 2.5 above its start; x keeps its starting
    // value.
    currentTime += engine::Time::Delta();
    *targetOffset_ = {originalOffset.x, originalOffset.y + currentTime * scrollSpeed * amplitude};
}

glm::vec2* TextureOffsetController::FindSurfaceOffset() {
    targetMeshRenderer = Object().GetComponent<engine::MeshDisplay>();
    if (targetMeshRenderer)
        return &targetMeshRenderer->textureOffset;
    targetSprite_ = Object().GetComponent<engine::SpriteDisplay>();
    if (targetSprite_)
        return &targetSprite_->textureOffset;
    return nullptr;
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(TextureOffsetController, "TextureOffsetController",
    .Field("scrollSpeed", &TextureOffsetController::scrollSpeed)
    .Field("amplitude", &TextureOffsetController::amplitude));
// clang-format on

}  // namespace KAV
