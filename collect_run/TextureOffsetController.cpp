#include "collect_run/TextureOffsetController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"

namespace KAV {

// Each surface keeps its own offset, so scrolling one leaves the others
// that show the same image alone.
void TextureOffsetController::OnStart() {
    targetMeshRenderer = Object().GetComponent<engine::SpriteDisplay>();
    if (targetMeshRenderer)
        originalOffset = targetMeshRenderer->textureOffset;
}

void TextureOffsetController::OnUpdate() {
    if (!targetMeshRenderer)
        return;
    currentTime += engine::Time::Delta();
    targetMeshRenderer->textureOffset = {originalOffset.x,
                                         originalOffset.y + currentTime * scrollSpeed * amplitude};
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(TextureOffsetController, "TextureOffsetController",
    .Field("scrollSpeed", &TextureOffsetController::scrollSpeed)
    .Field("amplitude", &TextureOffsetController::amplitude));
// clang-format on

}  // namespace KAV
