/*
 * Picks the scene object under a screen point by testing every live, active object that shows a
 * sprite and handles pointer-downs. Each sprite's world box is projected through the main camera
 * to a screen rectangle, and the hits are compared one by one, so a single pass keeps the best
 * without sorting.
 */
#include "engine/ui/WorldPointerPicker.h"

#include <array>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/ScreenRect.h"

namespace engine {

namespace {

struct Candidate {
    SceneObject* object = nullptr;
    int sortingOrder = 0;
    float depth = 0.0f;
};

// Above: a higher sorting order, then nearer; a later find wins ties.
bool Above(const Candidate& a, const Candidate& b) {
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    // Equality counts as above, which is what lets the later of two equal finds replace the
    // earlier.
    return a.depth <= b.depth;
}

bool TakesPointerDowns(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() &&
            dynamic_cast<const PointerDownHandler*>(c.get()))
            return true;
    return false;
}

// The sprite's world box as the camera shows it. False when any of it is at
// or behind the camera: such a sprite has no sensible place on screen.
bool ScreenArea(const Camera& camera, const SpriteDisplay& display, ScreenRect& area,
                float& depth) {
    glm::vec3 low, high;
    if (!display.WorldBounds(low, high))
        return false;
    // The area starts inside out, so the first corner sets both limits.
    area.min = glm::vec2(std::numeric_limits<float>::max());
    area.max = glm::vec2(std::numeric_limits<float>::lowest());
    // Each bit of the index chooses low or high on one axis: corner 5 is high x, low y, high z.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 world((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                              (corner & 4) ? high.z : low.z);
        const glm::vec3 screen = camera.WorldToScreen(world);
        // Written as a negation so that a NaN depth is rejected too.
        if (!(screen.z > 0.0f))
            return false;
        area.min = glm::min(area.min, glm::vec2(screen));
        area.max = glm::max(area.max, glm::vec2(screen));
    }
    // Sprites are ranked by the depth of the box's centre, not of its nearest corner.
    depth = camera.WorldToScreen((low + high) * 0.5f).z;
    return true;
}

}  // namespace

SceneObject* WorldPointerPicker::Pick(const Engine& engine, glm::vec2 point) const {
    const Camera* camera = Camera::Main();
    if (!camera)
        return nullptr;
    Candidate best;
    for (const auto& owned : engine.Objects()) {
        SceneObject& object = *owned;
        if (object.IsDestroyed() || !object.ActiveInHierarchy())
            continue;
        const SpriteDisplay* display = object.GetComponent<SpriteDisplay>();
        // These tests come before the projection, which costs eight corner transforms per sprite.
        if (!display || !display->IsActiveAndEnabled() || !TakesPointerDowns(object))
            continue;
        ScreenRect area;
        // The depth is a placeholder until ScreenArea fills it in, so Above must run only after
        // that call succeeds.
        Candidate found{&object, display->sortingOrder, 0.0f};
        if (!ScreenArea(*camera, *display, area, found.depth) || !area.Contains(point))
            continue;
        if (!best.object || Above(found, best))
            best = found;
    }
    return best.object;
}

}  // namespace engine
