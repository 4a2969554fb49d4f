/*
 * Turns the sprite's local rectangle into the four world-space corners of its quad, and into the
 * box around them. WorldBounds gets its points from WorldCorners, so flips and the object's world
 * matrix affect both results alike. Without a sprite both return false and leave the output
 * arguments unwritten. The registration at the end exposes the fields and setters under string
 * names.
 */
#include "engine/render/SpriteDisplay.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace engine {

bool SpriteDisplay::WorldCorners(std::array<glm::vec3, 4>& corners) const {
    if (!sprite)
        return false;
    glm::vec2 lo = sprite->LocalMin();
    glm::vec2 hi = sprite->LocalMax();
    // Flipping mirrors the picture about the object's origin, so a pivot off
    // centre moves to the other side, as a mirrored object's would.
    if (flipX) {
        // The two ends are negated but not reordered: -1 and 3 become 1 and -3, so lo.x may exceed
        // hi.x afterwards.
        lo.x = -lo.x;
        hi.x = -hi.x;
    }
    if (flipY) {
        lo.y = -lo.y;
        hi.y = -hi.y;
    }
    const glm::mat4 world = Object().WorldMatrix();
    const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i)
        corners[i] = glm::vec3(world * glm::vec4(local[i], 0.0f, 1.0f));
    return true;
}

bool SpriteDisplay::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    std::array<glm::vec3, 4> corners;
    if (!WorldCorners(corners))
        return false;
    // Starting from a real corner, not zero, keeps the world origin from stretching the box.
    min = max = corners[0];
    for (const glm::vec3& c : corners) {
        min = glm::min(min, c);
        max = glm::max(max, c);
    }
    return true;
}

KAV_REGISTER(SpriteDisplay, "SpriteDisplay",
             .Field("sprite", &SpriteDisplay::sprite)
                 .Field("color", &SpriteDisplay::color)
                 .Field("sortingOrder", &SpriteDisplay::sortingOrder)
                 .Field("flipX", &SpriteDisplay::flipX)
                 .Field("flipY", &SpriteDisplay::flipY)
                 .Field("textureOffset", &SpriteDisplay::textureOffset)
                 .Operation("SetEnabled", &SpriteDisplay::SetEnabled)
                 .Operation("SetFlipX", &SpriteDisplay::SetFlipX)
                 .Operation("SetFlipY", &SpriteDisplay::SetFlipY)
                 .Operation("SetSortingOrder", &SpriteDisplay::SetSortingOrder));

}  // namespace engine
